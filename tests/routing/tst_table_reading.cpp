/*
 * Runs the window against a simulated device and checks how it reads the device's routing table
 * entry by entry. A test writes a table file, starts the simulator with it, triggers a reading and
 * compares three things: the lines the simulator received, the raw answers kept, and the rows
 * filled from them. Requests are counted from the simulator's mark, so lines sent while connecting
 * do not disturb the comparison. Tests that interfere with a running reading combine slowAnswer(),
 * which holds one answer back, with WhenReceived, which queues an action on the window's thread
 * during that wait.
 */
#include "support/window_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {
// The answer that ends a reading. The same text inside a table acts as a gap, and whatever stands
// behind it is not reached unless the table is compacted first.
const QString EndOfTable = QStringLiteral("[0][0][0][0][0][0][0][0]");

QStringList rawMapLines(int from, int to)
{
    QStringList lines;
    for (int n = from; n <= to; ++n) {
        // The doubled backslashes are meant: the simulator's list shows the line ending as the
        // visible characters \r\n, not as control characters.
        lines.append(QStringLiteral("RawMap %1\\r\\n").arg(n));
    }
    return lines;
}

// What start-up and Refresh send to read the table: "Comp", then "RawMap 1" to "RawMap to".
QStringList syncLines(int to)
{
    return QStringList{QStringLiteral("Comp\\r\\n")} + rawMapLines(1, to);
}

// Outputs 3/4, 3/5 and 4/1; inputs 1/2, 5/6 and 7/8 after "Unassigned".
void configureStudio(WindowFixture &h)
{
    h.setRows({{3, 4}, {3, 5}, {4, 1}}, {{1, 2}, {5, 6}, {7, 8}});
}

// Runs action on the window's thread as soon as the simulator has received a line
// starting with prefix: it is queued while the window waits for that line's answer
// and runs at the reading's next pump, as an operator's click made meanwhile would.
// The simulator delays that answer (slowAnswer) so that the wait outlasts the polling.
class WhenReceived
{
public:
    // The thread copies prefix and action but keeps a reference to the fixture, so the fixture
    // must outlive this object. Whatever the action itself captures by reference must still exist
    // when the window's thread runs it.
    WhenReceived(WindowFixture &h, const QString &prefix, const std::function<void()> &action)
        : m_thread([this, &h, prefix, action] {
              while (!m_stop) {
                  const QStringList lines = h.sim.linesSinceMark();
                  // The match is by prefix, so "RawMap 1" would also match "RawMap 10". The tables
                  // used with that prefix have two entries and never get that far.
                  if (std::any_of(lines.begin(), lines.end(),
                                  [&prefix](const QString &l) { return l.startsWith(prefix); })) {
                      // The button's parent serves as context object: it decides which thread runs
                      // the action, and Qt drops the queued call if the parent is deleted first.
                      QMetaObject::invokeMethod(h.w().cmdCancelDownload->parent(), action,
                                                Qt::QueuedConnection);
                      // Leaving here queues the action once at most, even if later lines match
                      // too.
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          })
    {
    }
    // Setting the flag first ends the polling even when the awaited line never came; without it
    // join() would wait forever. The join waits for the thread alone, not for an action that is
    // queued but has not run yet.
    ~WhenReceived()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    // Must stay declared before m_thread: members are initialized in this order, and the thread
    // reads the flag as soon as it starts.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
// Half of the short answer timeout is many 5 ms polls long and still ends before the answer would
// count as missing.
QStringList slowAnswer(const QString &prefix)
{
    return {QStringLiteral("--delay"), QString::number(ShortWaitTimes.answerTimeoutMs / 2),
            QStringLiteral("--only"), prefix};
}

// Outputs 3/1 to 3/9. The tests using it stop at entry 6 or earlier, so the stop and not the end
// of the table explains their counts.
QStringList nineEntries()
{
    QStringList table;
    for (int n = 1; n <= 9; ++n) {
        table.append(QStringLiteral("[3][%1][1][2][1][0][0][0]").arg(n));
    }
    return table;
}
} // namespace

class tst_TableReading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void readsUntilTheZeroRoute();
    void duplicatesGapsAndUnconfiguredRows();
    void unansweredEntryEndsTheReading_data();
    void unansweredEntryEndsTheReading();
    void cancelDuringEntry5();
    void stopsAfterEntry999();
    void nestedReadingIsIgnored();
    void routeCommandsWaitForTheReading();
    void enterInTheOutputListDuringTheReading();
    void syncShowsTheDevicesTable();
    void gapAtTheHeadOfTheTable_data();
    void gapAtTheHeadOfTheTable();
    void startUpReadsTheKnownTable();
    void readBackShowsTheRouteParsedLast();
    void operatorEndsTheReading_data();
    void operatorEndsTheReading();
    void deletingTheWindowStopsTheReading_data();
    void deletingTheWindowStopsTheReading();

private:
    // A simulator that starts with the given table, and a window configured and online.
    std::unique_ptr<WindowFixture> start(const QStringList &table, const QStringList &simArgs = {},
                                         WaitTimes times = WindowWaitTimes());
    // A tally matrix file for the simulator's --table; "" when it cannot be written.
    QString writeTable(const QStringList &table);

    // Lives as long as the test object, so the table files stay readable while the simulators run,
    // and are removed at the end.
    QTemporaryDir m_dir;
    int m_tables = 0;
};

void tst_TableReading::initTestCase()
{
    // When this check fails, Qt Test skips the test functions, none of which could write a table.
    QVERIFY(m_dir.isValid());
}

QString tst_TableReading::writeTable(const QStringList &table)
{
    // The running number gives each table its own file, so a later test does not overwrite an
    // earlier one.
    QString path = m_dir.filePath(QStringLiteral("table%1.vn6").arg(++m_tables));
    QFile file(path);
    // The file object closes on return, so the text is on disk before the path is handed to a
    // simulator.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write((table.join(QLatin1String("\r\n")) + u"\r\n"_s).toLatin1()) < 0) {
        return QString();
    }
    return path;
}

