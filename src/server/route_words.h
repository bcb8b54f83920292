#pragma once

#include "core/routing/route_cells.h"

#include <QString>

// A route in words with the inputs' names, as an operator reads it: "Cam 1",
// "Mixer PGM Cam 1 AND Transmission Live", "Cam 1 OR 1:11 (not configured)", "No route"
// for an output routed to "Unassigned". A mode other than AND (1) or OR (2) names the
// first input alone.
[[nodiscard]] QString RouteInWords(const RouteInput &first, const RouteInput &second, int booleanMode);
