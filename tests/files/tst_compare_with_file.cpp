/*
 * Drives the real main window and its compare window against a simulated device and checks the
 * listed rows, the lines that reach the device and the undo step as one set. Each test writes its
 * tally files to a temporary folder, fills the window's table by a reading or a load, and opens
 * the comparison through compareWith; all but equalTables then press "Load Differences". Answers
 * for dialogs are queued before the click or key that raises them. The simulator is marked after
 * the set-up traffic, since linesSinceMark is compared as a whole list and earlier lines would
 * break the match.
 */
#include "support/window_fixture.h"

#include "support/test_files.h"
#include "window/files/frm_compare.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QUndoStack>

using namespace Qt::Literals::StringLiterals;

// "Compare with File…" on the real window: what differs between the window's table and a
// tally matrix file, and "Load Differences" against the simulator. Cam 1..5 are 3/4, 3/5,
// 3/6, 4/1, 4/2; Mic 1..4 are 1/1, 1/2, 2/1, 2/2.
class tst_CompareWithFile : public QObject
{
    Q_OBJECT

private slots:
    void listsTheThreeDifferencesAndLoadsThem();
    void equalTables();
    void offlineLoadChangesOnlyTheWindowsTable();
    void loadStopsAtARouteTheDeviceDidNotTake();
    void unconfiguredOutputIsNotLoaded();
    void routesNotReadAreNotKnown();
};

namespace {

// The device's table: Cam 1 Mic 1, Cam 2 Mic 2, Cam 3 Mic 3, Cam 4 Mic 1 & Mic 2.
const QByteArray DeviceTable = "[3][4][1][1][1][0][0][0]\r\n[3][5][1][2][1][0][0][0]\r\n"
                               "[3][6][2][1][1][0][0][0]\r\n[4][1][1][1][1][1][2][1]\r\n";
// The file: Cam 2 Mic 3, no route for Cam 3, Cam 5 Mic 4 || Mic 3; the rest as the device.
const QByteArray DifferentFile = "[3][4][1][1][1][0][0][0]\r\n[3][5][2][1][1][0][0][0]\r\n"
                                 "[4][1][1][1][1][1][2][1]\r\n[4][2][2][2][1][2][1][2]\r\n";

// The folder is deleted with this struct. Tests declare it ahead of the WindowFixture, so that
// reverse destruction takes down the window and the simulator first and their files last.
struct Files
{
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }
    // Hands back the path so that a call can stand inside an argument list; a failed write gives
    // an empty path instead.
    QString write(const char *name, const QByteArray &bytes) const
    {
        return writeBytes(path(name), bytes) ? path(name) : QString();
    }
};

// One string per row, so a single comparison covers the cells, the order of the rows and their
// number. A double bar belongs to a route: "5 | Cam 5 | (no route) | Mic 4 || Mic 3" has four
// cells.
QStringList rows(QTreeWidget *list)
{
    QStringList texts;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c) {
            cells.append(list->topLevelItem(r)->text(c));
        }
        texts.append(cells.join(QLatin1String(" | ")));
    }
    return texts;
}

// The file choice is queued first because the key press itself asks for the file. The pointer
// returned is the main window's own: it is null when no comparison opened, which callers check,
// and the test does not delete it.
frmCompare *compareWith(WindowFixture &h, const QString &file)
{
    h.dialogs.chooseFile(file);
    QTest::keyClick(h.w().List1, Qt::Key_D, Qt::ControlModifier);
    return h.w().CompareWindow;
}

} // namespace

