#include "link/command_history.h"
#include "link/traffic_log.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The pure parts of the console's history and of the traffic log.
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
    QTest::newRow("tab and backslash") << "a\tb\\c"
                                       << "a\\tb\\\\c";
    QTest::newRow("control bytes") << QStringLiteral("x\x01\x1b\x7fy") << "x\\x01\\x1B\\x7Fy";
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

    const QString sent = QStringLiteral("2026-12-18 19:20:01.007 > GetMap 3  4\\r\\n\n");
    QTest::newRow("answered")
        << "GetMap 3  4\r\n[3][4][1][2][1][0][0][0]\r\n." << true
        << sent + u"2026-12-18 19:20:01.090 < GetMap 3  4\\r\\n[3][4][1][2][1][0][0][0]\\r\\n.\n"_s;
    QTest::newRow("no answer") << "" << false << sent + u"2026-12-18 19:20:01.090 < (no answer)\n"_s;
    QTest::newRow("part of an answer")
        << "GetMap 3" << false << sent + u"2026-12-18 19:20:01.090 < GetMap 3 (incomplete)\n"_s;
}

void tst_ConsoleToolsText::logEntry()
{
    QFETCH(QString, answer);
    QFETCH(bool, complete);
    QFETCH(QString, entry);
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
    QTest::newRow("an older line again")
        << QStringList{u"VER"_s, u"BITS 1"_s} << "VER" << QStringList{u"VER"_s, u"BITS 1"_s, u"VER"_s};
    QTest::newRow("blanks count") << QStringList{u"VER"_s} << "VER " << QStringList{u"VER"_s, u"VER "_s};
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
    walk.start({u"VER"_s, u"BITS 1"_s, u"GSTAT 1"_s}, QStringLiteral("Map"));
    QVERIFY(walk.isWalking());
    QCOMPARE(walk.older(), QStringLiteral("GSTAT 1"));
    QCOMPARE(walk.older(), QStringLiteral("BITS 1"));
    QCOMPARE(walk.older(), QStringLiteral("VER"));
    QCOMPARE(walk.older(), QStringLiteral("VER"));
    QCOMPARE(walk.newer(), QStringLiteral("BITS 1"));
    QCOMPARE(walk.newer(), QStringLiteral("GSTAT 1"));
    QCOMPARE(walk.newer(), QStringLiteral("Map"));
    QVERIFY(!walk.isWalking());

    walk.start({u"VER"_s}, QStringLiteral("Map"));
    QCOMPARE(walk.older(), QStringLiteral("VER"));
    walk.reset();
    QVERIFY(!walk.isWalking());

    walk.start({}, QStringLiteral("typed"));
    QCOMPARE(walk.older(), QStringLiteral("typed"));
}

QTEST_APPLESS_MAIN(tst_ConsoleToolsText)
#include "tst_console_tools_text.moc"
