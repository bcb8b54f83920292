/*
 * Checks the text functions behind the console without a window or a device, and the TrafficLog
 * class on real files in temporary directories. The functions for visible text, log entries, log
 * sizes and the history list are given plain values and compared with exact results, mostly from
 * tables of rows. HistoryWalk holds the state of one walk with the Up and Down keys, from start()
 * until the draft is reached again or reset() is called. TrafficLog's start() and write() return
 * an empty string on success, and a refused start() returns the reason as text.
 */
#include "core/link/command_history.h"
#include "core/link/traffic_log.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The pure parts of the console's history and of the traffic log, and the log's file.
class tst_ConsoleToolsText : public QObject
{
    Q_OBJECT

private slots:
    void visibleText_data();
    void visibleText();
    void logEntry_data();
    void logEntry();
    void historyKeepsLines_data();
    void historyKeepsLines();
    void historyKeepsTheLast100();
    void walkUpAndDown();
    void logSize_data();
    void logSize();
    void logRefusesALink();
    void logFileIsPrivate();
    void logBegunAgainAtItsSize();
};

void tst_ConsoleToolsText::visibleText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain") << "Map 3 4 1 2"
                           << "Map 3 4 1 2";
    QTest::newRow("CR LF") << "VER\r\nMAIN 7\r\n."
                           << "VER\\r\\nMAIN 7\\r\\n.";
    QTest::newRow("lone CR") << "\rVER\r\n"
                             << "\\rVER\\r\\n";
    // The backslash itself is doubled, so that a typed "\r" cannot be mistaken for a real CR.
    QTest::newRow("tab and backslash") << "a\tb\\c"
                                       << "a\\tb\\\\c";
    // Other control bytes become \x and two upper-case hex digits. In the literal, the "y" also
    // ends the escape \x7f; a letter from a to f there would be read as part of it.
    QTest::newRow("control bytes") << QStringLiteral("x\x01\x1b\x7fy") << "x\\x01\\x1B\\x7Fy";
    // fromLatin1() makes the byte E9 one character of the same value, the way a raw byte is shown.
    QTest::newRow("byte above 126") << QString::fromLatin1("\xe9") << "\\xE9";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_ConsoleToolsText::visibleText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(VisibleLineText(text), shown);
}

void tst_ConsoleToolsText::logEntry_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("entry");

    // The two blanks between 3 and 4 must survive, as the log shows exactly what was sent. Each
    // entry is two lines, the command and what came back, with a time of its own each.
    const QString sent = QStringLiteral("2026-12-18 19:20:01.007 > GetMap 3  4\\r\\n\n");
    QTest::newRow("answered")
        << "GetMap 3  4\r\n[3][4][1][2][1][0][0][0]\r\n." << true
        << sent + u"2026-12-18 19:20:01.090 < GetMap 3  4\\r\\n[3][4][1][2][1][0][0][0]\\r\\n.\n"_s;
    QTest::newRow("no answer") << "" << false << sent + u"2026-12-18 19:20:01.090 < (no answer)\n"_s;
    // What did arrive is kept and marked, so that it differs from a complete answer and from none
    // at all.
    QTest::newRow("part of an answer")
        << "GetMap 3" << false << sent + u"2026-12-18 19:20:01.090 < GetMap 3 (incomplete)\n"_s;
}

void tst_ConsoleToolsText::logEntry()
{
    QFETCH(QString, answer);
    QFETCH(bool, complete);
    QFETCH(QString, entry);
    // 7 ms is written as .007, and 83 ms later gives the .090 of the expected answers.
    const QDateTime sentAt(QDate(2026, 12, 18), QTime(19, 20, 1, 7));
    QCOMPARE(
        TrafficLogEntry(sentAt, QStringLiteral("GetMap 3  4\r\n"), sentAt.addMSecs(83), answer, complete),
        entry);
}

