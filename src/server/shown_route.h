#pragma once

#include "core/routing/route_certainty.h"
#include "core/routing/table_compare.h"
#include "server/tally_router.h"

#include <QList>
#include <QString>

// An output's route as the faces show it, from the route string the table holds ("" for no
// route), how sure the program is of it, and the configured inputs (row 0 "Unassigned"
// first). An input is found at the first row of its address, as the window's lists find it.
[[nodiscard]] ShownRoute ShownRouteOf(const QString &route, RouteCertainty certainty,
                                      const QList<NamedAddress> &inputs);
