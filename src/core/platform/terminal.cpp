/*
 * Writes one prefixed line to stderr and flushes it immediately.
 */
#include "core/platform/terminal.h"

#include <cstdio>

void ReportOnTerminal(const QString &text)
{
    std::fprintf(stderr, "vorn6: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}