void tst_ConsoleToolsText::historyKeepsLines_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("first line") << QStringList{} << "VER" << QStringList{u"VER"_s};
    QTest::newRow("a new line") << QStringList{u"VER"_s} << "BITS 1" << QStringList{u"VER"_s, u"BITS 1"_s};
    QTest::newRow("the same line again")
        << QStringList{u"VER"_s, u"BITS 1"_s} << "BITS 1" << QStringList{u"VER"_s, u"BITS 1"_s};
    // Only a repeat of the newest line is left out. An older line is added again and also stays in
    // its old place, so the order of use is kept.
    QTest::newRow("an older line again")
        << QStringList{u"VER"_s, u"BITS 1"_s} << "VER" << QStringList{u"VER"_s, u"BITS 1"_s, u"VER"_s};
    QTest::newRow("blanks count") << QStringList{u"VER"_s} << "VER " << QStringList{u"VER"_s, u"VER "_s};
    // An empty line and one with a line break are not remembered; the list comes back unchanged.
    QTest::newRow("empty line") << QStringList{u"VER"_s} << "" << QStringList{u"VER"_s};
    QTest::newRow("line break") << QStringList{u"VER"_s} << "a\nb" << QStringList{u"VER"_s};
}

void tst_ConsoleToolsText::historyKeepsLines()
{
    QFETCH(QStringList, before);
    QFETCH(QString, command);
    QFETCH(QStringList, after);
    QCOMPARE(CommandHistory::Appended(before, command), after);
}

void tst_ConsoleToolsText::historyKeepsTheLast100()
{
    CommandHistory history;
    // 130 lines with room for 100: the first 30 drop out, which leaves BITS 31 to BITS 130 in
    // order.
    for (int i = 1; i <= 130; ++i) {
        history.add(QStringLiteral("BITS %1").arg(i));
    }
    const QStringList lines = history.entries();
    QCOMPARE(lines.size(), 100);
    QCOMPARE(lines.first(), QStringLiteral("BITS 31"));
    QCOMPARE(lines.last(), QStringLiteral("BITS 130"));
}

void tst_ConsoleToolsText::walkUpAndDown()
{
    HistoryWalk walk;
    QVERIFY(!walk.isWalking());
    // Takes the lines oldest first, together with the text typed so far, which the walk gives back
    // at its lower end.
    walk.start({u"VER"_s, u"BITS 1"_s, u"GSTAT 1"_s}, QStringLiteral("Map"));
    QVERIFY(walk.isWalking());
    QCOMPARE(walk.older(), QStringLiteral("GSTAT 1"));
    QCOMPARE(walk.older(), QStringLiteral("BITS 1"));
    QCOMPARE(walk.older(), QStringLiteral("VER"));
    // There is nothing older than VER, so it is returned again and the next step down starts from
    // there.
    QCOMPARE(walk.older(), QStringLiteral("VER"));
    QCOMPARE(walk.newer(), QStringLiteral("BITS 1"));
    QCOMPARE(walk.newer(), QStringLiteral("GSTAT 1"));
    // Stepping past the newest line returns the draft and ends the walk.
    QCOMPARE(walk.newer(), QStringLiteral("Map"));
    QVERIFY(!walk.isWalking());

    walk.start({u"VER"_s}, QStringLiteral("Map"));
    QCOMPARE(walk.older(), QStringLiteral("VER"));
    // Ends a walk midway, without going back to the draft.
    walk.reset();
    QVERIFY(!walk.isWalking());

    // With no history, Up must leave the typed text as it is.
    walk.start({}, QStringLiteral("typed"));
    QCOMPARE(walk.older(), QStringLiteral("typed"));
}

