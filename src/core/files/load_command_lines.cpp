/*
 * Lists, as flat text, the command lines for loading a set of records: the optional opening lines
 * of a full load, then one or two route commands for each record taken.
 */
#include "core/files/load_command_lines.h"

#include "core/common/number_text.h"
#include "core/routing/route_command_text.h"
#include "core/routing/route_string.h"

namespace {

void appendRoute(QStringList &lines, const RouteFields &f, const QString &commandLine)
{
    // The record's own input unit decides, for the boolean command as well. With input unit 0 and
    // a boolean mode set, "Res" and "ClrMap" therefore appear twice, and boolInUnit plays no part
    // in the choice.
    if (f.inUnit <= 0) {
        lines.append(OutputCommandLine(QStringLiteral("Res"), f.outUnit, f.outChannel));
        lines.append(OutputCommandLine(QStringLiteral("ClrMap"), f.outUnit, f.outChannel));
    } else {
        lines.append(commandLine);
    }
}

} // namespace

QStringList LoadCommandLines(const QStringList &records, bool fullLoad, const QList<int16_t> &enabledUnits,
                             qsizetype maxRecords)
{
    QStringList lines;
    if (fullLoad) {
        lines.append(QStringLiteral("Init"));
        for (const int16_t unit : enabledUnits) {
            lines.append(QStringLiteral("Uenable ") + NumberText(unit));
        }
    }
    for (const QString &record : records.mid(0, maxRecords)) {
        const RouteFields f = ParseRouteString(record);
        appendRoute(lines, f, MapCommandLine(f.outUnit, f.outChannel, f.inUnit, f.inChannel));
        if (f.boolMode != 0) {
            appendRoute(lines, f,
                        BoolCommandLine(f.boolMode, f.outUnit, f.outChannel, f.boolInUnit, f.boolInChannel));
        }
    }
    return lines;
}
