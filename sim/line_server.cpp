#include "sim/line_server.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onStopSignal(int)
{
    g_stop = 1;
}

volatile std::sig_atomic_t g_reloadTable = 0;

void onReloadSignal(int)
{
    g_reloadTable = 1;
}

constexpr std::int64_t Millis = 1000;
// How long a CR at the end of the received bytes waits for an LF before it counts alone.
constexpr std::int64_t CrGrace = 10 * Millis;
// The byte counts of an answer sent go into the dump once the line has been quiet this
// long (a next command rewrites the dump anyway).
constexpr std::int64_t CountsDumpQuiet = 20 * Millis;
// The half answer of a hang-up gets this long to reach the program before the pty goes.
constexpr std::int64_t HangupGap = 100 * Millis;

} // namespace

LineServer::LineServer(SimEngine &engine, ServerOptions options)
    : m_engine(engine), m_options(std::move(options))
{
    if (m_options.baud > 0) {
        m_byteTime = std::max<Micros>(1, 10 * 1000 * 1000 / m_options.baud);
    }
    m_start = now();
}

LineServer::~LineServer()
{
    closeDevice();
    if (m_listener >= 0) {
        ::close(m_listener);
    }
    if (!m_options.linkPath.isEmpty()) {
        ::unlink(QFile::encodeName(m_options.linkPath).constData());
    }
}

LineServer::Micros LineServer::now() const
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

bool LineServer::openPty()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::perror("vorn6-sim: pty");
        if (master >= 0) {
            ::close(master);
        }
        return false;
    }
    const char *name = ::ptsname(master);
    const int slave = name ? ::open(name, O_RDWR | O_NOCTTY) : -1;
    if (slave < 0) {
        std::perror("vorn6-sim: pty slave");
        ::close(master);
        return false;
    }
    termios raw{};
    if (::tcgetattr(slave, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
    }
    m_master = master;
    m_slave = slave;
    m_slavePath = QFile::decodeName(name);
    if (!m_options.linkPath.isEmpty() && !pointLink(m_slavePath)) {
        return false;
    }
    std::printf("%s\n", name);
    std::fflush(stdout);
    return true;
}

void LineServer::closePty()
{
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
    if (m_slave >= 0) {
        ::close(m_slave);
        m_slave = -1;
    }
}

