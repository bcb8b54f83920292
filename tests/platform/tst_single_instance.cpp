/*
 * Checks how a second start of the program is turned away: several SingleInstance objects compete
 * for a lock in a fresh temporary directory, and the loser reads the holder from it. The message
 * shown on refusal is tested apart from any lock, from a holder with a made-up process id. For the
 * takeover of a stale lock, a real child process supplies the id and the lock file is written by
 * hand before claim() is called.
 */
#include "core/command_line/command_line.h"
#include "core/platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>

using namespace Qt::Literals::StringLiterals;

// One configurator per user: the lock, its holder, and what a refused window says.
class tst_SingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondInstanceRefused();
    void refusalNamesTheHolder_data();
    void refusalNamesTheHolder();
    void staleLockIsTakenOver_data();
    void staleLockIsTakenOver();
};

void tst_SingleInstance::secondInstanceRefused()
{
    // Declared before the instances, so the directory is removed after they are destroyed.
    QTemporaryDir locks;
    SingleInstance running(locks.path());
    QVERIFY(running.claim());
    SingleInstance second(locks.path());
    QVERIFY(!second.claim());
    // Both instances live in the test process, so the holder's pid is the test's own.
    QCOMPARE(second.holder().pid, QCoreApplication::applicationPid());
    // The refused start leaves the lock with the running instance: a third is refused too.
    SingleInstance third(locks.path());
    QVERIFY(!third.claim());
}

void tst_SingleInstance::refusalNamesTheHolder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("text");
    QTest::newRow("a window") << QStringList{u"/usr/bin/vorn6"_s}
                              << u"An instance of Vorn Six is already running"_s;
    QTest::newRow("a job") << QStringList{u"vorn6"_s, u"backup"_s, u"a.vn6"_s}
                           << u"An instance of Vorn Six is already running"_s;
    QTest::newRow("nothing known") << QStringList{} << u"An instance of Vorn Six is already running"_s;
    // "serve" is recognised behind an option and its value; the 4321 in the text is the pid that
    // refusalNamesTheHolder() passes in.
    QTest::newRow("the server") << QStringList{u"/usr/bin/vorn6"_s, u"--config"_s, u"/etc/Vorn6.ini"_s,
                                               u"serve"_s}
                                << u"The Vorn Six router server (vorn6 serve, process 4321) holds the serial "
                                   "line: stop it before the window is started"_s;
}

void tst_SingleInstance::refusalNamesTheHolder()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, text);
    const MessageBoxRequest box = SecondInstanceBox({4321, arguments});
    QCOMPARE(box.text, text);
    QCOMPARE(box.title, u"Application Error"_s);
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(box.defaultButton, MsgAnswer::Ok);
    QCOMPARE(box.icon, MsgIcon::None);
}

// A lock names its owner's process: one that has ended (a crash) no longer counts, one
// that runs does.
void tst_SingleInstance::staleLockIsTakenOver_data()
{
    QTest::addColumn<bool>("ownerRuns");
    QTest::addColumn<bool>("takenOver");
    QTest::newRow("owner ended") << false << true;
    QTest::newRow("owner runs") << true << false;
}

void tst_SingleInstance::staleLockIsTakenOver()
{
    QFETCH(bool, ownerRuns);
    QFETCH(bool, takenOver);
    QTemporaryDir locks;
    QProcess owner;
    owner.start(QStringLiteral("sleep"), {ownerRuns ? QStringLiteral("60") : QStringLiteral("0")});
    QVERIFY(owner.waitForStarted(5000));
    // Has to be read before the wait below, as QProcess reports 0 once the process has ended.
    const qint64 ownerPid = owner.processId();
    QVERIFY(ownerPid > 0);
    if (!ownerRuns) {
        QVERIFY(owner.waitForFinished(5000));
        // Signal 0 delivers nothing and only asks whether the pid exists. The wait above matters:
        // an ended child that nobody has waited for would still be found.
        QVERIFY(::kill(pid_t(ownerPid), 0) == -1 && errno == ESRCH);
    }
    const QString lockPath = QDir(locks.path()).filePath(QStringLiteral("vorn-six.lock"));
    QFile lock(lockPath);
    QVERIFY(lock.open(QIODevice::WriteOnly));
    // Pid, program and host name, one per line. The host is this machine, since a pid means
    // nothing on another one.
    lock.write(QByteArray::number(ownerPid) + "\nsleep\n" + QSysInfo::machineHostName().toUtf8() + '\n');
    // Closing flushes the buffered text, so claim() finds the whole lock.
    lock.close();

    SingleInstance next(locks.path());
    QCOMPARE(next.claim(), takenOver);
    QFile after(lockPath);
    QVERIFY(after.open(QIODevice::ReadOnly));
    const qint64 named = after.readLine().trimmed().toLongLong();
    // A takeover rewrites the first line with this process's pid; a refusal must leave the owner's
    // pid there.
    QCOMPARE(named, takenOver ? QCoreApplication::applicationPid() : ownerPid);
    // Ends the "sleep 60" of the running case instead of leaving it behind.
    owner.kill();
    owner.waitForFinished(5000);
}

QTEST_GUILESS_MAIN(tst_SingleInstance)
#include "tst_single_instance.moc"
