#pragma once

#include "core/command_line/subcommand_line.h"

// Runs a job of the command line with the main window's own operations, on Qt's offscreen
// platform (no display, no window on any screen, nothing drawn), so that the device sees
// the bytes the window would send. Called before any application object exists; returns
// the exit status.
[[nodiscard]] int RunJob(const SubcommandLine &line);
