#pragma once

#include "core/command_line/subcommand_line.h"

// Runs a job of the command line over a tally session of its own, on QCoreApplication (no
// window, no display, no platform plugin), so that the device sees the bytes the window
// would send. Called before any application object exists; returns the exit status.
[[nodiscard]] int RunJob(const SubcommandLine &line);