// Returns null when the file cannot be written or the line does not open, so callers check the
// pointer before using it. No entry has been requested since the mark at that point: the first
// RawMap line a test sees comes from its own call.
std::unique_ptr<WindowFixture> tst_TableReading::start(const QStringList &table, const QStringList &simArgs,
                                                       WaitTimes times)
{
    const QString path = writeTable(table);
    if (path.isEmpty()) {
        return nullptr;
    }
    auto h = std::make_unique<WindowFixture>(QStringList{},
                                             QStringList{QStringLiteral("--table"), path} + simArgs, times);
    configureStudio(*h);
    if (!h->openLine()) {
        return nullptr;
    }
    return h;
}

void tst_TableReading::readsUntilTheZeroRoute()
{
    // The third entry has a leading space and 04 for unit 4. It must be matched to output 4/1 by
    // number and still be stored character for character.
    const QStringList table{QStringLiteral("[3][4][1][2][1][0][0][0]"),
                            QStringLiteral("[3][5][5][6][1][0][0][0]"),
                            QStringLiteral(" [04][1][7][8][1][1][2][2]")};
    auto h = start(table);
    QVERIFY(h);
    frmVorn6Main &w = h->w();
    // The fourth output, 9/9, has no entry in the table. It shows that an old route is removed
    // even when nothing replaces it.
    h->setRows({{3, 4}, {3, 5}, {4, 1}, {9, 9}}, {{1, 2}, {5, 6}, {7, 8}});
    // Old values go into rows 0 to 5. With four outputs, rows 0 to 4 are cleared by the reading
    // and row 5 lies beyond them.
    for (int row = 0; row <= 5; ++row) {
        w.LocalMaps.set(row, QStringLiteral("[9][9][1][2][1][0][0][0]"));
        w.OutMaps.set(row, QStringLiteral(" 1"));
        w.BoolMaps.set(row, QStringLiteral(" 3"));
    }

    w.GetAllRawMappings();

    // Three entries plus the request whose all-zero answer ends the reading. That answer is kept
    // in RawMaps as number 4, but MapStrings does not count it.
    QCOMPARE(h->sim.linesSinceMark(), rawMapLines(1, 4));
    QCOMPARE(w.MapStrings, 3);
    QCOMPARE(w.RawMaps.value(4), EndOfTable);
    QStringList read;
    for (int n = 1; n <= w.MapStrings; ++n) {
        read.append(w.RawMaps.value(n));
    }
    QCOMPARE(read, h->sim.tableEntries());
    QCOMPARE(w.lblDownloading->text(), QStringLiteral("Downloading  3"));
    QVERIFY(!w.DownloadActive);
    QVERIFY(w.cmdCancelDownload->isHidden());

    // Entries land in their output rows exactly as answered; row 4 has none now.
    const QStringList local{QString(), table[0], table[1], table[2], QString()};
    // OutMaps holds the row of the entry's first input as text: 1/2 is row 1, 5/6 row 2 and 7/8
    // row 3.
    const QStringList inputRows{QString(), u"1"_s, u"2"_s, u"3"_s, QString()};
    for (int row = 0; row <= 4; ++row) {
        QCOMPARE(w.LocalMaps.value(row), local[row]);
        QCOMPARE(w.OutMaps.value(row), inputRows[row]);
        // The reading leaves BoolMaps as it was, even for row 3, whose entry has a second input.
        QCOMPARE(w.BoolMaps.value(row), QStringLiteral(" 3"));
    }
    // Beyond the configured outputs nothing was cleared.
    QCOMPARE(w.LocalMaps.value(5), QStringLiteral("[9][9][1][2][1][0][0][0]"));
}

