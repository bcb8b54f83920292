#include "support/window_fixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The main window's load: the configuration, the port, going online, and every message
// on the way.
class tst_StartUp : public QObject
{
    Q_OBJECT

private slots:
    void fileMissing_data();
    void fileMissing();
    void configElsewhere_data();
    void configElsewhere();
    void missingConfigOption();
    void unreadableConfig_data();
    void unreadableConfig();
    void limitPassed_data();
    void limitPassed();
    void malformedAddress();
    void unusableUnitsNamedOnce();
    void guessedEntriesNamedOnce();
    void deviceAnswers();
    void portHeldElsewhere();
    void portNumberOnly();
    void noAnswer();
};

namespace {

const QStringList StudioKeys{u"System=Studio A"_s,    u"CommPort=3"_s,       u"Output 1=Cam 1,1,1"_s,
                             u"Output 2=Cam 2,1,2"_s, u"Input 1=Desk,2,1"_s, u"Input 2=Mixer,2,2"_s};

void verifyBox(const MessageBoxRequest &box, const QString &text, const QString &title, MsgButtons buttons,
               MsgIcon icon)
{
    QCOMPARE(box.text, text);
    QCOMPARE(box.title, title);
    QCOMPARE(box.buttons, buttons);
    QCOMPARE(box.icon, icon);
}

// The example an installed program brings: share/doc/vorn6/examples beside its bin folder.
QString exampleBeside(const QString &programDir)
{
    return QDir::cleanPath(programDir + u"/../share/doc/vorn6/examples/Vorn6.ini"_s);
}

QStringList numbered(const QString &word, int count)
{
    QStringList keys;
    for (int k = 1; k <= count; ++k) {
        keys.append(word + u' ' + QString::number(k) + QLatin1String("=N,1,") + QString::number(k));
    }
    return keys;
}

} // namespace

void tst_StartUp::fileMissing_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<MsgAnswer>("answer");

    QTest::newRow("no file, OK") << QStringList{} << MsgAnswer::Ok;
    QTest::newRow("no file, Cancel") << QStringList{} << MsgAnswer::Cancel;
    QTest::newRow("empty System, OK")
        << QStringList{u"[VornSix]"_s, u"System="_s, u"Output 1=A,1,1"_s} << MsgAnswer::Ok;
    QTest::newRow("empty System, Cancel") << QStringList{u"[VornSix]"_s, u"System="_s} << MsgAnswer::Cancel;
}

void tst_StartUp::fileMissing()
{
    QFETCH(QStringList, lines);
    QFETCH(MsgAnswer, answer);
    WindowFixture h({});
    if (lines.isEmpty()) {
        QVERIFY(QFile::remove(h.dir.filePath(QStringLiteral("Vorn6.ini"))));
    } else {
        h.writeIni(lines);
    }
    h.dialogs.answer(answer);
    QVERIFY(!h.w().StartUp());
    QCOMPARE(h.dialogs.shown().size(), 1);
    const QString programIni = h.dir.filePath(QStringLiteral("Vorn6.ini"));
    const QString places = lines.isEmpty()
                               ? programIni + QLatin1String(" (not found), ") +
                                     h.dir.filePath(QStringLiteral("home/.config/vorn6/Vorn6.ini")) +
                                     QLatin1String(" (not found), ") +
                                     h.dir.filePath(QStringLiteral("xdg/vorn6/Vorn6.ini")) +
                                     QLatin1String(" (not found)")
                               : programIni + QLatin1String(" (no System name in it)");
    verifyBox(h.dialogs.shown().first(),
              QStringLiteral(
                  "Cannot locate Vorn6.ini file in program directory\r\nPlease aquire a Vorn6.ini file for "
                  "this tally system and copy it into the program directory\r\nLooked in: ") +
                  places + QLatin1String(". Example: ") + exampleBeside(h.dir.path()),
              QStringLiteral("File Missing"), MsgButtons::OkCancel, MsgIcon::None);
    QVERIFY(!h.port.isOpen());
    QVERIFY(!h.w().isVisible());
    QCOMPARE(h.sim.receivedLines(), QStringList());
}

