#pragma once

#include <cstdint>

// Why a long operation of many commands (a load, the undo of a step of several routes, the
// enabling of the units) stopped before its end.
enum class WorkStop : uint8_t
{
    // It went on to its end.
    None,
    // A command went out and the device did not answer it.
    Unanswered,
    // The line was gone: the command could not be sent.
    LineLost,
    // "Cancel".
    Cancelled,
    // The program is ending ("X", a close from the desktop, a signal) or went offline.
    Ending,
};

// How far a long operation came: the steps done (records loaded, routes set) and why it
// stopped.
struct WorkRun
{
    int done = 0;
    WorkStop stop = WorkStop::None;
};