// Replaces the link in one rename, so that a program never finds it missing.
bool LineServer::pointLink(const QString &target)
{
    const QByteArray link = QFile::encodeName(m_options.linkPath);
    const QByteArray temp = link + ".new" + QByteArray::number(::getpid());
    ::unlink(temp.constData());
    if (::symlink(QFile::encodeName(target).constData(), temp.constData()) != 0 ||
        ::rename(temp.constData(), link.constData()) != 0) {
        std::perror("vorn6-sim: --link");
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

bool LineServer::start()
{
    if (!m_options.logPath.isEmpty()) {
        m_log.setFileName(m_options.logPath);
        if (!m_log.open(QIODevice::WriteOnly | QIODevice::Append)) {
            std::fprintf(stderr, "vorn6-sim: cannot write the log %s\n", qPrintable(m_options.logPath));
            return false;
        }
    }
    writeDump();
    if (onTcp() && !bindListener()) {
        return false;
    }
    return openDevice();
}

bool LineServer::openDevice()
{
    if (!onTcp()) {
        return openPty();
    }
    if (!listenForClient()) {
        return false;
    }
    std::printf("tcp://127.0.0.1:%u\n", unsigned(m_port));
    std::fflush(stdout);
    return true;
}

// The device goes away: the pty closes, or the client is cut off and no one else gets in.
void LineServer::closeDevice()
{
    if (!onTcp()) {
        closePty();
        return;
    }
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
    stopListening();
}

namespace {

int makeTcpSocket()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (fd >= 0) {
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    return fd;
}

bool bindLoopback(int fd, quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
}

} // namespace

// The listener keeps its port bound while it does not listen, so that a second client is
// refused and the port is still ours when the first leaves. Linux keeps a port across
// that only when it was bound by number: a free one is found on a socket of its own.
bool LineServer::bindListener()
{
    quint16 port = quint16(m_options.tcpPort);
    int probe = -1;
    if (port == 0) {
        probe = makeTcpSocket();
        sockaddr_in found{};
        socklen_t size = sizeof found;
        if (probe >= 0 && bindLoopback(probe, 0) &&
            ::getsockname(probe, reinterpret_cast<sockaddr *>(&found), &size) == 0) {
            port = ntohs(found.sin_port);
        }
    }
    m_listener = makeTcpSocket();
    const bool bound = port != 0 && m_listener >= 0 && bindLoopback(m_listener, port);
    const int error = errno;
    if (probe >= 0) {
        ::close(probe);
    }
    if (!bound) {
        std::fprintf(stderr, "vorn6-sim: --tcp %d: %s\n", m_options.tcpPort, std::strerror(error));
        return false;
    }
    m_port = port;
    return true;
}

bool LineServer::listenForClient()
{
    if (::listen(m_listener, 1) != 0) {
        std::fprintf(stderr, "vorn6-sim: --tcp %u: %s\n", unsigned(m_port), std::strerror(errno));
        return false;
    }
    m_listening = true;
    return true;
}

// Stops listening but keeps the port: connections are refused, not queued.
void LineServer::stopListening()
{
    if (m_listening) {
        ::shutdown(m_listener, SHUT_RD);
        m_listening = false;
    }
}

void LineServer::acceptClient()
{
    const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client < 0) {
        return;
    }
    // Paced answers go out a byte at a time: no waiting for the peer's acknowledgement.
    const int on = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A client that connected in the same instant as this one is reset with the queue.
    stopListening();
    m_master = client;
    resetLine();
}

void LineServer::dropClient(Micros t)
{
    ::close(m_master);
    m_master = -1;
    resetLine();
    if (m_hangingUp) {
        // The client left before the hang-up's half answer: the device goes away all the same.
        m_hangupAt = t;
        return;
    }
    if (!listenForClient()) {
        m_exitCode = 1;
        g_stop = 1;
    }
}

void LineServer::resetLine()
{
    m_output.clear();
    m_lines.clear();
    m_splitter = LineSplitter();
    m_waitWritable = false;
}

void LineServer::writeLog(const LineSplitter::Line &line, Micros t)
{
    if (!m_log.isOpen()) {
        return;
    }
    const double seconds = double(t - m_start) / 1e6;
    m_log.write(QByteArray::number(seconds, 'f', 6) + '\t' + EscapeLineBytes(line.text + line.terminator) +
                '\n');
    m_log.flush();
}

// A reader sees the old dump or the new one, never half of one: written aside, then
// renamed over it (no sync to disk, it is read back at once and rewritten often).
bool LineServer::playHangup(Micros t)
{
    if (m_hangupAt >= 0 && t >= m_hangupAt) {
        closeDevice();
        // As a by-id link goes with its adapter: nothing opens a freed pty by this name.
        if (!m_options.linkPath.isEmpty()) {
            ::unlink(QFile::encodeName(m_options.linkPath).constData());
        }
        m_hangupAt = -1;
        resetLine();
        m_returnAt = m_options.returnAfterMs >= 0 ? t + m_options.returnAfterMs * Millis : -1;
    }
    if (m_returnAt >= 0 && t >= m_returnAt) {
        m_returnAt = -1;
        m_hangingUp = false;
        return openDevice();
    }
    return true;
}

void LineServer::reloadTable()
{
    if (m_options.tablePath.isEmpty()) {
        return;
    }
    QFile table(m_options.tablePath);
    if (!table.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "vorn6-sim: cannot read the table %s again\n", qPrintable(table.fileName()));
        return;
    }
    m_engine.loadTable(table.readAll());
    writeDump();
}

