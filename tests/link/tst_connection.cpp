#include "support/window_fixture.h"

#include "window/widgets/colours.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Going online and offline against the simulator: the lines on the wire, the version,
// the identity line and the look of the controls.
class tst_Connection : public QObject
{
    Q_OBJECT

private slots:
    void probeAnswered();
    void version_data();
    void version();
    void reopensClosedPort();
    void reopensLostPort();
    void droppedLineShownWhileIdle();
    void buttonGoesOffline();
    void buttonGoesOnline();
    void markupInSystemName();
};

namespace {

const QStringList SystemKeys{u"System=Studio A"_s, u"CommPort=2"_s, u"Output 1=Cam 1,1,1"_s,
                             u"Input 1=Desk,2,1"_s};

void verifyOnlineControls(frmVorn6Main &w, bool online)
{
    QCOMPARE(w.Online, online);
    QCOMPARE(w.cmdTest->isEnabled(), online);
    QCOMPARE(w.chkTest->isEnabled(), online);
    QCOMPARE(w.cmdRefresh->isEnabled(), online);
    QCOMPARE(w.Check1->isEnabled(), online);
    QCOMPARE(w.Check2->isEnabled(), online);
    QCOMPARE(w.cmdOnline->text(), online ? QStringLiteral("Online") : QStringLiteral("OFFLINE"));
    QCOMPARE(BackColour(w.cmdOnline), online ? Colours::Green : Colours::LightRed);
}

} // namespace

void tst_Connection::probeAnswered()
{
    WindowFixture h(SystemKeys);
    QVERIFY(h.readConfig());
    QVERIFY(h.port.open());
    h.w().GoOffline();
    QVERIFY(h.w().GoOnline());
    QCOMPARE(h.sim.receivedLines(), (QStringList{u"\\r\\n"_s, u"\\r"_s, u"VER\\r\\n"_s, u"\\r\\n"_s,
                                                 u"\\r\\n"_s, u"VER\\r\\n"_s, u"\\r\\n"_s, u"\\r\\n"_s}));
    verifyOnlineControls(h.w(), true);
    QVERIFY2(h.w().MainCPUVersion.startsWith(QLatin1String("MAIN")), qPrintable(h.w().MainCPUVersion));
    QCOMPARE(h.w().InfoString, h.w().MainCPUVersion + QLatin1String("   V 7. 4   Studio A   Com 2"));
    // Shown as plain text: blanks kept, the line break as a break.
    QCOMPARE(h.w().lblMainVersionInfo->toolTip(),
             u"<p style='white-space:pre'>MAIN V207 VORN SIX<br>   V 7. 4   Studio A   Com 2</p>"_s);
    QCOMPARE(
        h.w().lblVersionInfo->toolTip(),
        u"<p style='white-space:pre'>Version  7. 4. 2<br>Vorn Six configurator for tally routing systems</p>"_s);
    QCOMPARE(h.w().lblError->text(), QString());
    QVERIFY(h.dialogs.shown().isEmpty());
}

void tst_Connection::version_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("lines");

    QTest::newRow("line breaks stay") << "MAIN V7 B2"
                                      << "MAIN V7 B2\r\n"
                                      << 8;
    QTest::newRow("cut at the point") << "MAIN 3.1"
                                      << "MAIN 3" << 8;
    QTest::newRow("text before MAIN dropped") << "CPU MAIN 4"
                                              << "MAIN 4\r\n"
                                              << 8;
    QTest::newRow("no MAIN") << "CPU 4"
                             << "MAINV0" << 6;
    QTest::newRow("an escape sequence kept") << "MAIN\x1b[2J 5"
                                             << "MAIN\x1b[2J 5\r\n"
                                             << 8;
}

void tst_Connection::version()
{
    QFETCH(QString, answer);
    QFETCH(int, lines);
    WindowFixture h(SystemKeys, {u"--version"_s, answer});
    QVERIFY(h.readConfig());
    QVERIFY(h.port.open());
    QVERIFY(h.w().GoOnline());
    QTEST(h.w().MainCPUVersion, "version");
    QCOMPARE(h.sim.receivedLines().size(), lines);
    QVERIFY(h.w().Online);
}

// A port that was never opened (or was lost) is opened again by going online.
void tst_Connection::reopensClosedPort()
{
    WindowFixture h(SystemKeys);
    QVERIFY(h.readConfig());
    QVERIFY(!h.port.isOpen());
    QVERIFY(h.w().GoOnline());
    QVERIFY(h.port.isOpen());
    verifyOnlineControls(h.w(), true);
}