// Cam 1 and Cam 4 have the same records in both tables, so three of the five outputs are left to
// list, load and undo.
void tst_CompareWithFile::listsTheThreeDifferencesAndLoadsThem()
{
    Files files;
    WindowFixture h(StudioConfig(), {QStringLiteral("--table"), files.write("device.vn6", DeviceTable)});
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    w.SyncWithVornSix();
    // Keeps the lines of the reading out of the comparison made after the load.
    h.sim.mark();
    QVERIFY(w.OutputListMenu()->actions().contains(w.actCompare));
    QCOMPARE(w.actCompare->text(), QStringLiteral("Compare with File…"));

    frmCompare *compare = compareWith(h, files.write("diff.vn6", DifferentFile));
    QVERIFY(compare);
    QCOMPARE(h.dialogs.fileDialogs().value(0).filter, QStringLiteral("Vorn Six Tally(*.vn6)|*.vn6"));
    QVERIFY(compare->isVisible());
    QCOMPARE(compare->windowTitle(), QStringLiteral("Compare with File"));
    // The third cell is the window's route, the fourth the file's. Cam 2 is 1/2 (Mic 2) on the
    // device and 2/1 (Mic 3) in the file. In Cam 5's record "[4][2][2][2][1][2][1][2]" the sixth
    // and seventh fields are the second input, 2/1, and the last is the operator: 2 gives "||",
    // while the 1 in Cam 4's record gives "&".
    QCOMPARE(rows(compare->lstDifferences),
             (QStringList{u"2 | Cam 2 | Mic 2 | Mic 3"_s, u"3 | Cam 3 | Mic 3 | (no route)"_s,
                          u"5 | Cam 5 | (no route) | Mic 4 || Mic 3"_s}));
    QVERIFY2(compare->lblTableRead->text().startsWith(
                 QLatin1String("This table was last read from the device at ") +
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))),
             qPrintable(compare->lblTableRead->text()));
    QCOMPARE(compare->lblCompareResult->text(), QStringLiteral("3 output(s) differ."));
    QVERIFY(compare->cmdLoadDifferences->isEnabled());

    QTest::mouseClick(compare->cmdLoadDifferences, Qt::LeftButton);
    // Outputs go out in list order. A route with one input is a "Map", a removed route is "Res"
    // and then "ClrMap", and a second input follows its "Map" as an "OR". The check is retried
    // while events run, so lines still on their way are waited for.
    QTRY_COMPARE(h.sim.linesSinceMark(),
                 (QStringList{u"Map 3 5 2 1\\r\\n"_s, u"Res 3  6\\r\\n"_s, u"ClrMap 3  6\\r\\n"_s,
                              u"Map 4 2 2 2\\r\\n"_s, u"OR 4 2 2 1\\r\\n"_s}));
    QCOMPARE(rows(compare->lstDifferences), QStringList{});
    QCOMPARE(compare->lblCompareResult->text(), QStringLiteral("The table and diff.vn6 are equal."));
    QVERIFY(!compare->cmdLoadDifferences->isEnabled());
    // rowText counts rows from 0, so row 1 is Cam 2. After the name come the first input's number,
    // the operator and the second input's number: Mic 3 shows as 3.
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Cam 2\t 3\t\t"));
    QCOMPARE(w.List1->rowText(2), QStringLiteral("Cam 3\t\t\t"));
    QCOMPARE(w.List1->rowText(4), QStringLiteral("Cam 5\t 4\t||\t 3"));
    QVERIFY(w.lblDownloading->text().startsWith(QLatin1String("Mapping")));
    // The table now holds the file's routes.
    QCOMPARE(w.lblFileName->text(), QStringLiteral("diff.vn6"));
    QVERIFY(w.cmdMapIt->isEnabled());

    // One step of undo puts the three routes back, last first.
    QCOMPARE(w.RouteUndo->count(), 1);
    QCOMPARE(w.actUndoRoute->text(), QStringLiteral("Undo Load Differences"));
    h.sim.mark();
    // The shortcut belongs to the main window: it must be the active one.
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());
    QTest::keyClick(w.List1, Qt::Key_Z, Qt::ControlModifier);
    // Cam 5 had no route before the load and is cleared again; Cam 3 returns to 2/1 and Cam 2 to
    // 1/2.
    QTRY_COMPARE(h.sim.linesSinceMark(), (QStringList{u"Res 4  2\\r\\n"_s, u"ClrMap 4  2\\r\\n"_s,
                                                      u"Map 3 6 2 1\\r\\n"_s, u"Map 3 5 1 2\\r\\n"_s}));
    // The undo ran with the main window active, so the comparison is asked for anew here instead
    // of by a change of window.
    compare->Compare();
    QCOMPARE(compare->differences().size(), 3);

    QTest::keyClick(compare, Qt::Key_Escape);
    // The main window's pointer clears when the comparison has closed; the local pointer must not
    // be used from here on.
    QTRY_VERIFY(!w.CompareWindow);
    QVERIFY(h.dialogs.allAnswersUsed());
}