void tst_StartUp::configElsewhere_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("option");
    QTest::addColumn<QString>("commDevice");
    QTest::addColumn<bool>("deviceOption");

    // commDevice "link": a link to the simulator beside the file; "" names none.
    QTest::newRow("home configuration, device beside it")
        << u"home/.config/vorn6/Vorn6.ini"_s << false << u"link"_s << false;
    QTest::newRow("system configuration, device beside it")
        << u"xdg/vorn6/Vorn6.ini"_s << false << u"link"_s << false;
    QTest::newRow("--config, device beside it") << u"elsewhere/studio.ini"_s << true << u"link"_s << false;
    QTest::newRow("--device over a missing CommDevice")
        << u"home/.config/vorn6/Vorn6.ini"_s << false << u"/nonexistent/tty"_s << true;
    QTest::newRow("--device over CommPort alone") << u"elsewhere/studio.ini"_s << true << u""_s << true;
}

// Only the one file found: a relative CommDevice is beside it, --device wins over both keys.
void tst_StartUp::configElsewhere()
{
    QFETCH(QString, file);
    QFETCH(bool, option);
    QFETCH(QString, commDevice);
    QFETCH(bool, deviceOption);
    WindowFixture h({});
    QVERIFY(QFile::remove(h.dir.filePath(QStringLiteral("Vorn6.ini"))));
    const QString path = h.dir.filePath(file);
    const QDir fileDir = QFileInfo(path).absoluteDir();
    QVERIFY(QDir().mkpath(fileDir.path()));
    if (commDevice == QLatin1String("link")) {
        QVERIFY(QFile::link(h.sim.devicePath(), fileDir.filePath(QStringLiteral("link"))));
    }
    QFile ini(path);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[VornSix]\r\nSystem=Studio B\r\nCommPort=9\r\nOutput 1=Cam 1,1,1\r\n");
    if (!commDevice.isEmpty()) {
        ini.write("CommDevice=" + commDevice.toUtf8() + "\r\n");
    }
    ini.close();
    h.port.setAddress(std::nullopt);
    h.window = std::make_unique<frmVorn6Main>(
        h.platform(option ? path : QString(), deviceOption ? h.sim.devicePath() : QString()));

    QVERIFY(h.w().StartUp());
    QCOMPARE(h.dialogs.shown().size(), 0);
    QCOMPARE(h.w().SystemName, QStringLiteral("Studio B"));
    QCOMPARE(int(h.w().VornSixCommport), 9);
    QVERIFY(h.w().Online);
    QVERIFY(h.sim.receivedLines().contains(QStringLiteral("VER\\r\\n")));
}

// A file named on the command line that is not there: "File Missing" names it alone,
// and the program directory's file is not read in its place.
void tst_StartUp::missingConfigOption()
{
    WindowFixture h(StudioKeys);
    const QString named = h.dir.filePath(QStringLiteral("typo.ini"));
    h.window = std::make_unique<frmVorn6Main>(h.platform(named));
    h.dialogs.answer(MsgAnswer::Ok);
    QVERIFY(!h.w().StartUp());
    QCOMPARE(h.dialogs.shown().size(), 1);
    const MessageBoxRequest &box = h.dialogs.shown().first();
    QCOMPARE(box.title, QStringLiteral("File Missing"));
    QVERIFY2(box.text.endsWith(QLatin1String("\r\nLooked in: ") + named +
                               QLatin1String(" (not found). Example: ") + exampleBeside(h.dir.path())),
             qPrintable(box.text));
    QCOMPARE(h.w().SystemName, QString());
    QVERIFY(!h.port.isOpen());
}

void tst_StartUp::unreadableConfig_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("--config names a folder") << true;
    QTest::newRow("--config names a file nobody may read") << false;
}

