// A job's start: "vorn6 backup" and "vorn6 send VER" of the 999-output configuration, run
// as a timer runs them (their own process, an empty environment), beside bare_line (a bare
// Qt Core program that opens the same line and sends the same probe). Each run's line is a
// pty of this program's own, passed on byte for byte to vorn6-sim; the time is taken from
// just before the process starts to the first byte read from that pty, the peak RSS of the
// whole run from wait4. The runs alternate.
#include "support/bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

double monotonicSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

bool makeRaw(int fd)
{
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        return false;
    }
    cfmakeraw(&tio);
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

// Copies what is waiting on `from` to `to`; false when `from` is closed or failed.
bool passOn(int from, int to)
{
    char buffer[4096];
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got < 0) {
        return errno == EAGAIN || errno == EINTR;
    }
    for (ssize_t done = 0; done < got;) {
        const ssize_t put = write(to, buffer + done, size_t(got - done));
        if (put < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
        done += put > 0 ? put : 0;
    }
    return got > 0;
}

// What posix_spawn takes: the strings' pointers and a null pointer after them.
std::vector<char *> nullEnded(const std::vector<std::string> &strings)
{
    std::vector<char *> pointers;
    pointers.reserve(strings.size() + 1);
    for (const std::string &text : strings) {
        pointers.push_back(const_cast<char *>(text.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

struct Run
{
    bool ok = false;
    double firstByteSeconds = -1;
    double peakMiB = 0;
};

// The line a measured process opens: a pty whose other end this program reads, kept open
// on both ends between runs, and passed on to the simulator.
class Relay
{
public:
    explicit Relay(const QString &simulatorDevice)
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
            return;
        }
        m_path = ptsname(m_master);
        // Held open so that the pty stays up while no measured process has it open.
        m_slave = open(m_path.c_str(), O_RDWR | O_NOCTTY);
        m_device = open(QFile::encodeName(simulatorDevice).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_slave < 0 || m_device < 0 || !makeRaw(m_slave) || !makeRaw(m_device)) {
            m_path.clear();
        }
    }
    ~Relay()
    {
        for (const int fd : {m_master, m_slave, m_device}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    Relay(const Relay &) = delete;
    Relay &operator=(const Relay &) = delete;

    [[nodiscard]] QString path() const { return QString::fromStdString(m_path); }

    // Starts command with env, passes bytes both ways until it has ended.
    Run run(const std::vector<std::string> &command, const std::vector<std::string> &env)
    {
        Run run;
        std::vector<char *> argv = nullEnded(command);
        std::vector<char *> envp = nullEnded(env);
        tcflush(m_slave, TCIOFLUSH);

        // What a job prints is no part of the figures.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const double started = monotonicSeconds();
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            Bench::note(QStringLiteral("cannot start %1").arg(QString::fromLocal8Bit(argv[0])));
            return run;
        }
        int status = 0;
        rusage usage{};
        for (;;) {
            pollfd fds[2] = {{m_master, POLLIN, 0}, {m_device, POLLIN, 0}};
            poll(fds, 2, 5);
            if ((fds[0].revents & POLLIN) != 0) {
                if (run.firstByteSeconds < 0) {
                    run.firstByteSeconds = monotonicSeconds() - started;
                }
                passOn(m_master, m_device);
            }
            if ((fds[1].revents & POLLIN) != 0) {
                passOn(m_device, m_master);
            }
            if (wait4(pid, &status, WNOHANG, &usage) == pid) {
                break;
            }
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || run.firstByteSeconds < 0) {
            Bench::note(
                QStringLiteral("%1 failed (status %2)").arg(QString::fromLocal8Bit(argv[0])).arg(status));
            return run;
        }
        run.ok = true;
        run.peakMiB = double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB
        return run;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    int m_device = -1;
    std::string m_path;
};

struct Job
{
    QString name;
    QStringList arguments;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int repeats = Bench::repeatCount(QCoreApplication::arguments(), 11);
    QTemporaryDir dir;
    const QString table = Bench::writeFullTable(dir);
    if (table.isEmpty()) {
        return 1;
    }
    Bench::Simulator sim({QStringLiteral("--table"), table});
    if (!sim.isRunning()) {
        return 1;
    }
    Relay relay(sim.devicePath());
    if (relay.path().isEmpty()) {
        Bench::note(QStringLiteral("cannot open the relay's pty"));
        return 1;
    }
    const QString config = QDir(dir.path()).filePath(QStringLiteral("Vorn6.ini"));
    const QString runtime = QDir(dir.path()).filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!Bench::writeCrLfFile(
            config, QStringList{QStringLiteral("[VornSix]"), QStringLiteral("CommDevice=") + relay.path()} +
                        Bench::configKeys(Bench::FullCount, Bench::FullCount))) {
        return 1;
    }
    const std::vector<std::string> env{"XDG_RUNTIME_DIR=" + runtime.toStdString()};
    const std::vector<std::string> bare{BARE_LINE_PATH, relay.path().toStdString()};
    const QList<Job> jobs{
        {QStringLiteral("backup"),
         {QStringLiteral("backup"), QDir(dir.path()).filePath(QStringLiteral("nightly.vn6"))}},
        {QStringLiteral("send VER"), {QStringLiteral("send"), QStringLiteral("VER")}}};

    for (const Job &job : jobs) {
        std::vector<std::string> command{VORN6_PATH, "--config", config.toStdString()};
        for (const QString &arg : job.arguments) {
            command.push_back(arg.toStdString());
        }
        QList<double> jobTimes, bareTimes, jobPeaks, barePeaks;
        // The first run of each warms the page cache; it is not counted.
        for (int i = -1; i < repeats; ++i) {
            const Run j = relay.run(command, env);
            const Run b = relay.run(bare, env);
            if (!j.ok || !b.ok) {
                return 1;
            }
            if (i >= 0) {
                jobTimes.append(j.firstByteSeconds * 1000);
                bareTimes.append(b.firstByteSeconds * 1000);
                jobPeaks.append(j.peakMiB);
                barePeaks.append(b.peakMiB);
            }
        }
        Bench::printFigure(
            QStringLiteral("vorn6 %1: process start to its first byte on the line").arg(job.name),
            Bench::median(jobTimes), QStringLiteral("bare Qt Core program, same port"),
            Bench::median(bareTimes), QStringLiteral("ms"), 1.2);
        Bench::printFigure(QStringLiteral("Peak memory (RSS) of vorn6 %1").arg(job.name),
                           Bench::median(jobPeaks), QStringLiteral("bare Qt Core program, same port"),
                           Bench::median(barePeaks), QStringLiteral("MiB"), 1.2);
    }
    return 0;
}