void tst_TableReading::duplicatesGapsAndUnconfiguredRows()
{
    const QStringList table{
        QStringLiteral("[3][4][1][2][1][0][0][0]"), // output 3/4
        QStringLiteral("[9][9][1][2][1][0][0][0]"), // output not configured: spare row 4
        QStringLiteral("[3][5][9][9][1][0][0][0]"), // input not configured: InputCount + 1
        QStringLiteral("[3][4][5][6][1][0][0][0]"), // output 3/4 again: replaces the first
        QStringLiteral("[4][1][0][0][1][0][0][0]"), // input 0/0 is row 0
        EndOfTable,                                 // a gap ends the reading
        QStringLiteral("[4][1][7][8][1][0][0][0]"),
    };
    auto h = start(table);
    QVERIFY(h);
    frmVorn6Main &w = h->w();

    w.GetAllRawMappings();

    // Entry 6 is the gap, so entry 7 is never requested and its route to 7/8 must not show up in
    // row 3.
    QCOMPARE(h->sim.linesSinceMark(), rawMapLines(1, 6));
    QCOMPARE(w.MapStrings, 5);
    for (int n = 1; n <= 6; ++n) {
        QCOMPARE(w.RawMaps.value(n), table[n - 1]);
    }
    // Entries 1 and 4 both name output 3/4. The later one wins, and its input 5/6 gives row 2 in
    // OutMaps.
    QCOMPARE(w.LocalMaps.value(1), table[3]);
    QCOMPARE(w.OutMaps.value(1), QStringLiteral("2"));
    QCOMPARE(w.LocalMaps.value(2), table[2]);
    // Input 9/9 is not configured, so the search gives the row after the three inputs, 3 + 1 = 4.
    QCOMPARE(w.OutMaps.value(2), QStringLiteral("4"));
    QCOMPARE(w.LocalMaps.value(3), table[4]);
    QCOMPARE(w.OutMaps.value(3), QStringLiteral("0"));
    QCOMPARE(w.LocalMaps.value(4), table[1]);
    QCOMPARE(w.OutMaps.value(4), QStringLiteral("1"));
    QCOMPARE(w.lblDownloading->text(), QStringLiteral("Downloading  5"));
}

void tst_TableReading::unansweredEntryEndsTheReading_data()
{
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<int>("answered");

    QTest::newRow("silent device") << QStringList{QStringLiteral("--silent")} << 0;
    QTest::newRow("silent after two entries")
        << QStringList{QStringLiteral("--silent-after"), QStringLiteral("2")} << 2;
}