// A file that is there but cannot be read is named with the reason, not as missing and not
// as a file without a system name.
void tst_StartUp::unreadableConfig()
{
    QFETCH(bool, folder);
    WindowFixture h(StudioKeys);
    QString named = h.dir.filePath(QStringLiteral("Vorn6.ini"));
    if (folder) {
        named = h.dir.filePath(QStringLiteral("configs"));
        QVERIFY(QDir().mkpath(named));
    } else {
        QVERIFY(QFile::setPermissions(named, QFileDevice::Permissions()));
        QFile probe(named);
        if (probe.open(QIODevice::ReadOnly)) {
            QSKIP("this user reads files of mode 000 (root)");
        }
    }
    h.window = std::make_unique<frmVorn6Main>(h.platform(named));
    h.dialogs.answer(MsgAnswer::Ok);
    QVERIFY(!h.w().StartUp());
    QCOMPARE(h.dialogs.shown().size(), 1);
    const MessageBoxRequest &box = h.dialogs.shown().first();
    QCOMPARE(box.title, QStringLiteral("File Missing"));
    const QString why = folder ? u"a folder, not a file"_s : u"cannot be read: Permission denied"_s;
    QVERIFY2(box.text.endsWith(u"\r\nLooked in: "_s + named + u" ("_s + why + u"). Example: "_s +
                               exampleBeside(h.dir.path())),
             qPrintable(box.text));
    QVERIFY(!h.port.isOpen());
}

void tst_StartUp::limitPassed_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("what");

    QTest::newRow("1000 outputs") << QStringList{u"System=S"_s} + numbered(QStringLiteral("Output"), 1000)
                                  << "more than 999 tally outputs";
    QTest::newRow("1000 inputs") << QStringList{u"System=S"_s} + numbered(QStringLiteral("Input"), 1000)
                                 << "more than 999 tally inputs";
}

// Beyond the tables' size the file is refused with the limit named, not cut short.
// A CommDevice that is no address stops the start with the key and the value named;
// nothing reaches the device the harness set up.
void tst_StartUp::malformedAddress()
{
    WindowFixture h({});
    h.writeIni(
        {u"[VornSix]"_s, u"System=Studio A"_s, u"CommDevice=tcp://studio-cpu"_s, u"Output 1=Cam 1,1,1"_s});
    h.dialogs.answer(MsgAnswer::Ok);
    QVERIFY(!h.w().StartUp());
    QCOMPARE(h.dialogs.shown().size(), 1);
    verifyBox(
        h.dialogs.shown().first(),
        QStringLiteral("The CommDevice value \"tcp://studio-cpu\" in the Vorn6.ini file is not a device "
                       "address: the port number is missing\r\nPlease correct the file and start again"),
        QStringLiteral("Configuration Error"), MsgButtons::Ok, MsgIcon::None);
    QVERIFY(!h.port.isOpen());
    QCOMPARE(h.sim.receivedLines(), QStringList());
}

// Entries of EnabledUnits that cannot be used are named in one box before the program goes
// online, and start-up goes on with the units that can.
void tst_StartUp::unusableUnitsNamedOnce()
{
    WindowFixture h(StudioKeys + QStringList{u"EnabledUnits=1, 2,x,3;4,,1 99999"_s});
    h.dialogs.answer(MsgAnswer::Ok);
    QVERIFY(h.w().StartUp());
    QCOMPARE(h.dialogs.shown().size(), 1);
    verifyBox(h.dialogs.shown().first(),
              u"Entries of EnabledUnits in the Vorn6.ini file were skipped:\r\n"
              "- not a unit number from 1 to 50: \"x\", \"99999\"\r\n- listed more than once: \"1\"\r\n"
              "Units enabled: 1, 2, 3, 4."_s,
              u"Configuration Warning"_s, MsgButtons::Ok, MsgIcon::Information);
    QVERIFY(h.w().Online);
    QCOMPARE(int(h.w().EnabledUnitCount), 4);

    // A valid list says nothing.
    WindowFixture valid(StudioKeys + QStringList{u"EnabledUnits=1;2 3"_s});
    QVERIFY(valid.w().StartUp());
    QCOMPARE(valid.dialogs.shown().size(), 0);
    QCOMPARE(int(valid.w().EnabledUnitCount), 3);
}

