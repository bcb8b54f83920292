/*
 * Puts a frmVorn6Main on a simulated device, with scripted dialogs, a test clock and files in a
 * temporary folder, and drives it as a user would. The constructor writes the ini file and sets
 * the port's address before it builds the window from platform(). A test then fills the window
 * from the ini file or by setRows(), goes online if it needs to, and sends mouse input. Marks in
 * the simulator's log separate the set-up traffic from what the test itself causes.
 */
#include "support/window_fixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPalette>

WaitTimes ProductWaitTimes()
{
    const Platform defaults;
    return {defaults.answerTimeoutMs, defaults.tableSettleMs};
}

// Keeps the product's answer time-out but cuts the table settling time to 20 ms, so tests wait
// less.
WaitTimes WindowWaitTimes()
{
    return {ProductWaitTimes().answerTimeoutMs, 20};
}

QColor SystemButtonFace()
{
    return QApplication::palette().color(QPalette::Button);
}

QStringList RoutingConfig(int outputs, int inputs)
{
    QStringList keys{QStringLiteral("System=Studio A")};
    // Outputs sit on unit 3 from channel 3 up: k = 2 gives "Output 2=Out 2,3,4".
    for (int k = 1; k <= outputs; ++k) {
        keys.append(QStringLiteral("Output %1=Out %1,3,%2").arg(k).arg(k + 2));
    }
    for (int n = 1; n <= inputs; ++n) {
        // Inputs sit on unit 2 with their own number as channel, so n = 3 gives "Input 3=In
        // 3,2,3". Inputs 5 and 7 break the pattern with unit 1 channel 2 and unit 5 channel 6, so
        // a row number cannot stand in for an address.
        const int unit = n == 5 ? 1 : n == 7 ? 5 : 2;
        const int channel = n == 5 ? 2 : n == 7 ? 6 : n;
        keys.append(QStringLiteral("Input %1=In %1,%2,%3").arg(n).arg(unit).arg(channel));
    }
    return keys;
}

QStringList StudioConfig()
{
    return {QStringLiteral("System=Studio A"),    QStringLiteral("EnabledUnits=1,2"),
            QStringLiteral("Output 1=Cam 1,3,4"), QStringLiteral("Output 2=Cam 2,3,5"),
            QStringLiteral("Output 3=Cam 3,3,6"), QStringLiteral("Output 4=Cam 4,4,1"),
            QStringLiteral("Output 5=Cam 5,4,2"), QStringLiteral("Input 1=Mic 1,1,1"),
            QStringLiteral("Input 2=Mic 2,1,2"),  QStringLiteral("Input 3=Mic 3,2,1"),
            QStringLiteral("Input 4=Mic 4,2,2")};
}

WindowFixture::WindowFixture(const QStringList &iniKeys, const QStringList &simArgs, WaitTimes waitTimes)
    : sim(simArgs), times(waitTimes), m_iniKeys(iniKeys)
{
    useAddress(sim.devicePath());
    window = std::make_unique<frmVorn6Main>(platform());
}

void WindowFixture::useAddress(const QString &address)
{
    // The keys given to the constructor are written again, so a change of address keeps the rest
    // of the configuration.
    writeIni(QStringList{QStringLiteral("[VornSix]"), QStringLiteral("CommDevice=") + address} + m_iniKeys);
    // Tests that open the port before reading the configuration reach it too.
    port.setAddress(ParseDeviceAddress(address, {}).address);
}

WindowFixture::~WindowFixture()
{
    // The window goes first, while the port, dialogs and clock it was given pointers to still
    // exist. Dialogs it raises while closing can still use up their answers before the count
    // below.
    window.reset();
    // A leftover answer means a box the test expected never came; after a failure it is
    // only the failure's consequence.
    const QStringList unused = dialogs.unusedAnswers();
    if (!unused.isEmpty() && !QTest::currentTestFailed()) {
        const QByteArray what =
            "scripted dialog answers left unused: " + unused.join(QStringLiteral(", ")).toUtf8();
        QTest::qFail(what.constData(), __FILE__, __LINE__);
    }
}

