#pragma once

#include "core/routing/table_compare.h"

#include <QByteArray>
#include <QString>

// The differences between the device's table and a file, for a person (one line per
// output, then a summary line) and for a program (a JSON document with the same facts).
// Every configured name and route is plain text: control characters become blanks in the
// text form and are escaped by JSON.

// "output 2 "Cam 2 Tally" (1:2): device Camera 2 [1][2][2][2][1][0][0][0], file no route"
[[nodiscard]] QString DifferenceLine(const RouteDifference &difference, const QList<NamedAddress> &inputs);

// Every difference's line, then "N outputs differ from FILE" or "the device agrees with FILE".
[[nodiscard]] QString CompareReportText(const QList<RouteDifference> &differences,
                                        const QList<NamedAddress> &inputs, const QString &file);

// {"file": ..., "agree": ..., "differences": [{"output", "unit", "channel", "name",
// "device": {"route", "cell"}, "file": {"route", "cell"}}]}; an unconfigured output has
// "output" and "name" null, a side without a route is null.
[[nodiscard]] QByteArray CompareReportJson(const QList<RouteDifference> &differences,
                                           const QList<NamedAddress> &inputs, const QString &file);
