/*
 * Builds the text of the command lines from words and numbers; sending them and adding the line
 * end are left to the caller. RouteCommandLines decides between a finished route line and the pair
 * that clears an output.
 */
#include "core/routing/route_command_text.h"

#include "core/common/number_text.h"

QString MapCommandLine(int16_t outUnit, int16_t outChannel, int16_t inUnit, int16_t inChannel)
{
    return QStringLiteral("Map") + NumberText(outUnit) + NumberText(outChannel) + NumberText(inUnit) +
           NumberText(inChannel);
}

QString BoolCommandLine(int boolType, int16_t outUnit, int16_t outChannel, int16_t boolInUnit,
                        int16_t boolInChannel)
{
    const QString word = boolType == 1 ? QStringLiteral("AND") : QStringLiteral("OR");
    // With boolType 1, output 3/1 and second input 2/4 this gives "AND 3 1 2 4".
    return word + NumberText(outUnit) + NumberText(outChannel) + NumberText(boolInUnit) +
           NumberText(boolInChannel);
}

QString OutputCommandLine(const QString &word, int16_t outUnit, int16_t outChannel)
{
    return word + NumberText(outUnit) + QLatin1Char(' ') + NumberText(outChannel);
}

QStringList RouteCommandLines(int16_t outUnit, int16_t outChannel, int16_t inUnit, const QString &commandLine)
{
    if (inUnit <= 0) {
        // The prepared commandLine is dropped here, and the order is fixed: "Res" first, then
        // "ClrMap" for the same output.
        return {OutputCommandLine(QStringLiteral("Res"), outUnit, outChannel),
                OutputCommandLine(QStringLiteral("ClrMap"), outUnit, outChannel)};
    }
    return {commandLine};
}

QString RawMapCommandLine(int16_t index)
{
    return QStringLiteral("RawMap") + NumberText(index);
}

QString InitCommandLine()
{
    return QStringLiteral("Init");
}

QString UenableCommandLine(int16_t unit)
{
    return QStringLiteral("Uenable ") + NumberText(unit);
}