// A reading cut short keeps the entries it read; the outputs it did not reach are not
// known, neither their old routes nor none.
void tst_TableReading::unansweredEntryEndsTheReading()
{
    QFETCH(QStringList, simArgs);
    QFETCH(int, answered);

    // The short wait times matter here because the test has to sit through a whole answer timeout.
    auto h = start({QStringLiteral("[3][4][1][2][1][0][0][0]"), QStringLiteral("[3][5][5][6][1][0][0][0]"),
                    QStringLiteral("[4][1][7][8][1][0][0][0]")},
                   simArgs, ShortWaitTimes);
    QVERIFY(h);
    frmVorn6Main &w = h->w();
    // Old routes in all three rows and an old count of 3 show whether the reading replaces them or
    // leaves them standing when it is cut short.
    for (int row = 1; row <= 3; ++row) {
        w.LocalMaps.set(row, QStringLiteral("[1][1][1][1][1][0][0][0]"));
        w.OutMaps.set(row, QStringLiteral(" 1"));
    }
    w.MapStrings = 3;

    const TableReadOutcome read = w.GetAllRawMappings();

    QCOMPARE(read.end(), TableReadOutcome::End::CutShort);
    QCOMPARE(read.cause, TableReadOutcome::Cause::Unanswered);
    QCOMPARE(read.entriesRead, answered);
    // The unanswered entry is requested once and not repeated: with two answers the lines are
    // RawMap 1 to RawMap 3.
    QCOMPARE(h->sim.linesSinceMark(), rawMapLines(1, answered + 1));
    QCOMPARE(w.MapStrings, answered);
    QCOMPARE(w.lblError->text(), QStringLiteral("Comm Error!"));
    for (int row = 1; row <= 3; ++row) {
        // Entry n belongs to output row n in this table, so the number of answers splits the rows.
        // With two answers, rows 1 and 2 are known, while row 3 is marked as not read and its old
        // route is gone.
        QCOMPARE(w.RouteCertainties.value(row),
                 row <= answered ? RouteCertainty::Known : RouteCertainty::NotRead);
        QCOMPARE(w.LocalMaps.value(row).isEmpty(), row > answered);
    }
    QVERIFY(!w.DownloadActive);
    QVERIFY(w.cmdCancelDownload->isHidden());
}

void tst_TableReading::cancelDuringEntry5()
{
    const QStringList table = nineEntries();
    auto h = start(table, slowAnswer(QStringLiteral("RawMap 5")));
    QVERIFY(h);
    frmVorn6Main &w = h->w();
    // isVisible() is false for a child of a hidden window, so the check inside the action needs
    // the window shown.
    w.show();

    {
        WhenReceived click(*h, QStringLiteral("RawMap 5"), [&w] {
            QVERIFY(w.cmdCancelDownload->isVisible());
            w.cmdCancelDownload->click();
        });
        w.GetAllRawMappings();
    }

    // The click is queued during the wait for entry 5 but handled at the next pump, within the
    // pass for entry 6. That pass is finished first, hence six requests and six entries.
    QCOMPARE(h->sim.linesSinceMark(), rawMapLines(1, 6));
    QCOMPARE(w.MapStrings, 6);
    QCOMPARE(w.RawMaps.value(6), table[5]);
    QCOMPARE(w.lblDownloading->text(), QStringLiteral("Downloading  6"));
    QVERIFY(!w.cmdCancelDownload->isVisible());
}

void tst_TableReading::stopsAfterEntry999()
{
    // 999 outputs 1/1 .. 999/1; the table names them in order, except that entry 999
    // is for 5/2, which is not configured and has no spare row; a 1000th entry follows.
    QStringList table;
    for (int n = 1; n <= 998; ++n) {
        table.append(QStringLiteral("[%1][1][1][2][1][0][0][0]").arg(n));
    }
    table.append(QStringLiteral("[5][2][1][2][1][0][0][0]"));
    table.append(QStringLiteral("[7][1][5][6][1][0][0][0]"));
    auto h = start(table);
    QVERIFY(h);
    frmVorn6Main &w = h->w();
    QList<UnitChannel> outputs;
    for (int n = 1; n <= 999; ++n) {
        outputs.append({n, 1});
    }
    h->setRows(outputs, {{1, 2}, {5, 6}});

    w.GetAllRawMappings();

    // The 999th request is the last one, although its answer is not the all-zero entry and the
    // device has one more.
    QCOMPARE(h->sim.linesSinceMark(), rawMapLines(1, 999));
    QCOMPARE(w.MapStrings, 999);
    QCOMPARE(w.RawMaps.value(999), table[998]);
    // Entry 1000 would route output 7/1 to 5/6, so finding entry 7 unchanged confirms that it was
    // not taken in.
    QCOMPARE(w.LocalMaps.value(7), table[6]);
    QCOMPARE(w.LocalMaps.value(998), table[997]);
    // Output 999/1 has no entry, and the route of 5/2 must not end up in its row for want of a
    // spare one.
    QCOMPARE(w.LocalMaps.value(999), QString());
    QCOMPARE(w.OutMaps.value(999), QString());
    QCOMPARE(w.lblDownloading->text(), QStringLiteral("Downloading  999"));
}

