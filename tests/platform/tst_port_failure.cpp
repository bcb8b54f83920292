#include "platform/port_failure.h"
#include "platform/serial_port.h"
#include "support/sim_process.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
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

QTEST_GUILESS_MAIN(tst_PortFailure)
#include "tst_port_failure.moc"
