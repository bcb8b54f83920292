#include "core/platform/port_failure.h"
#include "core/platform/serial_port.h"
#include "support/sim_process.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

// The line that says why a serial device did not open, each case on a real pty.
class tst_PortFailure : public QObject
{
    Q_OBJECT

private slots:
    void missing_data();
    void missing();
    void permissionDenied_data();
    void permissionDenied();
    void heldByLock();
    void heldByOtherProgram();
    void plantedAtLockPath_data();
    void plantedAtLockPath();
};

namespace {

constexpr uid_t Nobody = 65534;

// Root opens every device: root runs the check with the real and effective ids of
// "nobody", keeping root as the saved id to come back to.
class Unprivileged
{
public:
    Unprivileged()
    {
        if (!m_wasRoot) {
            return;
        }
        m_groups.resize(getgroups(0, nullptr));
        m_groups.resize(getgroups(int(m_groups.size()), m_groups.data()));
        // Each step may fail where the right to change ids is withheld: ok() tells.
        if (setgroups(0, nullptr) == 0 && setresgid(Nobody, Nobody, 0) == 0) {
            [[maybe_unused]] const int uid = setresuid(Nobody, Nobody, 0);
        }
    }
    ~Unprivileged()
    {
        if (m_wasRoot && setresuid(0, 0, 0) == 0) {
            [[maybe_unused]] const int gid = setresgid(0, 0, 0);
            [[maybe_unused]] const int groups = setgroups(m_groups.size(), m_groups.data());
        }
    }
    Unprivileged(const Unprivileged &) = delete;
    Unprivileged &operator=(const Unprivileged &) = delete;

    [[nodiscard]] bool ok() const { return geteuid() != 0; }

private:
    const bool m_wasRoot = geteuid() == 0;
    std::vector<gid_t> m_groups;
};

QString openFailure(const QString &path)
{
    SerialPort port;
    port.setAddress(DeviceAddress::localPath(path));
    if (port.open()) {
        return u"opened"_s;
    }
    return port.failureReason();
}

} // namespace

void tst_PortFailure::missing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("danglingLink");

    QTest::newRow("no such device") << u"ttyUSB9"_s << false;
    QTest::newRow("by-id link of an adapter not plugged in") << u"usb-FTDI_FT232R-if00-port0"_s << true;
}

void tst_PortFailure::missing()
{
    QFETCH(QString, name);
    QFETCH(bool, danglingLink);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (danglingLink) {
        QVERIFY(QFile::link(dir.filePath(u"gone"_s), path));
    }
    QCOMPARE(openFailure(path),
             path + u" does not exist: /dev/serial/by-id lists the serial adapters plugged in"_s);
}

void tst_PortFailure::permissionDenied_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("groupMayOpen");

    QTest::newRow("group may read and write") << 0060 << true;
    QTest::newRow("owner only") << 0600 << false;
}

// The device belongs to root or its group; the user opening it is in neither.
void tst_PortFailure::permissionDenied()
{
    QFETCH(int, mode);
    QFETCH(bool, groupMayOpen);
    SimProcess sim;
    const QString path = sim.devicePath();
    const bool root = geteuid() == 0;
    // Run as a user, the pty is the user's own: only the group bits are left to it.
    QVERIFY(chmod(QFile::encodeName(path).constData(), mode_t(root ? mode : mode & 0070)) == 0);
    const QFileInfo device(path);
    const QString group = device.group();
    QString reason;
    {
        Unprivileged user;
        if (!user.ok()) {
            QSKIP("run as root without the right to take the ids of nobody");
        }
        reason = openFailure(path);
    }
    if (groupMayOpen) {
        QCOMPARE(reason,
                 u"No permission to open %1 (group %2): add your user to the group %2 and log in again"_s.arg(
                     path, group));
    } else if (root) {
        QCOMPARE(
            reason,
            u"No permission to open %1 (owner %2, group %3, mode 0600): only its owner may open it"_s.arg(
                path, device.owner(), group));
    } else {
        QSKIP("only root can give a pty an owner other than the user running the test");
    }
}

// A Qt program holds the device: its lock file names the process.
void tst_PortFailure::heldByLock()
{
    SimProcess sim;
    SerialPort holder;
    holder.setAddress(DeviceAddress::localPath(sim.devicePath()));
    QVERIFY(holder.open());
    QCOMPARE(openFailure(sim.devicePath()),
             sim.devicePath() + u" is in use by tst_port_failure (process %1)"_s.arg(getpid()));
    const QList<PortHolder> found = FindPortHolders(sim.devicePath());
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().pid, qint64(getpid()));
}