void tst_TableReading::nestedReadingIsIgnored()
{
    auto h = start({QStringLiteral("[3][4][1][2][1][0][0][0]"), QStringLiteral("[3][5][5][6][1][0][0][0]")},
                   slowAnswer(QStringLiteral("RawMap 1")));
    QVERIFY(h);
    frmVorn6Main &w = h->w();

    int nested = 0;
    // Both calls arrive while the outer reading waits for entry 1. They must return without
    // sending anything, so no second "Comp" or "RawMap 1" appears in the lines.
    WhenReceived again(*h, QStringLiteral("RawMap 1"), [&w, &nested] {
        w.GetAllRawMappings();
        w.SyncWithVornSix();
        ++nested;
    });
    w.GetAllRawMappings();

    // Confirms that the action ran before the outer reading returned; otherwise the checks below
    // would pass without a nested call.
    QCOMPARE(nested, 1);
    QCOMPARE(h->sim.linesSinceMark(), rawMapLines(1, 3));
    QCOMPARE(w.MapStrings, 2);
    QCOMPARE(w.LocalMaps.value(2), QStringLiteral("[3][5][5][6][1][0][0][0]"));
}

void tst_TableReading::routeCommandsWaitForTheReading()
{
    auto h = start({QStringLiteral("[3][4][1][2][1][0][0][0]"), QStringLiteral("[3][5][5][6][1][0][0][0]")},
                   slowAnswer(QStringLiteral("RawMap 1")));
    QVERIFY(h);
    frmVorn6Main &w = h->w();

    QList<bool> results;
    WhenReceived operatorKeys(*h, QStringLiteral("RawMap 1"), [&w, &results] {
        // One command for a plain route, one that clears a route and one with two inputs, so that
        // all three forms are seen to be refused.
        results.append(w.SetMapping(3, 5, 7, 8).taken);
        results.append(w.SetMapping(3, 4, 0, 0).taken);
        results.append(w.SetBoolMapping(3, 5, 1, 2, 5, 6, 1).taken);
    });
    w.GetAllRawMappings();

    // Refused while the table was read: nothing went to the device, the copy is the device's.
    QCOMPARE(results, (QList<bool>{false, false, false}));
    QCOMPARE(h->sim.linesSinceMark(), rawMapLines(1, 3));
    QCOMPARE(w.LocalMaps.value(2), QStringLiteral("[3][5][5][6][1][0][0][0]"));
    QCOMPARE(h->sim.tableEntries(), (QStringList{QStringLiteral("[3][4][1][2][1][0][0][0]"),
                                                 QStringLiteral("[3][5][5][6][1][0][0][0]")}));

    // Afterwards routes are set again.
    h->sim.mark();
    QVERIFY(w.SetMapping(3, 5, 7, 8).taken);
    QCOMPARE(h->sim.linesSinceMark(), QStringList{u"Map 3 5 7 8\\r\\n"_s});
}

void tst_TableReading::operatorEndsTheReading_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("lastEntry");
    // Closing or going offline asks the device no more; "X" ends the program after the
    // entry of the pass it came in, as "Cancel" does.
    QTest::newRow("window closed") << "close" << 3;
    QTest::newRow("taken offline") << "offline" << 3;
    QTest::newRow("X pressed") << "X" << 4;
}