// The adapter went away and came back (the simulator hangs up on line 9 and serves a new
// device at the same path): going online by the button finds it again.
void tst_Connection::reopensLostPort()
{
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("vorn6-link"));
    WindowFixture h(SystemKeys,
                    {u"--link"_s, link, u"--hangup-after"_s, u"9"_s, u"--return-after"_s, u"200"_s},
                    ShortWaitTimes);
    QVERIFY(h.goOnline());
    h.w().SendCommand(QStringLiteral("VER"));
    QVERIFY(!h.port.isOpen());
    // The device is back once it can be opened again.
    SerialPort probe;
    probe.setAddress(DeviceAddress::localPath(link));
    QTRY_VERIFY(probe.open());
    probe.close();
    QTest::mouseClick(h.w().cmdOnline, Qt::LeftButton);
    verifyOnlineControls(h.w(), false);
    h.dialogs.answer(MsgAnswer::Ok);
    QTest::mouseClick(h.w().cmdOnline, Qt::LeftButton);
    QVERIFY(h.port.isOpen());
    verifyOnlineControls(h.w(), true);
    QVERIFY(h.w().MainCPUVersion.startsWith(QLatin1String("MAIN")));
}

// The simulator's pty goes away while the window waits for the operator: the button says so
// within a second, before any command is sent.
void tst_Connection::droppedLineShownWhileIdle()
{
    WindowFixture h(SystemKeys);
    QVERIFY(h.goOnline());
    QCOMPARE(h.w().cmdOnline->text(), QStringLiteral("Online"));
    const QString device = h.sim.devicePath();
    h.sim.kill();
    QTRY_COMPARE_WITH_TIMEOUT(h.w().cmdOnline->text(), QStringLiteral("LINK LOST"), 1000);
    QCOMPARE(BackColour(h.w().cmdOnline), Colours::Amber);
    QVERIFY2(h.w().cmdOnline->toolTip().contains(device + QLatin1String(" went away")),
             qPrintable(h.w().cmdOnline->toolTip()));
    QVERIFY(h.port.isLost());
    QVERIFY(h.w().Online);
    // No command was needed to see it.
    QCOMPARE(h.w().lblError->text(), QString());
}

void tst_Connection::buttonGoesOffline()
{
    WindowFixture h(SystemKeys);
    QVERIFY(h.goOnline());
    h.w().lblError->setText(QStringLiteral("MAIN V1"));
    QTest::mouseClick(h.w().cmdOnline, Qt::LeftButton);
    verifyOnlineControls(h.w(), false);
    QCOMPARE(h.w().lblError->text(), QString());
    QVERIFY(h.dialogs.shown().isEmpty());
    QCOMPARE(h.sim.linesSinceMark(), QStringList());
}

void tst_Connection::buttonGoesOnline()
{
    WindowFixture h(SystemKeys);
    QVERIFY(h.goOnline());
    h.w().GoOffline();
    h.w().List1->selectRow(0);
    const QString rowBefore = h.w().List1->rowText(0);
    h.dialogs.answer(MsgAnswer::Ok);
    QTest::mouseClick(h.w().cmdOnline, Qt::LeftButton);
    QCOMPARE(h.dialogs.shown().size(), 1);
    const MessageBoxRequest &box = h.dialogs.shown().first();
    QCOMPARE(box.text, QStringLiteral("You have chosen to go Online\r\n"
                                      "Mappings displayed may not agree with current Tally System Mappings"));
    QCOMPARE(box.title, QStringLiteral("Information!"));
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(box.icon, MsgIcon::None);
    verifyOnlineControls(h.w(), true);
    // The table is not read again: only the probe and the version go out.
    QCOMPARE(h.sim.linesSinceMark().size(), 8);
    QCOMPARE(h.w().List1->rowText(0), rowBefore);
}

void tst_Connection::markupInSystemName()
{
    WindowFixture h({u"System=<b>Studio</b> & Co"_s});
    QVERIFY(h.goOnline());
    QVERIFY(h.w().InfoString.contains(QLatin1String("<b>Studio</b> & Co")));
    QVERIFY(
        h.w().lblMainVersionInfo->toolTip().contains(QLatin1String("&lt;b&gt;Studio&lt;/b&gt; &amp; Co")));
}

QTEST_MAIN(tst_Connection)
#include "tst_connection.moc"