// An output that Vorn6.ini does not configure is listed, never sent, and not in the undo
// step: what goes out, what is listed afterwards and what undo covers are one set.
void tst_CompareWithFile::unconfiguredOutputIsNotLoaded()
{
    Files files;
    WindowFixture h(StudioConfig(), {QStringLiteral("--table"), files.write("device.vn6", DeviceTable)});
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    w.SyncWithVornSix();
    h.sim.mark();
    // The added record is for output 9/9, which no configured output has, so its row carries "-"
    // where the others have a number.
    frmCompare *compare =
        compareWith(h, files.write("diff.vn6", DifferentFile + "[9][9][1][1][1][0][0][0]\r\n"));
    QVERIFY(compare);
    const QString unconfigured = u"- | not configured: not loaded (unit 9, channel 9) | (no route) | Mic 1"_s;
    QCOMPARE(rows(compare->lstDifferences),
             (QStringList{u"2 | Cam 2 | Mic 2 | Mic 3"_s, u"3 | Cam 3 | Mic 3 | (no route)"_s,
                          u"5 | Cam 5 | (no route) | Mic 4 || Mic 3"_s, unconfigured}));
    QCOMPARE(compare->lblCompareResult->text(), u"3 output(s) differ. 1 not configured: not loaded."_s);

    QTest::mouseClick(compare->cmdLoadDifferences, Qt::LeftButton);
    QTRY_COMPARE(h.sim.linesSinceMark(),
                 (QStringList{u"Map 3 5 2 1\\r\\n"_s, u"Res 3  6\\r\\n"_s, u"ClrMap 3  6\\r\\n"_s,
                              u"Map 4 2 2 2\\r\\n"_s, u"OR 4 2 2 1\\r\\n"_s}));
    // The unconfigured row outlives the load. That is why the result speaks of every configured
    // output instead of calling the tables equal, and why the button goes off: no row is left that
    // could be sent.
    QCOMPARE(rows(compare->lstDifferences), QStringList{unconfigured});
    QCOMPARE(compare->lblCompareResult->text(),
             u"Every configured output agrees with diff.vn6. 1 not configured: not loaded."_s);
    QVERIFY(!compare->cmdLoadDifferences->isEnabled());
    QVERIFY(h.dialogs.shown().isEmpty());

    h.sim.mark();
    QCOMPARE(w.RouteUndo->count(), 1);
    // Called on the stack itself, which needs no active window, unlike the shortcut. Nothing for
    // 9/9 may appear among the lines.
    w.RouteUndo->undo();
    QTRY_COMPARE(h.sim.linesSinceMark(), (QStringList{u"Res 4  2\\r\\n"_s, u"ClrMap 4  2\\r\\n"_s,
                                                      u"Map 3 6 2 1\\r\\n"_s, u"Map 3 5 1 2\\r\\n"_s}));
}

// Records are matched by output, not by line: Cam 4 is last on the device and first in this file.
// Its fifth field is 1 there and 0 here, which must not count as a difference. Cam 5 is in neither
// table and so gets no row.
void tst_CompareWithFile::equalTables()
{
    Files files;
    WindowFixture h(StudioConfig(), {QStringLiteral("--table"), files.write("device.vn6", DeviceTable)});
    QVERIFY(h.start(true));
    h.w().SyncWithVornSix();
    h.sim.mark();
    // The same routes in another order, one of them as the offline save writes it.
    frmCompare *compare =
        compareWith(h, files.write("same.vn6", "[4][1][1][1][0][1][2][1]\r\n[3][6][2][1][1][0][0][0]\r\n"
                                               "[3][4][1][1][1][0][0][0]\r\n[3][5][1][2][1][0][0][0]\r\n"));
    QVERIFY(compare);
    QCOMPARE(rows(compare->lstDifferences), QStringList{});
    QCOMPARE(compare->lblCompareResult->text(), QStringLiteral("The table and same.vn6 are equal."));
    QVERIFY(!compare->cmdLoadDifferences->isEnabled());
    QTRY_COMPARE(h.sim.linesSinceMark(), QStringList{});
}

