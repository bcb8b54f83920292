#pragma once

#include "server/tally_router.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// The JSON documents of the web face's API. Every text in them is plain text from the
// configuration or the device; the page shows it as text, never as markup.

// "online", "reading 3 of 12", "lost".
[[nodiscard]] QString LineStateText(const LineState &line);

// {"state": "online" | "reading" | "lost", "read": n, "of": m, "text": "reading 3 of 12"}
[[nodiscard]] QJsonObject LineDocument(const LineState &line);

// One output: {"number", "name", "unit", "channel", "address": "1:4", "route"}; the route is
// {"kind": "unknown" | "unassigned" | "input" | "other", "input": row (for "input"), "words"}.
[[nodiscard]] QJsonObject OutputDocument(const TallyRouter &router, int outputRow);

// GET /api/v1/state: {"system", "version", "line", "outputs": [...], "inputs": [{"number",
// "name", "unit", "channel", "address"}]}.
[[nodiscard]] QJsonObject StateDocument(const TallyRouter &router);

// The events of /api/v1/events, one a message.
// {"event": "route", "output": {...}}: the device took a route, or a reading found it changed.
[[nodiscard]] QJsonObject RouteEvent(const TallyRouter &router, int outputRow);
// {"event": "line", "line": {...}}
[[nodiscard]] QJsonObject LineEvent(const LineState &line);
// {"event": "table", "state": {...}}: the whole table was read again.
[[nodiscard]] QJsonObject TableEvent(const TallyRouter &router);