// Another program holds the device in exclusive mode without a lock file: the processes
// with the device open are looked at.
void tst_PortFailure::heldByOtherProgram()
{
    // Debian's own, which every user may run.
    const QString python = QStandardPaths::findExecutable(u"python3"_s, {u"/usr/bin"_s});
    if (python.isEmpty()) {
        QSKIP("python3 is not installed (scripts/install-deps.sh installs it)");
    }
    SimProcess sim;
    const QString path = sim.devicePath();
    const bool root = geteuid() == 0;
    if (root) {
        QVERIFY(chmod(QFile::encodeName(path).constData(), 0666) == 0);
    }
    QProcess other;
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Root starts it as nobody too, so that nobody may look at its open files.
    other.setChildProcessModifier([root] {
        if (root && (setgroups(0, nullptr) != 0 || setresgid(Nobody, Nobody, Nobody) != 0 ||
                     setresuid(Nobody, Nobody, Nobody) != 0)) {
            _exit(1);
        }
    });
    other.start(python, {u"-c"_s,
                         u"import fcntl, os, sys, termios, time\n"
                         "fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY)\n"
                         "fcntl.ioctl(fd, termios.TIOCEXCL)\n"
                         "print('held', flush=True)\n"
                         "time.sleep(60)\n"_s,
                         path});
    QVERIFY(other.waitForReadyRead(5000));
    QCOMPARE(other.readLine().trimmed(), QByteArray("held"));
    const qint64 otherPid = other.processId();
    QString reason;
    {
        Unprivileged user;
        if (!user.ok()) {
            QSKIP("run as root without the right to take the ids of nobody");
        }
        reason = openFailure(path);
    }
    other.kill();
    other.waitForFinished(3000);
    // Run by a user, the simulator is seen holding its pty too.
    QVERIFY2(reason.startsWith(path + u" is in use by "_s), qPrintable(reason));
    QVERIFY2(reason.contains(u"python3 (process %1)"_s.arg(otherPid)), qPrintable(reason));
}

void tst_PortFailure::plantedAtLockPath_data()
{
    QTest::addColumn<QString>("planted");
    QTest::addColumn<QString>("is");

    QTest::newRow("symbolic link to a live lock") << u"link"_s << u"is a symbolic link owned by user %1"_s;
    QTest::newRow("directory") << u"directory"_s << u"is a directory owned by user %1, not a lock file"_s;
    QTest::newRow("named pipe") << u"pipe"_s << u"is a named pipe owned by user %1, not a lock file"_s;
    QTest::newRow("not a lock") << u"text"_s << u"is not a serial lock file (owned by user %1)"_s;
    QTest::newRow("process ended") << u"stale"_s
                                   << u"is left by process 999999999, which has ended (owned by user %1)"_s;
}

// The lock folders are open to every user: what another user put at the device's lock
// path is named as what it is, never followed, read through or waited on.
void tst_PortFailure::plantedAtLockPath()
{
    QFETCH(QString, planted);
    QFETCH(QString, is);
    const bool root = geteuid() == 0;
    if (planted == u"stale"_s && !root) {
        QSKIP(
            "a user's own lock of an ended process is taken over: only root can plant one for another user");
    }
    const QString lockDir = u"/var/lock"_s;
    if (access(QFile::encodeName(lockDir).constData(), W_OK) != 0) {
        QSKIP("/var/lock is not writable here");
    }
    SimProcess sim;
    const QString path = sim.devicePath();
    const QString lockPath = lockDir + u"/LCK.."_s + path.mid(5).replace(u'/', u'_');
    const QByteArray lock = QFile::encodeName(lockPath);
    const auto removeLock = [&lock] {
        if (unlink(lock.constData()) != 0) {
            rmdir(lock.constData());
        }
    };
    // A killed earlier user of this pty number may have left its lock; the pty itself is new.
    removeLock();
    // Whatever the case leaves there would block the next user of this pty.
    const auto removePlanted = qScopeGuard(removeLock);
    QTemporaryDir elsewhere;
    const QString liveLock = elsewhere.filePath(u"lock"_s);
    QFile target(planted == u"link"_s ? liveLock : lockPath);
    if (planted == u"link"_s || planted == u"text"_s || planted == u"stale"_s) {
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write(planted == u"link"_s   ? QByteArray::number(getpid()) + "\nvorn6-sim\n"
                     : planted == u"text"_s ? QByteArray("locked by the night shift\n")
                                            : QByteArray("999999999\nvorn6\n"));
        target.close();
    }
    if (planted == u"link"_s) {
        QVERIFY(QFile::link(liveLock, lockPath));
    } else if (planted == u"directory"_s) {
        QVERIFY(mkdir(lock.constData(), 0755) == 0);
    } else if (planted == u"pipe"_s) {
        QVERIFY(mkfifo(lock.constData(), 0644) == 0);
    }
    if (root) {
        QVERIFY(chmod(QFile::encodeName(path).constData(), 0666) == 0);
    }
    QString reason;
    {
        Unprivileged user;
        if (!user.ok()) {
            QSKIP("run as root without the right to take the ids of nobody");
        }
        reason = openFailure(path);
    }
    const QString plantedBy = root ? u"root"_s : QFileInfo(lockPath).owner();
    QCOMPARE(reason, u"%1 %2; remove it to use the port"_s.arg(lockPath, is.arg(plantedBy)));
    QVERIFY2(!QFile::exists(liveLock) || QFileInfo(liveLock).size() > 0,
             "the link's target was written over");
}

QTEST_GUILESS_MAIN(tst_PortFailure)
#include "tst_port_failure.moc"
