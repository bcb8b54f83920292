#include "support/window_fixture.h"

#include "app/form1.h"
#include "platform/single_instance.h"

#include <QProcess>
#include <QSysInfo>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The hidden start-up window and the single-instance rule.
class tst_Form1 : public QObject
{
    Q_OBJECT

private slots:
    void opensMainWindow();
    void secondInstanceRefused();
    void staleLockIsTakenOver();
    void refusedConfigurationEnds();
};

void tst_Form1::opensMainWindow()
{
    WindowFixture h({u"System=S"_s, u"Output 1=A,1,1"_s});
    QTemporaryDir locks;
    Form1 form1(h.platform(), locks.path());
    QVERIFY(form1.Form_Load());
    QCOMPARE(form1.windowTitle(), QStringLiteral("Form1"));
    QVERIFY(!form1.isVisible());
    QVERIFY(form1.mainWindow());
    QCOMPARE(form1.mainWindow()->windowTitle(), QStringLiteral("Vorn Six"));
    QVERIFY(form1.mainWindow()->isVisible());
    QVERIFY(form1.mainWindow()->Online);
}

void tst_Form1::secondInstanceRefused()
{
    WindowFixture h({u"System=S"_s});
    QTemporaryDir locks;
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
    // The running instance keeps its claim.
    QVERIFY(running.claim());
}

// A crashed instance left its lock behind: its process is gone, so the lock no longer counts.
void tst_Form1::staleLockIsTakenOver()
{
    QTemporaryDir locks;
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    QVERIFY(gone.waitForFinished(5000));
    const qint64 deadPid = gone.processId() > 0 ? gone.processId() : 999999;
    QFile lock(QDir(locks.path()).filePath(QStringLiteral("vorn-six.lock")));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(deadPid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n' +
               QSysInfo::machineHostName().toUtf8() + '\n');
    lock.close();
    SingleInstance next(locks.path());
    QVERIFY(next.claim());
}

void tst_Form1::refusedConfigurationEnds()
{
    WindowFixture h({});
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
