/*
 * Runs the start-up form's Form_Load against a simulated device, scripted message boxes and a
 * temporary lock directory. Answers are queued before Form_Load; afterwards its result, the boxes
 * shown, the port and the lines the simulator received are compared. Lock holders and challengers
 * meet through one directory path, and each test makes its own, so a lock left by one test cannot
 * refuse another.
 */
#include "support/window_fixture.h"

#include "core/platform/single_instance.h"
#include "window/app/form1.h"

#include <QApplication>
#include <QProcess>
#include <QSysInfo>
#include <QTest>

#include <cerrno>
#include <csignal>

using namespace Qt::Literals::StringLiterals;

// The hidden start-up window and the single-instance rule.
class tst_Form1 : public QObject
{
    Q_OBJECT

private slots:
    void opensMainWindow();
    void secondInstanceRefused();
    void staleLockIsTakenOver_data();
    void staleLockIsTakenOver();
    void refusedConfigurationEnds();
};

void tst_Form1::opensMainWindow()
{
    WindowFixture h({u"System=S"_s, u"Output 1=A,1,1"_s});
    QTemporaryDir locks;
    Form1 form1(h.platform(), locks.path());
    QVERIFY(form1.Form_Load());
    QVERIFY(form1.mainWindow());
    // The operator sees the main window and nothing else.
    QWidgetList shown;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible()) {
            shown.append(window);
        }
    }
    // Comparing whole lists fails on an extra visible window as well as on a missing main window.
    QCOMPARE(shown, QWidgetList{form1.mainWindow()});
    QCOMPARE(form1.mainWindow()->windowTitle(), QStringLiteral("Vorn Six"));
    QVERIFY(form1.mainWindow()->isVisible());
    QVERIFY(form1.mainWindow()->Online);
}

void tst_Form1::secondInstanceRefused()
{
    WindowFixture h({u"System=S"_s});
    QTemporaryDir locks;
    // Lives to the end of the test, so its lock is still held during Form_Load and the third
    // claim.
    SingleInstance running(locks.path());
    QVERIFY(running.claim());
    h.dialogs.answer(MsgAnswer::Ok);
    Form1 second(h.platform(), locks.path());
    QVERIFY(!second.Form_Load());
    QCOMPARE(h.dialogs.shown().size(), 1);
    const MessageBoxRequest &box = h.dialogs.shown().first();
    QCOMPARE(box.text, QStringLiteral("An instance of Vorn Six is already running"));
    QCOMPARE(box.title, QStringLiteral("Application Error"));
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(box.icon, MsgIcon::None);
    QVERIFY(!second.mainWindow());
    QVERIFY(!h.port.isOpen());
    QCOMPARE(h.sim.receivedLines(), QStringList());
    // The running instance keeps the lock: a third start is refused as well.
    SingleInstance third(locks.path());
    QVERIFY(!third.claim());
}

// A lock names its owner's process: one that has ended (a crash) no longer counts, one
// that runs does.
void tst_Form1::staleLockIsTakenOver_data()
{
    QTest::addColumn<bool>("ownerRuns");
    QTest::addColumn<bool>("takenOver");
    QTest::newRow("owner ended") << false << true;
    QTest::newRow("owner runs") << true << false;
}

void tst_Form1::staleLockIsTakenOver()
{
    QFETCH(bool, ownerRuns);
    QFETCH(bool, takenOver);
    QTemporaryDir locks;
    QProcess owner;
    owner.start(QStringLiteral("sleep"), {ownerRuns ? QStringLiteral("60") : QStringLiteral("0")});
    QVERIFY(owner.waitForStarted(5000));
    // Read before waitForFinished, because QProcess reports 0 once it has seen the process end.
    const qint64 ownerPid = owner.processId();
    QVERIFY(ownerPid > 0);
    if (!ownerRuns) {
        QVERIFY(owner.waitForFinished(5000));
        // Signal 0 delivers nothing and only asks whether the process exists. The wait above has
        // reaped the child; an unreaped one would still be found, and ESRCH would not come.
        QVERIFY(::kill(pid_t(ownerPid), 0) == -1 && errno == ESRCH);
    }
    const QString lockPath = QDir(locks.path()).filePath(QStringLiteral("vorn-six.lock"));
    QFile lock(lockPath);
    QVERIFY(lock.open(QIODevice::WriteOnly));
    // Pid, program name and host name, one per line, e.g. "4321", "sleep" and this host: they
    // match the process really started.
    lock.write(QByteArray::number(ownerPid) + "\nsleep\n" + QSysInfo::machineHostName().toUtf8() + '\n');
    lock.close();

    SingleInstance next(locks.path());
    QCOMPARE(next.claim(), takenOver);
    QFile after(lockPath);
    QVERIFY(after.open(QIODevice::ReadOnly));
    // Text that is no number gives 0, which equals neither pid compared below.
    const qint64 named = after.readLine().trimmed().toLongLong();
    QCOMPARE(named, takenOver ? QCoreApplication::applicationPid() : ownerPid);
    owner.kill();
    owner.waitForFinished(5000);
}

void tst_Form1::refusedConfigurationEnds()
{
    WindowFixture h({});
    // The file exists, but its empty System still leads to the "File Missing" box.
    h.writeIni({u"[VornSix]"_s, u"System="_s});
    QTemporaryDir locks;
    h.dialogs.answer(MsgAnswer::Cancel);
    Form1 form1(h.platform(), locks.path());
    QVERIFY(!form1.Form_Load());
    QCOMPARE(h.dialogs.shown().size(), 1);
    QCOMPARE(h.dialogs.shown().first().title, QStringLiteral("File Missing"));
}

QTEST_MAIN(tst_Form1)
#include "tst_form1.moc"