void tst_ConsoleToolsText::logSize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("size");
    QTest::newRow("bytes") << u"4096"_s << qint64(4096);
    QTest::newRow("kibibytes") << u"64K"_s << qint64(64 * 1024);
    QTest::newRow("mebibytes, lower case") << u"16m"_s << qint64(16 * 1024 * 1024);
    // The first factor is a qint64 so that the product is worked out in 64 bits; 2147483648 is one
    // more than a 32-bit int can hold.
    QTest::newRow("gibibytes") << u"2G"_s << qint64(2) * 1024 * 1024 * 1024;
    // -1 stands for a size that is refused. 1000 is a valid number but lies below the least size
    // of 1024 bytes.
    QTest::newRow("below 1K") << u"1000"_s << qint64(-1);
    QTest::newRow("no number") << u"big"_s << qint64(-1);
    QTest::newRow("a fraction") << u"1.5M"_s << qint64(-1);
    QTest::newRow("negative") << u"-4K"_s << qint64(-1);
    QTest::newRow("empty") << QString() << qint64(-1);
}

void tst_ConsoleToolsText::logSize()
{
    QFETCH(QString, text);
    // QTEST compares the result with the column "size" of the current row, so that column is not
    // fetched by hand.
    QTEST(ParseLogSize(text), "size");
}

// A link planted where the log is to go (in /tmp, by another user) is not followed: the
// file it points at stays as it was.
void tst_ConsoleToolsText::logRefusesALink()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"system-file"_s);
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep\n");
    file.close();
    const QString link = dir.filePath(u"traffic.log"_s);
    // The first argument is the existing file, the second the name of the link that points to it.
    QVERIFY(QFile::link(target, link));

    TrafficLog log;
    // The reason names the link's target, and the log must stay inactive afterwards.
    QCOMPARE(log.start(link),
             u"it is a symbolic link (to %1); a log is not written through a link"_s.arg(target));
    QVERIFY(!log.isActive());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep\n"));
}

void tst_ConsoleToolsText::logFileIsPrivate()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"traffic.log"_s);
    TrafficLog log;
    QCOMPARE(log.start(path), QString());
    QCOMPARE(log.write(u"one\n"_s), QString());
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Masks out the owner's rights: no right of the group or of others may be left. The owner's
    // reading and writing are checked separately.
    QCOMPARE(QFileInfo(path).permissions() & others, QFileDevice::Permissions());
    QVERIFY(QFileInfo(path).permissions().testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // An existing log is appended to.
    log.stop();
    QCOMPARE(log.start(path), QString());
    QCOMPARE(log.write(u"two\n"_s), QString());
    // Read while the log is still open, so an entry has to be in the file by the time write()
    // returns.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("one\ntwo\n"));
}

// At the size limit the file becomes FILE.1, the one before that is gone, and no entry is
// cut in two or lost from the current pair.
void tst_ConsoleToolsText::logBegunAgainAtItsSize()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"traffic.log"_s);
    TrafficLog log;
    QCOMPARE(log.start(path, 1024), QString());
    // 100 bytes with its line feed. Ten make 1000 and fit into 1024; an eleventh would make 1100,
    // so the file is changed before that entry is written.
    const QString entry = QString(99, u'x') + u'\n';
    for (int n = 0; n < 25; ++n) {
        QCOMPARE(log.write(entry), QString());
    }
    // 2500 bytes: ten entries to a file, so FILE.1 holds ten and FILE the last five.
    QFile current(path);
    QFile previous(path + u".1"_s);
    QVERIFY(current.open(QIODevice::ReadOnly) && previous.open(QIODevice::ReadOnly));
    // Entries 1 to 10 are gone, replaced when 11 to 20 became FILE.1; 21 to 25 are in the current
    // file.
    QCOMPARE(current.readAll(), entry.repeated(5).toLatin1());
    QCOMPARE(previous.readAll(), entry.repeated(10).toLatin1());
    QVERIFY(!QFileInfo::exists(path + u".2"_s));
    // The log goes on under the name it was started with; only the older file is renamed.
    QCOMPARE(log.path(), path);
}

// Creates no application object, as nothing here needs widgets or an event loop.
QTEST_APPLESS_MAIN(tst_ConsoleToolsText)
#include "tst_console_tools_text.moc"