void LineServer::writeDump() const
{
    if (m_options.dumpPath.isEmpty()) {
        return;
    }
    const QString temp = m_options.dumpPath + QStringLiteral(".new");
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return;
    }
    const QByteArray text =
        m_engine.dumpText(m_bytesIn, m_bytesOut) + "lines " + QByteArray::number(m_linesAnswered) +
        "\nqueued " +
        QByteArray::number(static_cast<qint64>(m_lines.size()) + static_cast<qint64>(m_output.size())) + '\n';
    const bool written = file.write(text) == text.size();
    file.close();
    if (!written || ::rename(QFile::encodeName(temp).constData(),
                             QFile::encodeName(m_options.dumpPath).constData()) != 0) {
        QFile::remove(temp);
    }
}

void LineServer::acceptLine(const LineSplitter::Line &line, Micros wireTime)
{
    m_lines.push_back(PendingLine{line, wireTime});
}

void LineServer::readInput(Micros t)
{
    char buffer[4096];
    while (m_master >= 0) {
        const ssize_t count = ::read(m_master, buffer, sizeof buffer);
        if (count <= 0) {
            // A client's end of file or reset; a pty never ends while its slave is held.
            if (onTcp() && (count == 0 || (errno != EAGAIN && errno != EINTR))) {
                dropClient(t);
            }
            return;
        }
        m_bytesIn += count;
        for (ssize_t i = 0; i < count; ++i) {
            // Each byte occupies the wire for one byte time after the previous one.
            m_rxWireFree = std::max(m_rxWireFree, t) + m_byteTime;
            const bool wasCr = m_splitter.crPending();
            const Micros crTime = m_crWireTime;
            if (auto line = m_splitter.push(buffer[i])) {
                const bool lone = wasCr && line->terminator == "\r";
                acceptLine(*line, lone ? crTime : m_rxWireFree);
            }
            if (m_splitter.crPending()) {
                m_crWireTime = m_rxWireFree;
                m_crSince = t;
            }
        }
    }
}

void LineServer::processDueLines(Micros t)
{
    if (m_splitter.crPending() && t >= m_crSince + std::max(CrGrace, 2 * m_byteTime)) {
        if (auto line = m_splitter.finishCr()) {
            acceptLine(*line, m_crWireTime);
        }
    }
    while (!m_lines.empty() && m_lines.front().readyAt <= t) {
        const LineSplitter::Line line = m_lines.front().line;
        m_lines.pop_front();
        processLine(line, t);
    }
}

void LineServer::processLine(const LineSplitter::Line &line, Micros t)
{
    writeLog(line, t);
    const QByteArray answer = m_engine.answerLine(line.text);
    ++m_linesAnswered;
    queueAnswer(line, answer, t);
    // Written once the answer is queued, so that "queued 0" with this line counted means
    // its answer has gone out.
    writeDump();
    m_countsDumpAt = -1;
}

void LineServer::queueAnswer(const LineSplitter::Line &line, const QByteArray &answer, Micros t)
{
    if (m_hangingUp) {
        return;
    }
    const AnswerFaults &faults = m_options.faults;
    const qint64 faultLine = faults.appliesTo(line.text) ? ++m_faultLines : 0;
    const AnswerPlan plan = PlanAnswer(faults, line.text, answer, faultLine);
    if (plan.bytes.isEmpty() && !plan.hangUpAfter) {
        return;
    }
    m_output.push_back(OutChunk{plan.bytes, t + plan.delayMs * Millis,
                                std::max<Micros>(m_byteTime, plan.byteIntervalMs * Millis),
                                plan.hangUpAfter});
    m_hangingUp = plan.hangUpAfter;
}