// With no device to read, the table comes from loading device.vn6, and the same three differences
// must follow from it.
void tst_CompareWithFile::offlineLoadChangesOnlyTheWindowsTable()
{
    Files files;
    WindowFixture h(StudioConfig());
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    h.dialogs.chooseFile(files.write("device.vn6", DeviceTable));
    QTest::mouseClick(w.cmdLoadMatrix, Qt::LeftButton);
    h.sim.mark();

    frmCompare *compare = compareWith(h, files.write("diff.vn6", DifferentFile));
    QVERIFY(compare);
    QCOMPARE(compare->differences().size(), 3);
    // The load replaced the table: the comparison says so, and when.
    const QRegularExpression told(QStringLiteral(
        "^This table has not been read from the device since the program started\\. At "
        "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d it was replaced by the load of device\\.vn6\\. "
        "Offline: it is the window's own copy\\.$"));
    QVERIFY2(told.match(compare->lblTableRead->text()).hasMatch(), qPrintable(compare->lblTableRead->text()));
    QTest::mouseClick(compare->cmdLoadDifferences, Qt::LeftButton);
    QCOMPARE(compare->differences().size(), 0);
    // LocalMaps counts outputs from 1, unlike the list rows: 2 is Cam 2. The record is stored just
    // as the file has it.
    QCOMPARE(w.LocalMaps.value(2), QStringLiteral("[3][5][2][1][1][0][0][0]"));
    QCOMPARE(w.LocalMaps.value(3), QString());
    QCOMPARE(w.LocalMaps.value(5), QStringLiteral("[4][2][2][2][1][2][1][2]"));

    // A route set in the main window meanwhile shows when the operator comes back.
    w.activateWindow();
    // Activation arrives as an event, and the comparison is renewed when its window becomes active
    // again, so both changes of window are waited for.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.List1->selectRow(0);
    // Row 4 here is Mic 4, although row 0 of List1 is Cam 1: the two lists do not start at the
    // same number.
    w.list2->selectRow(4);
    QTest::keyClick(w.List1, Qt::Key_Return);
    compare->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(compare));
    QCOMPARE(rows(compare->lstDifferences), QStringList{u"1 | Cam 1 | Mic 4 | Mic 1"_s});
    QTRY_COMPARE(h.sim.linesSinceMark(), QStringList{});
}

void tst_CompareWithFile::loadStopsAtARouteTheDeviceDidNotTake()
{
    Files files;
    // The simulator leaves each "OR" unanswered but still answers "Map", "Res" and "ClrMap". Cam 2
    // and Cam 3 therefore load, and Cam 5 fails halfway through its route.
    WindowFixture h(StudioConfig(),
                    {QStringLiteral("--table"), files.write("device.vn6", DeviceTable),
                     QStringLiteral("--silent-after"), QStringLiteral("0"), QStringLiteral("--only"),
                     QStringLiteral("OR")},
                    ShortWaitTimes);
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    w.SyncWithVornSix();
    frmCompare *compare = compareWith(h, files.write("diff.vn6", DifferentFile));
    QVERIFY(compare);

    // Queued for the "Load Stopped" message, which comes up while the click is still being
    // handled.
    h.dialogs.answer(MsgAnswer::Ok);
    QTest::mouseClick(compare->cmdLoadDifferences, Qt::LeftButton);
    QCOMPARE(h.dialogs.shown().size(), 1);
    QCOMPARE(h.dialogs.shown().first().title, QStringLiteral("Load Stopped"));
    QVERIFY2(h.dialogs.shown().first().text.contains(QLatin1String("stopped at Cam 5")),
             qPrintable(h.dialogs.shown().first().text));
    // The "Map" went through, its "OR" drew no answer: the device may hold either route.
    QCOMPARE(rows(compare->lstDifferences),
             QStringList{u"5 | Cam 5 | ? (the device did not confirm this route) | Mic 4 || Mic 3"_s});
    QCOMPARE(compare->lblCompareResult->text(), u"1 output(s) not known (\"?\"): Refresh reads them."_s);
    // Routes confirmed before the stop stay in the table; the load is not rolled back.
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Cam 2\t 3\t\t"));
    QVERIFY(w.cmdMapIt->isEnabled());
}