// Numbered entries read with a guess are named once each, in the box that names the
// EnabledUnits entries, and start-up goes on with the rows as they were read.
void tst_StartUp::guessedEntriesNamedOnce()
{
    WindowFixture h({u"System=Studio A"_s, u"EnabledUnits=1,x"_s, u"Output 1=A,1"_s, u"Output 2=Cam 2,1,2"_s,
                     u"Output 3=Again,1,2"_s, u"Output 4=D,-1,0"_s, u"Input 1=\"Quoted, name\",1,1"_s});
    h.dialogs.answer(MsgAnswer::Ok);
    QVERIFY(h.w().StartUp());
    QCOMPARE(h.dialogs.shown().size(), 1);
    verifyBox(
        h.dialogs.shown().first(),
        u"Entries of EnabledUnits in the Vorn6.ini file were skipped:\r\n"
        "- not a unit number from 1 to 50: \"x\"\r\nUnits enabled: 1.\r\n\r\n"
        "Entries of the Vorn6.ini file that could not be read as written:\r\n"
        "- Output 1 \"A,1\": fewer than three fields (name,unit,channel): read as a row without a name "
        "at 0:0\r\n"
        "- Output 3 \"Again,1,2\": the same unit and channel (1:2) as Output 2, the one used for them\r\n"
        "- Output 4 \"D,-1,0\": the unit and the channel are not a whole number from 1 to 999: read as "
        "-1:0\r\n"
        "- Input 1 \"\"Quoted, name\",1,1\": the name opens a quote and holds a comma, and a name cannot "
        "hold a comma: read as the name \"\"Quoted\" at 0:1"_s,
        u"Configuration Warning"_s, MsgButtons::Ok, MsgIcon::Information);
    QVERIFY(h.w().Online);
    QCOMPARE(int(h.w().OutputCount), 4);
    QCOMPARE(h.w().InNames.value(1), u"\"Quoted"_s);
}

void tst_StartUp::limitPassed()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, what);
    WindowFixture h(keys);
    h.dialogs.answer(MsgAnswer::Ok);
    QVERIFY(!h.w().StartUp());
    QCOMPARE(h.dialogs.shown().size(), 1);
    const MessageBoxRequest &box = h.dialogs.shown().first();
    QVERIFY2(box.text.contains(what), qPrintable(box.text));
    QCOMPARE(box.title, QStringLiteral("Configuration Error"));
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(h.w().List1->rowCount(), 0);
    QCOMPARE(h.w().SystemName, QString());
    QVERIFY(!h.port.isOpen());
    QCOMPARE(h.sim.receivedLines(), QStringList());
}

// With the program's own pause before the table read.
void tst_StartUp::deviceAnswers()
{
    WindowFixture h(StudioKeys, {}, ProductWaitTimes());
    frmVorn6Main &w = h.w();
    w.MapStrings = 7;
    w.DownloadActive = true;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(w.StartUp());
    // The probe's 100 ms pause, then 400 ms before the first entry.
    QVERIFY2(timer.elapsed() >= 500, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(h.dialogs.shown().isEmpty());
    // The operator sees the main window and nothing else.
    QWidgetList shown;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            shown.append(window);
        }
    }
    QCOMPARE(shown, QWidgetList{&w});
    QVERIFY(w.Online);
    QVERIFY(w.MainCPUVersion.startsWith(QLatin1String("MAIN")));
    QCOMPARE(w.lblError->text(), w.MainCPUVersion.trimmed());
    QCOMPARE(w.lblFileName->text(), QString());
    QVERIFY(!w.DownloadActive);
    QCOMPARE(w.List1->selectedRow(), 0);
    QCOMPARE(w.list2->selectedRow(), 0);
    QCOMPARE(w.list3->selectedRow(), 0);
    QCOMPARE(w.list2->height(), 274);
    QVERIFY(!w.list3->isVisible());
    QCOMPARE(w.cmdOnline->text(), QStringLiteral("Online"));
    // The probe and the version come first, in this order.
    const QStringList lines = h.sim.receivedLines();
    QCOMPARE(lines.mid(0, 8), (QStringList{u"\\r\\n"_s, u"\\r"_s, u"VER\\r\\n"_s, u"\\r\\n"_s, u"\\r\\n"_s,
                                           u"VER\\r\\n"_s, u"\\r\\n"_s, u"\\r\\n"_s}));
    // Then the whole table is read.
    QVERIFY2(lines.mid(8).contains(QStringLiteral("RawMap 1\\r\\n")), qPrintable(lines.join(u' ')));
    // The window is cut to its outline.
    QVERIFY(w.mask().contains(QPoint(300, 300)));
    QVERIFY(!w.mask().contains(QPoint(20, 300)));
    QVERIFY(!w.mask().contains(QPoint(600, 300)));
    QTRY_VERIFY(w.List1->hasFocus());
}

