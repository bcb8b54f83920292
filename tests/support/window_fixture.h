#pragma once

#include "core/platform/clock.h"
#include "core/platform/serial_port.h"
#include "support/scripted_dialogs.h"
#include "support/sim_process.h"
#include "window/app/frm_vorn6_main.h"
#include "window/panels/multi_column_list.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// How long the window under test waits on the device.
struct WaitTimes
{
    int answerTimeoutMs;
    int tableSettleMs;
};

// The program's own values, for the tests of the time-outs themselves.
WaitTimes ProductWaitTimes();

// Every window test: the program's time-out, which a device that answers never reaches
// (so a loaded machine cannot make an answer late), and a short pause before a table read.
WaitTimes WindowWaitTimes();

// Tests whose device leaves commands unanswered: short enough that a test waits out many
// time-outs, long enough for every answer of the simulator on a loaded machine, twice that
// under the sanitizers (they slow the program and the simulator alike). Assertions on time
// are made in terms of these values.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr WaitTimes ShortWaitTimes{1000, 20};
#else
inline constexpr WaitTimes ShortWaitTimes{500, 20};
#endif

// The colour of a button nobody has coloured: the system's, taken from Qt rather than
// from the program's colours.
QColor SystemButtonFace();

using UnitChannel = QPair<int, int>;

// Configurations of section "VornSix" (the lines after its CommDevice line).
//
// Output k ("Out k") is unit 3, channel k + 2, so output row 2 is 3/4. Input n ("In n")
// is unit 2, channel n, except input 5 (unit 1, channel 2) and input 7 (unit 5, channel 6).
QStringList RoutingConfig(int outputs, int inputs);
// Five outputs on units 3 and 4 ("Cam 1" 3/4 ... "Cam 5" 4/2), four inputs on units 1 and
// 2 ("Mic 1" 1/1 ... "Mic 4" 2/2), units 1 and 2 enabled.
QStringList StudioConfig();

// The real main window offscreen in a program directory of its own, with a Vorn6.ini
// whose section "VornSix" points the port at a simulator of its own, and scripted
// dialogs in place of the operator. The rows come from that configuration (readConfig,
// goOnline, start) or, for a test that leaves the configuration reader out, from setRows.
// An answer scripted for a dialog the window never showed fails the test when the fixture
// goes.
class WindowFixture
{
public:
    // iniKeys: the lines of section "VornSix" after its CommDevice line ("System=Studio A",
    // "Output 1=Cam 1,3,4" ...); simArgs: options for vorn6-sim.
    explicit WindowFixture(const QStringList &iniKeys, const QStringList &simArgs = {},
                           WaitTimes waitTimes = WindowWaitTimes());
    ~WindowFixture();

    // The window's platform: Vorn6.ini looked for in the program directory, then in a home
    // and a system configuration directory inside it, never in the real ones; this
    // fixture's wait times. The user's data (the console's history) is kept in "data"
    // inside it.
    Platform platform(const QString &configOption = {}, const QString &device = {},
                      const QString &trafficLog = {});

    frmVorn6Main &w() { return *window; }

    void writeIni(const QStringList &lines) const;
    // Points the configuration's CommDevice and the port at an address, such as a device
    // server's in front of the simulator.
    void useAddress(const QString &address);

    // Rows without the configuration reader: the tables and the three lists as the reader
    // leaves them, outputs "Out k" and inputs "In n" at the (unit, channel) pairs given,
    // input row 0 being "Unassigned" (0, 0).
    void setRows(const QList<UnitChannel> &outputs, const QList<UnitChannel> &inputs = {});
    void setEnabledUnits(const QList<int> &units);
    // Selects output row k (list row k - 1) and shows its address.
    void selectOutput(int k);

    // Reads the configuration and selects the first row of each list, as start-up does.
    bool readConfig();
    // Configuration read, port open, the probe answered: the window is online, and the
    // simulator's log is marked so that a test sees only its own lines.
    bool goOnline();
    // The port open and the window marked online, without the configuration or the probe.
    bool openLine();
    // Shown, so that the pointer reaches the real controls through the window.
    bool show();
    // Configuration read, online or not, shown and active with the focus on the output
    // list as after start-up; the simulator's log marked.
    bool start(bool online);

    // A lone CR of the probe is logged only once the simulator knows no LF follows: a line
    // of its own, once logged, shows that everything sent before it is in the log too.
    bool markSimLog();

    QStringList lines() const { return sim.linesSinceMark(); }
    void mark() { sim.mark(); }

    // The operator's click on a row of a list.
    static void clickRow(MultiColumnList *list, int row, Qt::KeyboardModifiers modifiers = {});
    // A double click on a row as the window gets it: press, release, press, double click, release.
    static void doubleClickRow(MultiColumnList *list, int row);

    // Mouse events through the shown window, as the pointer gives them: a pressed control
    // keeps the mouse until the release, wherever that happens.
    void press(QWidget *control, Qt::MouseButton button);
    void release(QWidget *over, Qt::MouseButton button);
    void click(QWidget *control);
    void doubleClick(QWidget *control);

    QTemporaryDir dir;
    SimProcess sim;
    SerialPort port;
    ScriptedDialogs dialogs;
    SystemClock clock;
    WaitTimes times;
    std::unique_ptr<frmVorn6Main> window;

private:
    QPoint centreOf(QWidget *control);

    QStringList m_iniKeys;
};
