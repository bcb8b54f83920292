/*
 * Plays a serial device on a pseudo-terminal. Each pass of the loop in run() first drops or
 * reopens the pty if that is due, then carries out the received lines whose wire time has come,
 * sends the answer bytes that are due, and sleeps in ppoll until input, a writable pty, a signal
 * or the nearest deadline. Input goes from readInput() through m_splitter into m_lines, on to the
 * engine in processLine(), and the planned answer waits in m_output for sendDue(). Times are
 * microseconds of the steady clock, and -1 marks a deadline that is not set.
 */
#include "sim/pty_server.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Set in the signal handler and read by run(); volatile sig_atomic_t is the type the language
// allows for such a flag.
volatile std::sig_atomic_t g_stop = 0;

void onStopSignal(int)
{
    g_stop = 1;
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

PtyServer::PtyServer(SimEngine &engine, ServerOptions options)
    : m_engine(engine), m_options(std::move(options))
{
    // Counts ten bit times per byte, so 9600 baud gives 10000000 / 9600 = 1041 us. The floor of 1
    // keeps very high rates from rounding to 0, which means no pacing.
    if (m_options.baud > 0) {
        m_byteTime = std::max<Micros>(1, 10 * 1000 * 1000 / m_options.baud);
    }
    m_start = now();
}

PtyServer::~PtyServer()
{
    closePty();
    if (!m_options.linkPath.isEmpty()) {
        ::unlink(QFile::encodeName(m_options.linkPath).constData());
    }
}

PtyServer::Micros PtyServer::now() const
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

bool PtyServer::openPty()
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
    // Raw mode stops the terminal layer from echoing bytes back or translating CR and LF. It is
    // set before the name is announced, so a program never opens a cooked pty.
    termios raw{};
    if (::tcgetattr(slave, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
    }
    // From here the members own both descriptors, so a failing link below closes nothing itself;
    // closePty() in the destructor does.
    m_master = master;
    m_slave = slave;
    m_slavePath = QFile::decodeName(name);
    if (!m_options.linkPath.isEmpty() && !pointLink(m_slavePath)) {
        return false;
    }
    // Printed only once the link points at the pty. The flush matters when stdout is a pipe, where
    // the name would otherwise stay in the buffer.
    std::printf("%s\n", name);
    std::fflush(stdout);
    return true;
}

void PtyServer::closePty()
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
bool PtyServer::pointLink(const QString &target)
{
    const QByteArray link = QFile::encodeName(m_options.linkPath);
    // A symlink cannot be created over an existing name, so the temporary one carries the process
    // id and any leftover is removed first.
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

bool PtyServer::start()
{
    if (!m_options.logPath.isEmpty()) {
        m_log.setFileName(m_options.logPath);
        if (!m_log.open(QIODevice::WriteOnly | QIODevice::Append)) {
            std::fprintf(stderr, "vorn6-sim: cannot write the log %s\n", qPrintable(m_options.logPath));
            return false;
        }
    }
    // With a dump path set, the dump is written before openPty() prints the name, so whoever waits
    // for the name can already read it.
    writeDump();
    return openPty();
}

void PtyServer::writeLog(const LineSplitter::Line &line, Micros t)
{
    if (!m_log.isOpen()) {
        return;
    }
    // A line "VER" ended by CR LF, 1.5 s after construction, is logged as 1.500000, a tab and
    // VER\r\n with the terminator spelled out.
    const double seconds = double(t - m_start) / 1e6;
    m_log.write(QByteArray::number(seconds, 'f', 6) + '\t' + EscapeLineBytes(line.text + line.terminator) +
                '\n');
    m_log.flush();
}

// A reader sees the old dump or the new one, never half of one: written aside, then
// renamed over it (no sync to disk, it is read back at once and rewritten often).
void PtyServer::writeDump() const
{
    if (m_options.dumpPath.isEmpty()) {
        return;
    }
    // The temporary file sits beside the dump because rename() cannot cross file systems.
    const QString temp = m_options.dumpPath + QStringLiteral(".new");
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return;
    }
    const QByteArray text = m_engine.dumpText(m_bytesIn, m_bytesOut);
    const bool written = file.write(text) == text.size();
    file.close();
    if (!written || ::rename(QFile::encodeName(temp).constData(),
                             QFile::encodeName(m_options.dumpPath).constData()) != 0) {
        QFile::remove(temp);
    }
}

void PtyServer::acceptLine(const LineSplitter::Line &line, Micros wireTime)
{
    m_lines.push_back(PendingLine{line, wireTime});
}

// Dates bytes as a serial line would deliver them, even if one read returns many. At 1041 us per
// byte, a line whose terminator is its fourth byte, read at t = 0 on an idle line, is ready at
// 4164.
void PtyServer::readInput(Micros t)
{
    char buffer[4096];
    while (m_master >= 0) {
        const ssize_t count = ::read(m_master, buffer, sizeof buffer);
        // The master is non-blocking, so an emptied buffer ends the loop with EAGAIN; end of file
        // and errors leave the same way.
        if (count <= 0) {
            return;
        }
        m_bytesIn += count;
        for (ssize_t i = 0; i < count; ++i) {
            // Each byte occupies the wire for one byte time after the previous one.
            m_rxWireFree = std::max(m_rxWireFree, t) + m_byteTime;
            const bool wasCr = m_splitter.crPending();
            const Micros crTime = m_crWireTime;
            if (auto line = m_splitter.push(buffer[i])) {
                // A line ended by a CR that was already waiting was complete when that CR arrived,
                // so it takes the CR's wire time and not that of the byte that revealed it.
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

void PtyServer::processDueLines(Micros t)
{
    // Two byte times exceed the 10 ms grace only on slow lines: at 300 baud a byte takes 33333 us,
    // so the wait is 66666 us. nextWake() must use the same formula.
    if (m_splitter.crPending() && t >= m_crSince + std::max(CrGrace, 2 * m_byteTime)) {
        if (auto line = m_splitter.finishCr()) {
            acceptLine(*line, m_crWireTime);
        }
    }
    while (!m_lines.empty() && m_lines.front().readyAt <= t) {
        // Copied out because pop_front() destroys the queued element.
        const LineSplitter::Line line = m_lines.front().line;
        m_lines.pop_front();
        processLine(line, t);
    }
}

void PtyServer::processLine(const LineSplitter::Line &line, Micros t)
{
    writeLog(line, t);
    const QByteArray answer = m_engine.answerLine(line.text);
    // Dumped before the answer is queued, so a program that has the answer finds the command's
    // effect in the dump. This dump also has the current byte counts, so a pending counts dump is
    // dropped.
    writeDump();
    m_countsDumpAt = -1;
    if (m_hangingUp) {
        return;
    }
    const AnswerFaults &faults = m_options.faults;
    // Only lines the faults apply to advance the counter, so they are numbered 1, 2, 3 whatever
    // comes between; other lines pass 0.
    const qint64 faultLine = faults.appliesTo(line.text) ? ++m_faultLines : 0;
    const AnswerPlan plan = PlanAnswer(faults, line.text, answer, faultLine);
    // An empty answer that still hangs up must be queued, as sendDue() starts the hang-up when it
    // finishes the chunk.
    if (plan.bytes.isEmpty() && !plan.hangUpAfter) {
        return;
    }
    m_output.push_back(OutChunk{plan.bytes, t + plan.delayMs * Millis,
                                std::max<Micros>(m_byteTime, plan.byteIntervalMs * Millis),
                                plan.hangUpAfter});
    m_hangingUp = plan.hangUpAfter;
}

bool PtyServer::sendDue(Micros t)
{
    while (!m_output.empty() && m_master >= 0) {
        OutChunk &chunk = m_output.front();
        if (t < chunk.notBefore) {
            return true;
        }
        // The first byte is due one interval after the start, and never before the previous answer
        // has left the wire.
        if (!chunk.started) {
            chunk.started = true;
            m_txNextByte = std::max(m_txNextByte, t) + chunk.byteInterval;
        }
        qsizetype due = chunk.bytes.size() - chunk.sent;
        // Catches up after a late wake: with an interval of 1041 and the next byte due at 1041, t
        // = 3200 gives 1 + 2159 / 1041 = 3 bytes. The next one is then due at 4164.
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
            // A short write means the pty's buffer is full, so the rest waits for POLLOUT.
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

PtyServer::Micros PtyServer::nextWake(Micros t) const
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
    // While the pty is full, POLLOUT wakes the loop. Counting the overdue output here would make
    // the timeout zero and spin.
    if (!m_output.empty() && !m_waitWritable) {
        const OutChunk &chunk = m_output.front();
        consider(std::max(chunk.notBefore, chunk.started ? m_txNextByte : chunk.notBefore));
    }
    consider(m_countsDumpAt);
    consider(m_hangupAt);
    consider(m_returnAt);
    // A deadline already passed becomes t, as ppoll rejects a negative timeout.
    return wake < 0 ? -1 : std::max(wake, t);
}

int PtyServer::run()
{
    // Both signals stay blocked except inside ppoll, which swaps in waitMask atomically. Otherwise
    // one arriving between the g_stop test and the sleep would be noticed only at the next wake.
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGINT);
    sigset_t waitMask;
    ::sigprocmask(SIG_BLOCK, &blocked, &waitMask);
    sigdelset(&waitMask, SIGTERM);
    sigdelset(&waitMask, SIGINT);
    struct sigaction action
    {
    };
    action.sa_handler = onStopSignal;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    while (!g_stop) {
        Micros t = now();
        if (m_hangupAt >= 0 && t >= m_hangupAt) {
            closePty();
            // As a by-id link goes with its adapter: nothing opens a freed pty by this name.
            if (!m_options.linkPath.isEmpty()) {
                ::unlink(QFile::encodeName(m_options.linkPath).constData());
            }
            m_hangupAt = -1;
            m_output.clear();
            m_lines.clear();
            // A half-received line must not run into the first line on the new pty.
            m_splitter = LineSplitter();
            m_returnAt = m_options.returnAfterMs >= 0 ? t + m_options.returnAfterMs * Millis : -1;
        }
        if (m_returnAt >= 0 && t >= m_returnAt) {
            m_returnAt = -1;
            m_hangingUp = false;
            if (!openPty()) {
                return 1;
            }
        }
        processDueLines(t);
        if (m_countsDumpAt >= 0 && t >= m_countsDumpAt) {
            m_countsDumpAt = -1;
            writeDump();
        }
        // Must precede both the poll events and nextWake(), which read m_waitWritable.
        m_waitWritable = !sendDue(t);

        pollfd fd{m_master, short(POLLIN | (m_waitWritable ? POLLOUT : 0)), 0};
        const Micros wake = nextWake(t);
        timespec timeout{};
        timespec *timeoutPtr = nullptr;
        if (wake >= 0) {
            const Micros wait = wake - t;
            timeout.tv_sec = wait / 1000000;
            timeout.tv_nsec = (wait % 1000000) * 1000;
            timeoutPtr = &timeout;
        }
        const int ready =
            ::ppoll(m_master >= 0 ? &fd : nullptr, m_master >= 0 ? 1 : 0, timeoutPtr, &waitMask);
        // Takes a fresh time, since t dates from before the sleep and would place the bytes too
        // early.
        if (ready > 0 && (fd.revents & POLLIN)) {
            readInput(now());
        }
    }
    return 0;
}