// Another program holds the port: "Port Conflict" with the port after one blank and the
// device path, then offline, and the retry question still follows.
void tst_StartUp::portHeldElsewhere()
{
    WindowFixture h(StudioKeys);
    SerialPort other;
    other.setAddress(ParseDeviceAddress(h.sim.devicePath(), {}).address);
    QVERIFY(other.open());
    h.dialogs.answer(MsgAnswer::Ok);
    h.dialogs.answer(MsgAnswer::No);
    h.dialogs.answer(MsgAnswer::Ok);
    QVERIFY(h.w().StartUp());
    const QList<MessageBoxRequest> &shown = h.dialogs.shown();
    QCOMPARE(shown.size(), 3);
    // The holder is found from its lock: here this very process, through the other port.
    verifyBox(
        shown[0],
        QStringLiteral("The Serial Com port 3 (") + h.sim.devicePath() +
            QLatin1String(")\rIs not available\rPlease correct and try again\r") + h.sim.devicePath() +
            QStringLiteral(" is in use by tst_start_up (process %1)").arg(QCoreApplication::applicationPid()),
        QStringLiteral("Port Conflict"), MsgButtons::Ok, MsgIcon::Information);
    verifyBox(shown[1], QStringLiteral("No Communications to Tally system\r\nDo you want to retry?"),
              QStringLiteral("Communication Error"), MsgButtons::YesNo, MsgIcon::None);
    verifyBox(shown[2], QStringLiteral("Going To Offline Mode"), QStringLiteral("Communication Error"),
              MsgButtons::Ok, MsgIcon::None);
    QVERIFY(!h.w().Online);
    QCOMPARE(h.w().cmdOnline->text(), QStringLiteral("OFFLINE"));
    QCOMPARE(h.sim.receivedLines(), QStringList());
}

// CommPort alone: the box names the device the number stands for, and that it is missing.
void tst_StartUp::portNumberOnly()
{
    if (QFileInfo::exists(u"/dev/ttyS1"_s)) {
        QSKIP("this machine has a /dev/ttyS1");
    }
    WindowFixture h({});
    h.writeIni({u"[VornSix]"_s, u"System=Studio A"_s, u"CommPort=2"_s, u"Output 1=Cam 1,1,1"_s});
    h.dialogs.answer(MsgAnswer::Ok);
    h.dialogs.answer(MsgAnswer::No);
    h.dialogs.answer(MsgAnswer::Ok);
    QVERIFY(h.w().StartUp());
    QCOMPARE(h.dialogs.shown().size(), 3);
    verifyBox(h.dialogs.shown().first(),
              u"The Serial Com port 2 (/dev/ttyS1)\rIs not available\rPlease correct and try again\r"
              "/dev/ttyS1 does not exist: /dev/serial/by-id lists the serial adapters plugged in"_s,
              u"Port Conflict"_s, MsgButtons::Ok, MsgIcon::Information);
    QVERIFY(!h.w().Online);
}

// With the program's own time-out: the probe's two commands wait 2 s each.
void tst_StartUp::noAnswer()
{
    WindowFixture h(StudioKeys, {u"--silent"_s}, ProductWaitTimes());
    h.dialogs.answer(MsgAnswer::No);
    h.dialogs.answer(MsgAnswer::Ok);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(h.w().StartUp());
    QVERIFY2(timer.elapsed() >= 2 * 2000 - 10, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(h.dialogs.shown().size(), 2);
    frmVorn6Main &w = h.w();
    QVERIFY(!w.Online);
    QCOMPARE(w.lblError->text(), QString());
    QCOMPARE(w.MainCPUVersion, QString());
    QCOMPARE(w.InfoString, QStringLiteral("   V 7. 4   Studio A   Com 3"));
    QCOMPARE(int(w.MapStrings), 0);
    QCOMPARE(w.cmdOnline->text(), QStringLiteral("OFFLINE"));
    // Only the probe went out: the table is not read offline.
    QCOMPARE(h.sim.receivedLines(), (QStringList{u"\\r\\n"_s, u"\\r"_s, u"VER\\r\\n"_s}));
}

QTEST_MAIN(tst_StartUp)
#include "tst_start_up.moc"
