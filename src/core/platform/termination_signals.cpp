/*
 * Carries termination signals from the handler to the event loop through a non-blocking pipe. The
 * handler writes the signal number, the notifier wakes readPipe, and readPipe emits it as
 * terminationRequested. The pipe ends and the previous handlers are process-wide, which is why a
 * single instance may own them.
 */
#include "core/platform/termination_signals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> HandledSignals{SIGTERM, SIGINT, SIGHUP};

// Written by the handler, so plain ints: the handler may use nothing but write().
volatile sig_atomic_t g_writeEnd = -1;
int g_readEnd = -1;
std::array<struct sigaction, HandledSignals.size()> g_previous{};

extern "C" void onTerminationSignal(int signalNumber)
{
    // write() may change errno, and the interrupted code may be just about to read it.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    // A full pipe drops the byte: the bytes already waiting end the program all the same.
    [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &byte, 1);
    errno = savedErrno;
}

void closePipe()
{
    if (g_readEnd >= 0) {
        ::close(g_readEnd);
    }
    if (g_writeEnd >= 0) {
        ::close(g_writeEnd);
    }
    g_readEnd = -1;
    g_writeEnd = -1;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    // Another instance owns the pipe. This one stays uninstalled, so its destructor leaves the
    // shared state alone.
    if (g_readEnd >= 0) {
        return;
    }
    std::array<int, 2> ends{-1, -1};
    if (::pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    g_readEnd = ends[0];
    g_writeEnd = ends[1];

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Restarted calls: a blocking wait on the serial line is not cut short by the signal.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < HandledSignals.size(); ++i) {
        if (::sigaction(HandledSignals.at(i), &action, &g_previous.at(i)) != 0) {
            // Handlers already replaced are put back before the pipe closes, so none is left
            // writing to a closed descriptor.
            for (std::size_t done = 0; done < i; ++done) {
                ::sigaction(HandledSignals.at(done), &g_previous.at(done), nullptr);
            }
            closePipe();
            return;
        }
    }
    m_notifier = new QSocketNotifier(g_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    m_installed = true;
}

TerminationSignals::~TerminationSignals()
{
    if (!m_installed) {
        return;
    }
    // Handlers go back first, then the notifier goes, and the descriptor it watches is closed
    // last.
    for (std::size_t i = 0; i < HandledSignals.size(); ++i) {
        ::sigaction(HandledSignals.at(i), &g_previous.at(i), nullptr);
    }
    delete m_notifier;
    closePipe();
}

void TerminationSignals::readPipe()
{
    std::array<unsigned char, 16> bytes{};
    ssize_t count = 0;
    // The read end is non-blocking, so an empty pipe ends the loop with -1 instead of stalling the
    // event loop.
    while ((count = ::read(g_readEnd, bytes.data(), bytes.size())) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            emit terminationRequested(bytes.at(static_cast<std::size_t>(i)));
        }
    }
}
