/*
 * Runs AddOperatorToFile on a path in a temporary directory made afresh for each test, with
 * scripted answers in place of a terminal. An empty return value means the entry was written;
 * other text is the refusal. What was written is read back through FileText and ParseOperators, so
 * the writer and the parser are checked against each other. The refusal rows also check that the
 * disk is left as it was.
 */
#include "server/web/operator_file.h"
#include "server/web/web_operators.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Answers the prompts from a list, recording them; nothing when the list is used up.
struct ScriptedAsker
{
    QList<std::optional<QString>> answers;
    QStringList prompts;

    // Uses up the answers from the front, so the object has state. The tests pass it by std::ref
    // to have the prompts recorded in their own object.
    std::optional<QString> operator()(const QString &prompt)
    {
        prompts.append(prompt);
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    }
};

// A file that cannot be opened reads as empty text, so refused() asks QFile::exists before it
// compares.
QString FileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class tst_OperatorFile : public QObject
{
    Q_OBJECT

private slots:
    void addedToANewFile();
    void replacedInAnExistingFile();
    void refused_data();
    void refused();
};

void tst_OperatorFile::addedToANewFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"operators"_s);
    ScriptedAsker asker{{u"correct horse"_s, u"correct horse"_s}, {}};
    QCOMPARE(AddOperatorToFile(path, u"Anna"_s, std::ref(asker), 100), QString());
    QCOMPARE(asker.prompts, (QStringList{u"Password for Anna: "_s, u"The same password again: "_s}));

    const OperatorsParse parse = ParseOperators(FileText(path));
    QCOMPARE(parse.problems, QStringList{});
    QCOMPARE(parse.operators.size(), 1);
    QVERIFY(PasswordMatches(parse.operators.first(), u"correct horse"_s));
    QCOMPARE(parse.operators.first().salt.size(), 16);
    QVERIFY(!FileText(path).contains(u"correct horse"_s));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The mask drops the owner bits and the current user's bits, which QFile::permissions may
    // report as well.
    QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());
    QVERIFY(QFile::permissions(path).testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

void tst_OperatorFile::replacedInAnExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"operators"_s);
    // One list serves two calls: Anna takes "one" twice, then Ben takes "two" twice.
    ScriptedAsker first{{u"one"_s, u"one"_s, u"two"_s, u"two"_s}, {}};
    QCOMPARE(AddOperatorToFile(path, u"Anna"_s, std::ref(first), 100), QString());
    QCOMPARE(AddOperatorToFile(path, u"Ben"_s, std::ref(first), 100), QString());
    ScriptedAsker second{{u"three"_s, u"three"_s}, {}};
    QCOMPARE(AddOperatorToFile(path, u"Anna"_s, std::ref(second), 100), QString());

    const QList<OperatorEntry> operators = ParseOperators(FileText(path)).operators;
    // Still two entries after three calls: Anna's was replaced at its old place, not appended.
    QCOMPARE(operators.size(), 2);
    QCOMPARE(operators.at(0).name, u"Anna"_s);
    QVERIFY(PasswordMatches(operators.at(0), u"three"_s));
    QVERIFY(!PasswordMatches(operators.at(0), u"one"_s));
    QVERIFY(PasswordMatches(operators.at(1), u"two"_s));
}

void tst_OperatorFile::refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<std::optional<QString>>>("answers");
    QTest::addColumn<QString>("problem");

    using Answers = QList<std::optional<QString>>;
    QTest::newRow("two passwords that differ")
        << u"Anna"_s << Answers{u"one"_s, u"One"_s} << u"the two passwords differ"_s;
    // An empty string is an answer, unlike the empty list of the next row, where the first prompt
    // already gets std::nullopt.
    QTest::newRow("an empty password") << u"Anna"_s << Answers{QString()} << u"the password is empty"_s;
    QTest::newRow("no terminal") << u"Anna"_s << Answers{} << u"no password: it is read from the terminal"_s;
    QTest::newRow("a name with a colon")
        << u"a:b"_s << Answers{u"x"_s, u"x"_s} << u"the name has a \":\" or a control character"_s;
    QTest::newRow("a file that is not an operators file")
        << u"Anna"_s << Answers{u"x"_s, u"x"_s} << u"line 2: not NAME:pbkdf2-sha256:ITERATIONS:SALT:HASH"_s;
}

void tst_OperatorFile::refused()
{
    QFETCH(QString, name);
    QFETCH(QList<std::optional<QString>>, answers);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"operators"_s);
    const QByteArray before = "# operators\nsomething else\n";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(before);
    file.close();
    // The tag is compared as text: rename the row and this line must follow, or its file is
    // removed too.
    if (QByteArray(QTest::currentDataTag()) != "a file that is not an operators file") {
        QVERIFY(QFile::remove(path));
    }
    ScriptedAsker asker{answers, {}};
    const QString refusal = AddOperatorToFile(path, name, std::ref(asker), 100);
    // Only the end is compared, so a refusal may have text in front of the reason.
    QVERIFY2(refusal.endsWith(problem), qPrintable(refusal));
    // Nothing was written.
    QCOMPARE(QFile::exists(path) ? FileText(path).toUtf8() : QByteArray(),
             QFile::exists(path) ? before : QByteArray());
}

QTEST_GUILESS_MAIN(tst_OperatorFile)
#include "tst_operator_file.moc"
