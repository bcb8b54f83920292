/*
 * Drives the Clear All and Refresh buttons of the main window against a simulated device. Each
 * test brings the window into a known state, gives any answer to the message box in advance,
 * clicks, and then compares the lines the simulator received with the maps, list rows and file
 * name in the window. Where setup itself may send lines, the simulator's log is marked just before
 * the click so that only the click's lines are compared.
 */
#include "support/test_files.h"
#include "support/window_fixture.h"
#include "window/widgets/colours.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// The same route as the first record of DeviceTable, for output 3:4 and input 1:1.
const QString Cam1Route = QStringLiteral("[3][4][1][1][1][0][0][0]");
const QByteArray DeviceTable("[3][4][1][1][1][0][0][0]\r\n[4][2][2][2][1][0][0][0]\r\n");
} // namespace

class tst_ResetRefresh : public QObject
{
    Q_OBJECT

private slots:

    void clearAllCancelledChangesNothing_data();
    void clearAllCancelledChangesNothing();
    void clearAllOnlineResetsDeviceAndTests();
    void clearAllOfflineSendsNothing();
    void refreshEndsTestsThenReadsTheTable();
};

void tst_ResetRefresh::clearAllCancelledChangesNothing_data()
{
    QTest::addColumn<bool>("online");
    QTest::newRow("online") << true;
    QTest::newRow("offline") << false;
}

void tst_ResetRefresh::clearAllCancelledChangesNothing()
{
    QFETCH(bool, online);
    WindowFixture h(StudioConfig());
    // Offline, the configuration is only read, so the window has its rows but no connection.
    QVERIFY(online ? h.goOnline() : h.readConfig());
    h.w().show();
    // These values are set by hand so that there is something to lose: after Cancel each must be
    // found unchanged.
    h.w().LocalMaps.set(1, Cam1Route);
    h.w().OutMaps.set(1, QStringLiteral(" 1"));
    h.w().lblFileName->setText(QStringLiteral("show.vn6"));
    // The answer has to be in place before the click, because the checks follow the click
    // directly, without waiting.
    h.dialogs.answer(MsgAnswer::Cancel);

    QTest::mouseClick(h.w().cmdInit, Qt::LeftButton);

    QCOMPARE(h.dialogs.shown().size(), 1);
    const MessageBoxRequest &box = h.dialogs.shown().at(0);
    QCOMPARE(box.text, QStringLiteral("Are you absolutely sure you want to Clear ALL ??"));
    QCOMPARE(box.title, QStringLiteral("Clear All"));
    QCOMPARE(box.buttons, MsgButtons::OkCancel);
    // Enter on the box answers Cancel.
    QCOMPARE(box.defaultButton, MsgAnswer::Cancel);
    QCOMPARE(box.icon, MsgIcon::None);
    QCOMPARE(h.sim.linesSinceMark(), QStringList());
    QCOMPARE(h.w().LocalMaps.value(1), Cam1Route);
    QCOMPARE(h.w().OutMaps.value(1), QStringLiteral(" 1"));
    QCOMPARE(h.w().lblFileName->text(), QStringLiteral("show.vn6"));
}

