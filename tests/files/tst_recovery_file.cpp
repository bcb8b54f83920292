/*
 * Checks how unsaved routes are rescued to disk: which folders are tried, how the file is named,
 * what is written, and what text is left when no folder works. The first tests look at the folder
 * list and the name alone; write() then puts both together in a scratch directory, passing the
 * result of RecoveryFolders on to WriteRecoveryFile. A fixed time and a fixed pair of records keep
 * names and contents predictable.
 */
#include "core/files/recovery_file.h"
#include "core/files/tally_records.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Gives the stamp 20261218-213005 in every expected name below. A change here has to be carried
// into those rows.
const QDateTime When(QDate(2026, 12, 18), QTime(21, 30, 5));
const QStringList Records{QStringLiteral("[3][4][1][1][1][0][0][0]"),
                          QStringLiteral("[4][2][2][1][1][2][1][2]")};

// Returns a marker instead of empty bytes when the file cannot be opened, so a missing file shows
// up as such in a failed comparison and cannot pass for an empty one.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A short write counts as failure too, so a test never goes on with a half-made file.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

class tst_RecoveryFile : public QObject
{
    Q_OBJECT

private slots:
    void folders_data();
    void folders();
    void fileName_data();
    void fileName();
    void write_data();
    void write();
    void failureText();
};

void tst_RecoveryFile::folders_data()
{
    QTest::addColumn<QString>("lastFile");
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<QStringList>("folders");

    // The order matters: the folder of the last file is tried before the data directory.
    QTest::newRow("last file, then data")
        << "/shows/a/show.vn6"
        << "/home/op/.local/share/vorn6"
        << QStringList{QStringLiteral("/shows/a"), QStringLiteral("/home/op/.local/share/vorn6")};
    // An empty path drops out of the list. It must not become an entry of its own, such as the
    // current directory.
    QTest::newRow("no last file") << ""
                                  << "/data" << QStringList{QStringLiteral("/data")};
    QTest::newRow("no data directory") << "/shows/show.vn6"
                                       << "" << QStringList{QStringLiteral("/shows")};
    QTest::newRow("neither") << ""
                             << "" << QStringList{};
    // Both paths lead to /data. Listed twice, a folder that fails would be tried and reported
    // twice.
    QTest::newRow("last file in the data directory: once") << "/data/show.vn6"
                                                           << "/data" << QStringList{QStringLiteral("/data")};
}

void tst_RecoveryFile::folders()
{
    QFETCH(QString, lastFile);
    QFETCH(QString, dataDir);
    QFETCH(QStringList, folders);

    QCOMPARE(RecoveryFolders(lastFile, dataDir), folders);
}

void tst_RecoveryFile::fileName_data()
{
    QTest::addColumn<QString>("lastFile");
    QTest::addColumn<int>("attempt");
    QTest::addColumn<QString>("name");

    // The first attempt carries no number; later ones end in "-2", "-3" and so on.
    QTest::newRow("after the last file")
        << "/shows/studio a.vn6" << 1 << "studio a-recovered-20261218-213005.vn6";
    QTest::newRow("no last file") << "" << 1 << "tally-matrix-recovered-20261218-213005.vn6";
    QTest::newRow("second attempt") << "/shows/show.vn6" << 2 << "show-recovered-20261218-213005-2.vn6";
    // Only the last extension is cut off, so "show.v2.vn6" keeps "show.v2" as its stem.
    QTest::newRow("dots in the name") << "/shows/show.v2.vn6" << 1 << "show.v2-recovered-20261218-213005.vn6";
    QTest::newRow("no extension") << "/shows/show" << 3 << "show-recovered-20261218-213005-3.vn6";
}

void tst_RecoveryFile::fileName()
{
    QFETCH(QString, lastFile);
    QFETCH(int, attempt);
    QFETCH(QString, name);

    QCOMPARE(RecoveryFileName(lastFile, When, attempt), name);
}