bool LineServer::sendDue(Micros t)
{
    while (!m_output.empty() && m_master >= 0) {
        OutChunk &chunk = m_output.front();
        if (t < chunk.notBefore) {
            return true;
        }
        if (!chunk.started) {
            chunk.started = true;
            m_txNextByte = std::max(m_txNextByte, t) + chunk.byteInterval;
        }
        qsizetype due = chunk.bytes.size() - chunk.sent;
        if (chunk.byteInterval > 0) {
            due =
                t < m_txNextByte ? 0 : std::min<qsizetype>(due, 1 + (t - m_txNextByte) / chunk.byteInterval);
        }
        if (due > 0) {
            const ssize_t written = ::write(m_master, chunk.bytes.constData() + chunk.sent, size_t(due));
            if (written < 0 && errno == EAGAIN) {
                return false;
            }
            if (written < 0) {
                // The line is broken: what was queued can never arrive.
                m_output.clear();
                return true;
            }
            chunk.sent += written;
            m_bytesOut += written;
            if (chunk.byteInterval > 0) {
                m_txNextByte += written * chunk.byteInterval;
            }
            if (written < due) {
                return false;
            }
        }
        if (chunk.sent < chunk.bytes.size()) {
            return true;
        }
        const bool hangUp = chunk.hangUpAfter;
        m_output.pop_front();
        m_countsDumpAt = t + CountsDumpQuiet;
        if (hangUp) {
            m_hangupAt = t + HangupGap;
            return true;
        }
    }
    return true;
}

LineServer::Micros LineServer::nextWake(Micros t) const
{
    Micros wake = -1;
    const auto consider = [&wake](Micros at) {
        if (at >= 0 && (wake < 0 || at < wake)) {
            wake = at;
        }
    };
    if (m_splitter.crPending()) {
        consider(m_crSince + std::max(CrGrace, 2 * m_byteTime));
    }
    if (!m_lines.empty()) {
        consider(m_lines.front().readyAt);
    }
    if (!m_output.empty() && !m_waitWritable) {
        const OutChunk &chunk = m_output.front();
        consider(std::max(chunk.notBefore, chunk.started ? m_txNextByte : chunk.notBefore));
    }
    consider(m_countsDumpAt);
    consider(m_hangupAt);
    consider(m_returnAt);
    return wake < 0 ? -1 : std::max(wake, t);
}

int LineServer::run()
{
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGINT);
    sigaddset(&blocked, SIGHUP);
    sigset_t waitMask;
    ::sigprocmask(SIG_BLOCK, &blocked, &waitMask);
    sigdelset(&waitMask, SIGTERM);
    sigdelset(&waitMask, SIGINT);
    sigdelset(&waitMask, SIGHUP);
    struct sigaction action
    {
    };
    action.sa_handler = onStopSignal;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    struct sigaction reload
    {
    };
    reload.sa_handler = onReloadSignal;
    ::sigaction(SIGHUP, &reload, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    while (!g_stop) {
        if (g_reloadTable != 0) {
            g_reloadTable = 0;
            reloadTable();
        }
        Micros t = now();
        if (!playHangup(t)) {
            return 1;
        }
        processDueLines(t);
        if (m_countsDumpAt >= 0 && t >= m_countsDumpAt) {
            m_countsDumpAt = -1;
            writeDump();
        }
        m_waitWritable = !sendDue(t);

        pollfd fds[2];
        nfds_t count = 0;
        if (m_master >= 0) {
            fds[count++] = pollfd{m_master, short(POLLIN | (m_waitWritable ? POLLOUT : 0)), 0};
        }
        if (m_listening) {
            fds[count++] = pollfd{m_listener, POLLIN, 0};
        }
        // Measured from now, not from the top of this pass: the log and the dump written
        // above may have taken long on a busy disk, and an answer's delay counts from its line.
        const Micros beforeWait = now();
        const Micros wake = nextWake(beforeWait);
        timespec timeout{};
        timespec *timeoutPtr = nullptr;
        if (wake >= 0) {
            const Micros wait = wake - beforeWait;
            timeout.tv_sec = wait / 1000000;
            timeout.tv_nsec = (wait % 1000000) * 1000;
            timeoutPtr = &timeout;
        }
        if (::ppoll(fds, count, timeoutPtr, &waitMask) <= 0) {
            continue;
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].fd == m_listener && (fds[i].revents & POLLIN)) {
                acceptClient();
            } else if (fds[i].fd == m_master && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                readInput(now());
            }
        }
    }
    return m_exitCode;
}
