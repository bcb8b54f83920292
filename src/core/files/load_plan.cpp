/*
 * Turns the records of a file into a plan that keeps each record together with its parsed route
 * and its commands. PlanLoad builds it in one pass, and lines() flattens it into sending order.
 */
#include "core/files/load_plan.h"

#include "core/routing/route_command_text.h"

LoadPlan PlanLoad(const QStringList &records, LoadMode mode, const QList<int16_t> &enabledUnits,
                  qsizetype maxRecords)
{
    LoadPlan plan;
    plan.mode = mode;
    // Counts the whole file, so it can exceed the size of plan.records when maxRecords cuts the
    // list.
    plan.recordsInFile = records.size();
    if (plan.full()) {
        plan.initLine = InitCommandLine();
        for (const int16_t unit : enabledUnits) {
            plan.unitLines.append(UenableCommandLine(unit));
        }
    }
    const QStringList taken = records.mid(0, maxRecords);
    plan.records.reserve(taken.size());
    for (const QString &record : taken) {
        const RouteFields f = ParseRouteString(record);
        PlannedRecord planned{record, f, {}};
        planned.commands.append(
            RouteCommandLines(f.outUnit, f.outChannel, f.inUnit,
                              MapCommandLine(f.outUnit, f.outChannel, f.inUnit, f.inChannel)));
        if (f.boolMode != 0) {
            // The input unit passed on is that of the route, not boolInUnit, so both commands of a
            // record follow the same choice.
            planned.commands.append(RouteCommandLines(
                f.outUnit, f.outChannel, f.inUnit,
                BoolCommandLine(f.boolMode, f.outUnit, f.outChannel, f.boolInUnit, f.boolInChannel)));
        }
        plan.records.append(planned);
    }
    return plan;
}

QStringList LoadPlan::lines() const
{
    QStringList lines;
    // A partial plan has no opening lines; without this test an empty first line would be listed.
    if (full()) {
        lines.append(initLine);
        lines.append(unitLines);
    }
    for (const PlannedRecord &record : records) {
        for (const QStringList &command : record.commands) {
            lines.append(command);
        }
    }
    return lines;
}
