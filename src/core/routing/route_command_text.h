#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// The route and load command lines of the main CPU, before CR LF. Numbers are written as
// the device's command words take them (NumberText: " 3", "-3").

// "Map" N(OU) N(OC) N(IU) N(IC)
[[nodiscard]] QString MapCommandLine(int16_t outUnit, int16_t outChannel, int16_t inUnit, int16_t inChannel);

// "AND" when boolType is 1, "OR" for any other value, then N(OU) N(OC) N(BU) N(BC).
[[nodiscard]] QString BoolCommandLine(int boolType, int16_t outUnit, int16_t outChannel, int16_t boolInUnit,
                                      int16_t boolInChannel);

// word N(OU) " " N(OC): "Res", "ClrMap" and "GetMap" carry the extra blank.
[[nodiscard]] QString OutputCommandLine(const QString &word, int16_t outUnit, int16_t outChannel);

// The lines of one route command for an output: commandLine alone, or for an input unit of 0
// or less "Res" and "ClrMap", which clear the output instead.
[[nodiscard]] QStringList RouteCommandLines(int16_t outUnit, int16_t outChannel, int16_t inUnit,
                                            const QString &commandLine);

// "RawMap" N(index)
[[nodiscard]] QString RawMapCommandLine(int16_t index);

// "Init": initialises the main CPU, every route cleared; Clear All and a full load begin so.
[[nodiscard]] QString InitCommandLine();

// "Uenable " N(unit), with the sign's place: "Uenable  3".
[[nodiscard]] QString UenableCommandLine(int16_t unit);