void tst_TableReading::operatorEndsTheReading()
{
    QFETCH(QString, action);
    QFETCH(int, lastEntry);
    auto h = start(nineEntries(), slowAnswer(QStringLiteral("RawMap 3")));
    QVERIFY(h);
    frmVorn6Main &w = h->w();
    w.show();
    // Waits until the window is on screen, so that the close case acts on a window that is really
    // open.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy programEnds(&w, &frmVorn6Main::endProgram);

    {
        WhenReceived operatorAction(*h, QStringLiteral("RawMap 3"), [&w, action] {
            if (action == QLatin1String("close")) {
                w.close();
            } else if (action == QLatin1String("offline")) {
                // The window is online after start(), so this click switches it to offline.
                w.cmdOnline->click();
            } else {
                w.cmdClose->click();
            }
        });
        w.GetAllRawMappings();
    }

    // For closing and going offline, entry 3 is the last request: its answer was already awaited
    // and is still stored, but no further one is asked for.
    QCOMPARE(h->sim.linesSinceMark(), rawMapLines(1, lastEntry));
    QCOMPARE(w.MapStrings, lastEntry);
    QCOMPARE(w.RawMaps.value(3), QStringLiteral("[3][3][1][2][1][0][0][0]"));
    // Closing the window or pressing "X" leaves the online state as it was; of the three actions
    // only "X" emits endProgram.
    QCOMPARE(w.Online, action != QLatin1String("offline"));
    QCOMPARE(programEnds.count(), action == QLatin1String("X") ? 1 : 0);
    QVERIFY(!w.DownloadActive);
    QVERIFY(w.cmdCancelDownload->isHidden());
}

void tst_TableReading::deletingTheWindowStopsTheReading_data()
{
    QTest::addColumn<bool>("deferred");
    QTest::addColumn<int>("lastRequest");
    QTest::newRow("deleted at once") << false << 3;
    // A deferred deletion runs at the next pump, one entry later.
    QTest::newRow("deleteLater") << true << 4;
}

void tst_TableReading::deletingTheWindowStopsTheReading()
{
    QFETCH(bool, deferred);
    QFETCH(int, lastRequest);
    auto h = start(nineEntries(), slowAnswer(QStringLiteral("RawMap 3")));
    QVERIFY(h);
    // A QPointer turns null when the window is deleted, so the test can watch for that without
    // touching a dead object.
    QPointer<frmVorn6Main> w = &h->w();

    {
        WhenReceived destroy(*h, QStringLiteral("RawMap 3"), [&h, deferred] {
            if (deferred) {
                // release() takes the window away from the fixture, which would otherwise delete
                // it a second time.
                h->window.release()->deleteLater();
            } else {
                // Deletes the window while its own SyncWithVornSix() is still on the stack, so the
                // reading must notice this after its pump and leave without using members.
                h->window.reset();
            }
        });
        w->SyncWithVornSix();
    }

    // Keeps processing events until the window is gone, in case a deferred deletion is still
    // pending when the call returns.
    QTRY_VERIFY(!w);
    QCOMPARE(h->sim.linesSinceMark(), syncLines(lastRequest));
}

void tst_TableReading::enterInTheOutputListDuringTheReading()
{
    const QString path =
        writeTable({QStringLiteral("[3][3][2][1][1][0][0][0]"), QStringLiteral("[3][4][2][2][1][0][0][0]")});
    QVERIFY(!path.isEmpty());
    WindowFixture h(RoutingConfig(3, 4), {QStringLiteral("--table"), path, QStringLiteral("--delay"),
                                          QString::number(ShortWaitTimes.answerTimeoutMs / 2),
                                          QStringLiteral("--only"), QStringLiteral("RawMap 1")});
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    // With an input selected, an Enter that was accepted would have a route to send, so the empty
    // result below means something.
    w.list2->selectRow(4);

    {
        WhenReceived enter(h, QStringLiteral("RawMap 1"), [&w] { QTest::keyClick(w.List1, Qt::Key_Return); });
        w.SyncWithVornSix();
    }

    // The key was dropped, not kept for after the reading: nothing but the reading went out,
    // and the rows show the device's table.
    QCOMPARE(w.txtInput->text(), QStringLiteral("0"));
    QCOMPARE(w.lblError->text(), QStringLiteral("Input ignored while busy"));
    QCOMPARE(h.sim.linesSinceMark(), syncLines(3));
    QCOMPARE(h.sim.tableEntries(), (QStringList{QStringLiteral("[3][3][2][1][1][0][0][0]"),
                                                QStringLiteral("[3][4][2][2][1][0][0][0]")}));
    QCOMPARE(w.List1->rowText(0), QStringLiteral("Out 1\t 1\t\t"));
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Out 2\t 2\t\t"));
    QCOMPARE(w.List1->rowText(2), QStringLiteral("Out 3\t\t\t"));
}

