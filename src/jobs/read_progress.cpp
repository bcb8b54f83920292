/*
 * Follows a table read through the session's entryRead signal, in a mode the constructor fixes
 * once: bar, log lines or silence.
 */
#include "jobs/read_progress.h"

#include "core/session/tally_session.h"
#include "jobs/progress_bar.h"

#include <cstdio>
#include <unistd.h>

namespace {
constexpr int BarWidth = 30;
// As often as a count can be read.
constexpr int DrawIntervalMs = 100;
} // namespace

ReadProgress::ReadProgress(TallySession &session, bool verbose)
    : m_terminal(::isatty(STDERR_FILENO) == 1), m_lines(verbose && !m_terminal)
{
    if (m_terminal || m_lines) {
        connect(&session, &TallySession::entryRead, this, &ReadProgress::show);
    }
}

ReadProgress::~ReadProgress()
{
    // The draw interval may have skipped the last entries, so the bar is redrawn with the final
    // count.
    if (m_barShown) {
        std::fprintf(stderr, "\r%s\n", qPrintable(ProgressBarText(m_lastEntry, BarWidth)));
        std::fflush(stderr);
    }
}

void ReadProgress::show(int entry)
{
    m_lastEntry = entry;
    if (m_lines) {
        std::fprintf(stderr, "entry %d\n", entry);
        return;
    }
    // The timer is invalid until the first draw, so the first entry shows at once.
    if (m_sinceDrawn.isValid() && m_sinceDrawn.elapsed() < DrawIntervalMs) {
        return;
    }
    m_sinceDrawn.start();
    std::fprintf(stderr, "\r%s", qPrintable(ProgressBarText(entry, BarWidth)));
    std::fflush(stderr);
    m_barShown = true;
}
