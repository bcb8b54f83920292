#pragma once

#include "server/tally_router.h"
#include "server/videohub/videohub_locks.h"
#include "server/videohub/videohub_text.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The ports of the protocol (from 0) and the rows of Vorn6.ini. Output port n is output
// row n + 1. Input port 0 is "Unassigned", port n is input row n, and the last port
// (configured inputs + 1) stands in, read-only, for the routes the protocol cannot show.

inline constexpr char StandInLabel[] = "AND/OR or unlisted route";

[[nodiscard]] inline int OutputRowOfPort(int port)
{
    return port + 1;
}
[[nodiscard]] inline int PortOfOutputRow(int row)
{
    return row - 1;
}
[[nodiscard]] inline int StandInPort(int configuredInputs)
{
    return configuredInputs + 1;
}
[[nodiscard]] inline int VideohubInputCount(int configuredInputs)
{
    return configuredInputs + 2;
}

// "(0-9)" for ten ports, as refusals name a range.
[[nodiscard]] QString PortRangeText(int count);

// "Unassigned", the configured names, the stand-in.
[[nodiscard]] QStringList VideohubInputLabels(const QStringList &inputNames);

// The input port an output shows, none while its route is unknown.
[[nodiscard]] std::optional<int> InputPortOfRoute(const ShownRoute &route, int configuredInputs);

// The routing lines of these output rows, the outputs of unknown routes left out.
[[nodiscard]] QList<RoutingLine> RoutingLinesOf(const TallyRouter &router, const QList<int> &outputRows);

// "<number> <word>", the blanks between them one or more: the number and the word, or
// nothing when the line has another form.
struct PortLine
{
    int port = 0;
    QString word;
};
[[nodiscard]] std::optional<PortLine> SplitPortLine(const QString &line);

struct TakeCheck
{
    // The routes in the block's order, as rows; empty when refused.
    QList<RouteTake> routes;
    // Why the whole block is refused (for the log); empty when it may be taken.
    QString refusal;
};

// A routing block's lines, checked whole: every line two numbers in range, no take from
// the stand-in, none onto an output another client has locked.
[[nodiscard]] TakeCheck CheckTake(const QStringList &lines, int configuredOutputs, int configuredInputs,
                                  const LockTable &locks, ClientId client);