void tst_TableReading::syncShowsTheDevicesTable()
{
    // In this configuration 1/2 is input 5 and 5/6 is input 7, so the second entry shows as "5 &
    // 7" for Out 3. Output 9/9 is not configured and gets no list row. The last entry, with a
    // space and a leading zero, must still be recognized as 2/4, input 4. Out 5 has no entry and
    // stays blank.
    const QStringList table{
        QStringLiteral("[3][3][2][1][1][0][0][0]"),   QStringLiteral("[3][5][1][2][1][5][6][1]"),
        QStringLiteral("[3][6][2][3][1][2][4][2]"),   QStringLiteral("[9][9][2][1][1][0][0][0]"),
        QStringLiteral("[3][4][ 2][04][1][0][0][0]"),
    };
    const QString path = writeTable(table);
    QVERIFY(!path.isEmpty());
    WindowFixture h(RoutingConfig(5, 8), {QStringLiteral("--table"), path});
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();

    w.SyncWithVornSix();

    QCOMPARE(h.sim.linesSinceMark(), syncLines(6));
    QCOMPARE(w.MapStrings, 5);
    QStringList read;
    for (int n = 1; n <= w.MapStrings; ++n) {
        read.append(w.RawMaps.value(n));
    }
    QCOMPARE(read, h.sim.tableEntries());
    QCOMPARE(read, table);
    const QStringList rows{
        QStringLiteral("Out 1\t 1\t\t"),    QStringLiteral("Out 2\t 4\t\t"),
        QStringLiteral("Out 3\t 5\t&\t 7"), QStringLiteral("Out 4\t 3\t||\t 4"),
        QStringLiteral("Out 5\t\t\t"),
    };
    for (int r = 0; r < rows.size(); ++r) {
        QCOMPARE(w.List1->rowText(r), rows[r]);
    }
    QCOMPARE(w.List1->selectedRow(), 0);
    QVERIFY(!w.lblDownloading->isVisible());
}

void tst_TableReading::gapAtTheHeadOfTheTable_data()
{
    QTest::addColumn<bool>("refresh");
    QTest::newRow("start-up") << false;
    QTest::newRow("Refresh after a route is cleared") << true;
}

// A cleared entry leaves a gap where it stood; start-up and Refresh compact the table
// first, so that the entries behind the gap are read.
void tst_TableReading::gapAtTheHeadOfTheTable()
{
    QFETCH(bool, refresh);
    const QString gap = QStringLiteral("[0][0][0][0][0][0][0][0]");
    const QStringList routes{QStringLiteral("[3][4][2][2][1][0][0][0]"),
                             QStringLiteral("[3][5][2][3][1][0][0][0]")};
    // The start-up case finds the gap already in the file. The Refresh case begins with a full
    // table and makes the gap by clearing Out 1.
    const QString path = writeTable(refresh ? QStringList{QStringLiteral("[3][3][2][1][1][0][0][0]")} + routes
                                            : QStringList{gap} + routes);
    QVERIFY(!path.isEmpty());
    WindowFixture h(RoutingConfig(3, 4), {QStringLiteral("--table"), path});
    if (!refresh) {
        QVERIFY(h.w().StartUp());
        // Start-up sends other commands first, so the comparison begins at "Comp".
        const QStringList lines = h.sim.receivedLines();
        QCOMPARE(lines.mid(lines.indexOf(u"Comp\\r\\n"_s)), syncLines(3));
    } else {
        QVERIFY(h.start(true));
        // Out 1 to "Unassigned": the device leaves a gap at the head of its table.
        h.w().List1->selectRow(0);
        h.w().list2->selectRow(0);
        QTest::mouseClick(h.w().cmdMapIt, Qt::LeftButton);
        // The gap is still there before Refresh, so it is the "Comp" sent by Refresh that closes
        // it.
        QCOMPARE(h.sim.tableEntries(), QStringList{gap} + routes);
        h.sim.mark();
        QTest::mouseClick(h.w().cmdRefresh, Qt::LeftButton);
        QCOMPARE(h.sim.linesSinceMark(), QStringList{u"Refresh\\r\\n"_s} + syncLines(3));
    }
    frmVorn6Main &w = h.w();
    // After compacting, the two routes are entries 1 and 2 and the third request meets the end.
    // Without it, entry 1 would have ended the reading with no routes.
    QCOMPARE(w.MapStrings, 2);
    QCOMPARE(w.List1->rowText(0), QStringLiteral("Out 1\t\t\t"));
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Out 2\t 2\t\t"));
    QCOMPARE(w.List1->rowText(2), QStringLiteral("Out 3\t 3\t\t"));
    QVERIFY(h.dialogs.shown().isEmpty());
}