// After a reading cut short the outputs not read are "?": neither unrouted nor equal to the
// file. They are counted apart, and Load Differences sends the file's routes for them, with
// no undo step back to a route nobody knew.
void tst_CompareWithFile::routesNotReadAreNotKnown()
{
    Files files;
    // Two "RawMap" queries are answered, which yields Cam 1 and Cam 2; the reading breaks off
    // before Cam 3.
    WindowFixture h(StudioConfig(),
                    {QStringLiteral("--table"), files.write("device.vn6", DeviceTable),
                     QStringLiteral("--silent-after"), QStringLiteral("2"), QStringLiteral("--only"),
                     QStringLiteral("RawMap")},
                    ShortWaitTimes);
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    h.dialogs.answer(MsgAnswer::Ok);
    w.SyncWithVornSix();
    QCOMPARE(h.dialogs.shown().value(0).title, QStringLiteral("Table Incomplete"));
    h.sim.mark();

    frmCompare *compare = compareWith(h, files.write("diff.vn6", DifferentFile));
    QVERIFY(compare);
    // Cam 3 is listed although the file has no route for it, since not read is not the same as
    // unrouted. Cam 1 was read and agrees, so it is absent.
    QCOMPARE(rows(compare->lstDifferences),
             (QStringList{u"2 | Cam 2 | Mic 2 | Mic 3"_s,
                          u"3 | Cam 3 | ? (not read from the device) | (no route)"_s,
                          u"4 | Cam 4 | ? (not read from the device) | Mic 1 & Mic 2"_s,
                          u"5 | Cam 5 | ? (not read from the device) | Mic 4 || Mic 3"_s}));
    QCOMPARE(compare->lblCompareResult->text(),
             u"1 output(s) differ. 3 output(s) not known (\"?\"): Refresh reads them."_s);

    QTest::mouseClick(compare->cmdLoadDifferences, Qt::LeftButton);
    // Cam 3 is cleared and Cam 4 is sent in full, though the device already holds that very route:
    // the program cannot know it.
    QTRY_COMPARE(h.sim.linesSinceMark(),
                 (QStringList{u"Map 3 5 2 1\\r\\n"_s, u"Res 3  6\\r\\n"_s, u"ClrMap 3  6\\r\\n"_s,
                              u"Map 4 1 1 1\\r\\n"_s, u"AND 4 1 1 2\\r\\n"_s, u"Map 4 2 2 2\\r\\n"_s,
                              u"OR 4 2 2 1\\r\\n"_s}));
    QCOMPARE(rows(compare->lstDifferences), QStringList{});
    QCOMPARE(compare->lblCompareResult->text(), QStringLiteral("The table and diff.vn6 are equal."));
    QCOMPARE(w.List1->rowText(3), QStringLiteral("Cam 4\t 1\t&\t 2"));

    h.sim.mark();
    QCOMPARE(w.RouteUndo->count(), 1);
    w.RouteUndo->undo();
    // Of the four outputs loaded only Cam 2 had a known earlier route, so undo sends one line.
    QTRY_COMPARE(h.sim.linesSinceMark(), QStringList{u"Map 3 5 1 2\\r\\n"_s});
}

// The windows under test need a full application object, which this macro creates.
QTEST_MAIN(tst_CompareWithFile)
#include "tst_compare_with_file.moc"