void tst_ResetRefresh::clearAllOnlineResetsDeviceAndTests()
{
    // Declared before the fixture and so destroyed after it: the table file exists for as long as
    // the simulator may use it.
    QTemporaryDir tables;
    const QString table = tables.filePath(QStringLiteral("table.vn6"));
    QVERIFY(writeBytes(table, DeviceTable));
    WindowFixture h(StudioConfig(), {QStringLiteral("--table"), table});
    QVERIFY(h.goOnline() && h.markSimLog());
    h.w().show();
    h.w().LocalMaps.set(1, Cam1Route);
    // A running test gives the reset something to end. Test 3 belongs to list row 2, since the
    // states count from 1 and the rows from 0.
    h.w().TestOn(3);
    QVERIFY(h.w().TestStates.value(3));
    h.w().lblFileName->setText(QStringLiteral("show.vn6"));
    // Set after TestOn, so that lines sent by starting the test do not count as lines of the
    // reset.
    h.sim.mark();
    h.dialogs.answer(MsgAnswer::Ok);

    QTest::mouseClick(h.w().cmdInit, Qt::LeftButton);

    // The log shows line ends as the characters \r\n, hence the doubled backslashes. The order
    // counts: "Init" comes before the two "Uenable" lines.
    QCOMPARE(h.sim.linesSinceMark(),
             (QStringList{u"Init\\r\\n"_s, u"Uenable  1\\r\\n"_s, u"Uenable  2\\r\\n"_s}));
    // The simulator started with two records, so an empty table shows that the device was reset
    // and not just the window.
    QVERIFY(h.sim.tableEntries().isEmpty());
    QVERIFY(!h.w().TestStates.value(3));
    QCOMPARE(h.w().List1->rowTextColour(2), Colours::ListText);
    QCOMPARE(h.w().LocalMaps.value(1), QString());
    QCOMPARE(h.w().List1->rowText(0), QStringLiteral("Cam 1\t\t\t"));
    QCOMPARE(h.w().lblFileName->text(), QString());
}

void tst_ResetRefresh::clearAllOfflineSendsNothing()
{
    WindowFixture h(StudioConfig());
    QVERIFY(h.readConfig());
    h.w().show();
    h.w().LocalMaps.set(1, Cam1Route);
    h.w().LocalMaps.set(5, QStringLiteral("[4][2][2][2][1][0][0][0]"));
    h.w().lblFileName->setText(QStringLiteral("show.vn6"));
    h.dialogs.answer(MsgAnswer::Ok);

    QTest::mouseClick(h.w().cmdInit, Qt::LeftButton);

    // Looks at the whole log and not from a mark, as nothing should have been sent since the
    // start.
    QVERIFY(h.sim.receivedLines().isEmpty());
    // Covers the two routes set above, the gaps between them and index 0.
    for (int k = 0; k <= 5; ++k) {
        QCOMPARE(h.w().LocalMaps.value(k), QString());
        QCOMPARE(h.w().OutMaps.value(k), QString());
    }
    QCOMPARE(h.w().List1->rowText(4), QStringLiteral("Cam 5\t\t\t"));
    QCOMPARE(h.w().lblFileName->text(), QString());
}

void tst_ResetRefresh::refreshEndsTestsThenReadsTheTable()
{
    QTemporaryDir tables;
    const QString table = tables.filePath(QStringLiteral("table.vn6"));
    QVERIFY(writeBytes(table, DeviceTable));
    WindowFixture h(StudioConfig(), {QStringLiteral("--table"), table});
    QVERIFY(h.goOnline() && h.markSimLog());
    h.w().show();
    h.w().TestOn(1);
    QVERIFY(h.w().TestStates.value(1));
    // Leaves out what going online and starting the test sent.
    h.sim.mark();

    QTest::mouseClick(h.w().cmdRefresh, Qt::LeftButton);

    QVERIFY(!h.w().TestStates.value(1));
    QCOMPARE(h.w().List1->rowTextColour(0), Colours::ListText);
    // "Refresh" ends the test before the table is read. With two records in the table, the
    // requests run to RawMap 3, one past the last record.
    QCOMPARE(h.sim.linesSinceMark(), (QStringList{u"Refresh\\r\\n"_s, u"Comp\\r\\n"_s, u"RawMap 1\\r\\n"_s,
                                                  u"RawMap 2\\r\\n"_s, u"RawMap 3\\r\\n"_s}));
    QCOMPARE(h.w().MapStrings, int16_t(2));
    // The window's maps count from 1 and the simulator's entries from 0, so both sides mean the
    // first record.
    QCOMPARE(h.w().LocalMaps.value(1), h.sim.tableEntries().value(0));
    QCOMPARE(h.w().List1->rowText(0), QStringLiteral("Cam 1\t 1\t\t"));
    // The second record, for output 4:2, appears on row 4 and not on row 1: a row is found by the
    // output's address, not by the record's place in the table.
    QCOMPARE(h.w().List1->rowText(4), QStringLiteral("Cam 5\t 4\t\t"));
}

QTEST_MAIN(tst_ResetRefresh)
#include "tst_reset_refresh.moc"