void tst_TableReading::startUpReadsTheKnownTable()
{
    const QStringList table{QStringLiteral("[3][3][2][1][1][0][0][0]"),
                            QStringLiteral("[3][4][1][2][1][5][6][2]"),
                            QStringLiteral("[3][5][2][3][1][0][0][0]")};
    const QString path = writeTable(table);
    QVERIFY(!path.isEmpty());
    WindowFixture h(RoutingConfig(4, 8), {QStringLiteral("--table"), path});
    frmVorn6Main &w = h.w();

    QVERIFY(w.StartUp());

    QVERIFY(w.Online);
    QVERIFY(h.dialogs.shown().isEmpty());
    // Three entries and the closing request. The filter removes the other start-up commands.
    QCOMPARE(h.sim.receivedLines().filter(QStringLiteral("RawMap")), rawMapLines(1, 4));
    QCOMPARE(w.MapStrings, 3);
    QStringList read;
    for (int n = 1; n <= w.MapStrings; ++n) {
        read.append(w.RawMaps.value(n));
    }
    QCOMPARE(read, h.sim.tableEntries());
    // Entry k names output k in this table, so table and row index differ only by the list
    // starting at 0.
    for (int k = 1; k <= 3; ++k) {
        QCOMPARE(w.LocalMaps.value(k), table[k - 1]);
    }
    QCOMPARE(w.LocalMaps.value(4), QString());
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Out 2\t 5\t||\t 7"));
}

void tst_TableReading::readBackShowsTheRouteParsedLast()
{
    WindowFixture h(RoutingConfig(5, 8));
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    w.LocalMaps.set(1, QStringLiteral("[3][3][2][1][1][0][0][0]"));
    w.LocalMaps.set(4, QStringLiteral("[3][6][5][6][1][2][4][2]"));

    // Row 4 was shown last, though the output list has row 1 selected.
    w.List1->selectRow(0);
    // Parses row 4, whose first input is 5/6. The read-back must show that input, not 2/1 from the
    // selected row 1 nor the second input 2/4.
    w.ShowMappingInList(4);
    w.ReadBackMapping();
    QCOMPARE(w.lblInUnit->text(), QStringLiteral("5"));
    QCOMPARE(w.lblInChannel->text(), QStringLiteral("6"));

    // A click in the input list comes later and wins.
    WindowFixture::clickRow(w.list2, 3);
    w.ReadBackMapping();
    QCOMPARE(w.lblInUnit->text(), QStringLiteral("2"));
    QCOMPARE(w.lblInChannel->text(), QStringLiteral("3"));

    // Negative fields are shown as plain numbers.
    w.LocalMaps.set(2, QStringLiteral("[3][3][-5][-12][1][0][0][0]"));
    w.ShowMappingInList(2);
    w.ReadBackMapping();
    QCOMPARE(w.lblInUnit->text(), QStringLiteral("-5"));
    QCOMPARE(w.lblInChannel->text(), QStringLiteral("-12"));
    // Showing and reading back routes works on the window's own copy; nothing was sent to the
    // device during the whole test.
    QCOMPARE(h.sim.linesSinceMark(), QStringList());
}

QTEST_MAIN(tst_TableReading)
#include "tst_table_reading.moc"