Platform WindowFixture::platform(const QString &configOption, const QString &device,
                                 const QString &trafficLog)
{
    // The port, dialogs and clock are passed as pointers into this fixture, so it has to outlive a
    // window built from the result. The search folders lie under dir, which keeps the user's own
    // configuration out of the test.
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

void WindowFixture::writeIni(const QStringList &lines) const
{
    QFile ini(dir.filePath(QStringLiteral("Vorn6.ini")));
    if (ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ini.write(lines.join(QLatin1String("\r\n")).toUtf8() + "\r\n");
    }
}

void WindowFixture::setRows(const QList<UnitChannel> &outputs, const QList<UnitChannel> &inputs)
{
    // Fills the window's tables and lists directly, without an ini file. The tables count from 1
    // while the vectors and list rows count from 0; for inputs, slot 0 is "Unassigned", so there
    // the row equals the input number. Inputs {{2, 7}} give the rows "0\tUnassigned" and "1\tIn
    // 1", with unit 2 and channel 7 in slot 1.
    frmVorn6Main &win = w();
    win.List1->clear();
    win.list2->clear();
    win.list3->clear();
    win.OutputCount = int16_t(outputs.size());
    for (int k = 1; k <= outputs.size(); ++k) {
        win.OutUnits.set(k, int16_t(outputs[k - 1].first));
        win.OutChannels.set(k, int16_t(outputs[k - 1].second));
        win.OutNames.set(k, QStringLiteral("Out %1").arg(k));
        // OutMaps is read as it stands, so a test that wants routes shown in these rows sets it
        // beforehand.
        win.List1->addRow(win.OutNames.value(k) + u'\t' + win.OutMaps.value(k));
    }
    win.InputCount = int16_t(inputs.size());
    win.InUnits.set(0, 0);
    win.InChannels.set(0, 0);
    win.InNames.set(0, QStringLiteral("Unassigned"));
    win.list2->addRow(QStringLiteral("0\tUnassigned"));
    win.list3->addRow(QStringLiteral("0\tUnassigned"));
    for (int n = 1; n <= inputs.size(); ++n) {
        win.InUnits.set(n, int16_t(inputs[n - 1].first));
        win.InChannels.set(n, int16_t(inputs[n - 1].second));
        win.InNames.set(n, QStringLiteral("In %1").arg(n));
        const QString row = QString::number(n) + u'\t' + win.InNames.value(n);
        win.list2->addRow(row);
        win.list3->addRow(row);
    }
}

void WindowFixture::setEnabledUnits(const QList<int> &units)
{
    int k = 0;
    // Slots are filled from 1: {1, 3} puts 1 in slot 1, 3 in slot 2 and sets the count to 2. An
    // empty list sets the count to 0 and leaves old slots as they were.
    for (int unit : units) {
        w().EnabledUnitList.set(++k, int16_t(unit));
    }
    w().EnabledUnitCount = int16_t(k);
}

void WindowFixture::selectOutput(int k)
{
    // k counts from 1, the list's rows from 0. The labels are set here as well, from the same
    // tables, so they agree with the selected output.
    w().List1->selectRow(k - 1);
    w().lblOutUnit->setText(QString::number(w().OutUnits.value(k)));
    w().lblOutChannel->setText(QString::number(w().OutChannels.value(k)));
}

bool WindowFixture::readConfig()
{
    if (!window->IniRead()) {
        return false;
    }
    window->List1->selectRow(0);
    window->list2->selectRow(0);
    window->list3->selectRow(0);
    return true;
}

bool WindowFixture::goOnline()
{
    // The order matters: the configuration is read before the port opens, and GoOnline() needs the
    // open port. The first failure stops the chain, and no mark is set.
    if (!readConfig() || !port.open() || !window->GoOnline()) {
        return false;
    }
    sim.mark();
    return true;
}

bool WindowFixture::openLine()
{
    if (!port.open()) {
        return false;
    }
    // The flag is set by hand, without readConfig() or GoOnline(), for tests that need just an
    // open line.
    window->Online = true;
    sim.mark();
    return true;
}

bool WindowFixture::show()
{
    window->show();
    return QTest::qWaitForWindowExposed(window.get());
}

bool WindowFixture::start(bool online)
{
    if (!(online ? goOnline() : readConfig())) {
        return false;
    }
    window->show();
    window->activateWindow();
    // Keyboard focus takes effect in an active window, so activation is awaited before List1 gets
    // the focus.
    if (!QTest::qWaitForWindowActive(window.get())) {
        return false;
    }
    window->List1->setFocus();
    if (!online) {
        sim.mark();
        return true;
    }
    return markSimLog();
}

bool WindowFixture::markSimLog()
{
    // LOGMARK is a sentinel: the line keeps its order, so once it is the last entry in the log,
    // the commands sent before it have been logged too. The mark then falls behind them, and late
    // set-up traffic cannot appear in linesSinceMark().
    window->SendCommand(QStringLiteral("LOGMARK"));
    const bool logged = QTest::qWaitFor([this] {
        const QStringList received = sim.receivedLines();
        // The backslashes are doubled because the log holds CR and LF as the escaped text \r and
        // \n.
        return !received.isEmpty() && received.last() == QLatin1String("LOGMARK\\r\\n");
    });
    sim.mark();
    return logged;
}

void WindowFixture::clickRow(MultiColumnList *list, int row, Qt::KeyboardModifiers modifiers)
{
    // Scrolling comes first, as the row's rectangle is in viewport coordinates and changes with
    // the scroll position.
    list->scrollToItem(list->topLevelItem(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualItemRect(list->topLevelItem(row)).center());
}

void WindowFixture::doubleClickRow(MultiColumnList *list, int row)
{
    list->scrollToItem(list->topLevelItem(row));
    const QPoint centre = list->visualItemRect(list->topLevelItem(row)).center();
    // The click, second press and final release are sent one by one around the double-click event,
    // so the list sees the whole sequence a real mouse makes.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centre);
}

void WindowFixture::press(QWidget *control, Qt::MouseButton button)
{
    // Events go to the native window, not to the control, so Qt itself finds the widget under the
    // point. The window handle exists once the window has been shown, so show() or start() comes
    // first.
    QTest::mousePress(w().windowHandle(), button, {}, centreOf(control));
}

void WindowFixture::release(QWidget *over, Qt::MouseButton button)
{
    // Taking its own widget lets a test press on one control and release over another.
    QTest::mouseRelease(w().windowHandle(), button, {}, centreOf(over));
}

void WindowFixture::click(QWidget *control)
{
    QTest::mouseClick(w().windowHandle(), Qt::LeftButton, {}, centreOf(control));
}

void WindowFixture::doubleClick(QWidget *control)
{
    QTest::mouseDClick(w().windowHandle(), Qt::LeftButton, {}, centreOf(control));
}

QPoint WindowFixture::centreOf(QWidget *control)
{
    // The result is in window coordinates, as the native window's events need; control has to lie
    // inside the window.
    return control->mapTo(window.get(), control->rect().center());
}