void tst_RecoveryFile::write_data()
{
    QTest::addColumn<QStringList>("blocked");  // regular files standing where folders would be
    QTest::addColumn<QStringList>("existing"); // files of the first folder before the write
    QTest::addColumn<QString>("written");      // relative to the scratch folder, "" for none
    QTest::addColumn<int>("failures");

    QTest::newRow("beside the last file")
        << QStringList{} << QStringList{} << "shows/show-recovered-20261218-213005.vn6" << 0;
    // write() looks for this row by its name and leaves out the "shows" folder, so the code under
    // test has to make it. Renaming the row here alone would turn it into a copy of the row above.
    QTest::newRow("folder made") << QStringList{} << QStringList{}
                                 << "shows/show-recovered-20261218-213005.vn6" << 0;
    // A taken name is no failure: the next number is tried in the same folder and the failure
    // count stays 0.
    QTest::newRow("name taken: the next one")
        << QStringList{} << QStringList{QStringLiteral("show-recovered-20261218-213005.vn6")}
        << "shows/show-recovered-20261218-213005-2.vn6" << 0;
    QTest::newRow("two names taken") << QStringList{}
                                     << QStringList{QStringLiteral("show-recovered-20261218-213005.vn6"),
                                                    QStringLiteral("show-recovered-20261218-213005-2.vn6")}
                                     << "shows/show-recovered-20261218-213005-3.vn6" << 0;
    // The fallback keeps the stem "show" of the last file, though the file now lands in "data".
    // The test does not make that folder beforehand.
    QTest::newRow("last file's folder blocked: data") << QStringList{QStringLiteral("shows")} << QStringList{}
                                                      << "data/show-recovered-20261218-213005.vn6" << 1;
    QTest::newRow("both blocked") << QStringList{QStringLiteral("shows"), QStringLiteral("data")}
                                  << QStringList{} << "" << 2;
}

void tst_RecoveryFile::write()
{
    QFETCH(QStringList, blocked);
    QFETCH(QStringList, existing);
    QFETCH(QString, written);
    QFETCH(int, failures);
    // Made anew for each row and deleted with its contents at the end of it, so no file of one row
    // can occupy a name in the next.
    QTemporaryDir scratch;
    const QDir dir(scratch.path());
    if (QString::fromLatin1(QTest::currentDataTag()) != QLatin1String("folder made")) {
        QVERIFY(dir.mkpath(QStringLiteral("shows")));
    }
    for (const QString &name : blocked) {
        // The folder has to go before a regular file can take its name. For "data", which was
        // never made, removeRecursively still returns true.
        QVERIFY(QDir(dir.filePath(name)).removeRecursively());
        QVERIFY(writeBytes(dir.filePath(name), "not a folder"));
    }
    for (const QString &name : existing) {
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("shows/") + name), "the operator's own"));
    }

    const RecoveryWrite result = WriteRecoveryFile(
        RecoveryFolders(dir.filePath(QStringLiteral("shows/show.vn6")), dir.filePath(QStringLiteral("data"))),
        dir.filePath(QStringLiteral("shows/show.vn6")), Records, When);

    // An empty "written" means that no path is expected; joined to the scratch folder it would
    // give the folder itself.
    QCOMPARE(result.path, written.isEmpty() ? QString() : dir.filePath(written));
    QCOMPARE(result.failures.size(), failures);
    if (!written.isEmpty()) {
        QCOMPARE(bytesOf(result.path), TallyFileBytes(Records));
    }
    // The operator's files must still hold their old bytes, which shows that a taken name was
    // passed over and not overwritten.
    for (const QString &name : existing) {
        QCOMPARE(bytesOf(dir.filePath(QStringLiteral("shows/") + name)), QByteArray("the operator's own"));
    }
    for (const QString &name : blocked) {
        QCOMPARE(bytesOf(dir.filePath(name)), QByteArray("not a folder"));
        // The failures are joined so that the check does not depend on which entry names the
        // folder.
        QVERIFY(result.failures.join(u'\n').contains(dir.filePath(name)));
    }
}

void tst_RecoveryFile::failureText()
{
    // The second route ends in an escape character and "[2J", a terminal sequence that clears the
    // screen. The expected text has a space for the escape character, so the rest is shown as
    // plain text.
    const QString text = RecoveryFailureText(
        {QStringLiteral("/shows: Not a directory"), QStringLiteral("/data: full")},
        {QStringLiteral("[3][4][1][1][1][0][0][0]"), QStringLiteral("[4][1][1][1][1][0][0][0]\x1b[2J")});

    // Splitting at line breaks also proves the line count: one sentence with both failures, then
    // one line for each route. The parentheses around the list keep the macro from taking its
    // commas as argument separators.
    QCOMPARE(
        text.split(u'\n'),
        (QStringList{QStringLiteral("the routes changed offline and not saved could not be written to a "
                                    "recovery file (/shows: Not a directory; /data: full); they follow, one "
                                    "route a line:"),
                     QStringLiteral("[3][4][1][1][1][0][0][0]"),
                     QStringLiteral("[4][1][1][1][1][0][0][0] [2J")}));
}

QTEST_MAIN(tst_RecoveryFile)
#include "tst_recovery_file.moc"
