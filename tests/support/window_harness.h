#pragma once

#include "app/frm_vorn6_main.h"
#include "panels/multi_column_list.h"
#include "platform/clock.h"
#include "platform/serial_port.h"
#include "support/scripted_dialogs.h"
#include "support/sim_process.h"

#include <QFile>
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
inline WaitTimes ProductWaitTimes()
{
    const Platform defaults;
    return {defaults.answerTimeoutMs, defaults.tableSettleMs};
}

// Every window test: the program's time-out, which a device that answers never reaches
// (so a loaded machine cannot make an answer late), and a short pause before a table read.
inline WaitTimes WindowWaitTimes()
{
    return {ProductWaitTimes().answerTimeoutMs, 20};
}

// Tests whose device leaves commands unanswered: short enough that a test waits out many
// time-outs, long enough for every answer of the simulator on a loaded machine, twice that
// under the sanitizers (they slow the program and the simulator alike). Assertions on time
// are made in terms of these values.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr WaitTimes ShortWaitTimes{1000, 20};
#else
inline constexpr WaitTimes ShortWaitTimes{500, 20};
#endif

// The real main window offscreen in a program directory of its own, with a Vorn6.ini
// whose section "VornSix" points the port at a simulator of its own, and scripted
// dialogs in place of the operator. Header-only, so that a test links only the
// operations it uses.
class WindowHarness
{
public:
    // iniKeys: the lines of section "VornSix" after its CommDevice line ("System=Studio A",
    // "Output 1=Cam 1,3,4" ...); simArgs: options for vorn6-sim.
    explicit WindowHarness(const QStringList &iniKeys, const QStringList &simArgs = {},
                           WaitTimes waitTimes = WindowWaitTimes())
        : sim(simArgs), times(waitTimes)
    {
        writeIni(QStringList{QStringLiteral("[VornSix]"), QStringLiteral("CommDevice=") + sim.devicePath()} +
                 iniKeys);
        // Tests that open the port before reading the configuration reach their own simulator too.
        port.setAddress(ParseDeviceAddress(sim.devicePath(), {}).address);
        window = std::make_unique<frmVorn6Main>(platform());
    }

    // The window's platform: Vorn6.ini looked for in the program directory, then in a home
    // and a system configuration directory inside it, never in the real ones; this
    // harness's wait times. The user's data (the console's history) is kept in "data"
    // inside it.
    Platform platform(const QString &configOption = {}, const QString &device = {},
                      const QString &trafficLog = {})
    {
        return Platform{&port,
                        &dialogs,
                        &clock,
                        ConfigSearchInput{dir.path(),
                                          configOption,
                                          dir.filePath(QStringLiteral("home")),
                                          {},
                                          dir.filePath(QStringLiteral("xdg"))},
                        device,
                        times.answerTimeoutMs,
                        times.tableSettleMs,
                        dir.filePath(QStringLiteral("data")),
                        trafficLog};
    }

    ~WindowHarness() { window.reset(); }

    frmVorn6Main &w() { return *window; }

    void writeIni(const QStringList &lines) const
    {
        QFile ini(dir.filePath(QStringLiteral("Vorn6.ini")));
        if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            ini.write(lines.join(QLatin1String("\r\n")).toUtf8() + "\r\n");
        }
    }

    // Reads the configuration and selects the first row of each list, as start-up does.
    bool readConfig()
    {
        if (!window->IniRead()) {
            return false;
        }
        window->List1->selectRow(0);
        window->list2->selectRow(0);
        window->list3->selectRow(0);
        return true;
    }

    // Configuration read, port open, the probe answered: the window is online, and the
    // simulator's log is marked so that a test sees only its own lines.
    bool goOnline()
    {
        if (!readConfig() || !port.open() || !window->GoOnline()) {
            return false;
        }
        sim.mark();
        return true;
    }

    // A lone CR of the probe is logged only once the simulator knows no LF follows: a line
    // of its own, once logged, shows that everything sent before it is in the log too.
    bool markSimLog()
    {
        window->SendCommand(QStringLiteral("LOGMARK"));
        const bool logged = QTest::qWaitFor([this] {
            const QStringList lines = sim.receivedLines();
            return !lines.isEmpty() && lines.last() == QLatin1String("LOGMARK\\r\\n");
        });
        sim.mark();
        return logged;
    }

    QTemporaryDir dir;
    SimProcess sim;
    SerialPort port;
    ScriptedDialogs dialogs;
    SystemClock clock;
    WaitTimes times;
    std::unique_ptr<frmVorn6Main> window;
};
