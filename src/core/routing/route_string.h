#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

// The eight fields of one routing-table entry, in the order the route string holds them.
struct RouteFields
{
    int16_t outUnit = 0;
    int16_t outChannel = 0;
    int16_t inUnit = 0;
    int16_t inChannel = 0;
    int16_t mapEnable = 0;
    int16_t boolInUnit = 0;
    int16_t boolInChannel = 0;
    int16_t boolMode = 0;
};

// Reads a route string as the device, the program and the tally matrix file write it:
// the k-th "[" opens field k and at most three characters after it hold its number;
// everything else ("]", text before the first "[", text between fields) is skipped.
// A missing field or one without a number reads 0; a ninth and later "[" is ignored.
[[nodiscard]] RouteFields ParseRouteString(QStringView text);

// Why a text is not a route string in the form the device and Save write: eight bracketed
// whole numbers, blanks allowed around and between them, each held within the three
// characters the parser reads (so -99..999, leading zeros allowed), the output unit above
// 0, nothing but blanks after the last "]". Empty when it is one. Names the field and says
// what is wrong with it: "field 3 (input unit) is "X", not a whole number".
[[nodiscard]] QString RouteStringFault(QStringView text);

// RouteStringFault, and beyond it what a load must be able to send as written: the map
// enable field 0 or 1 and the boolean mode 0, 1 or 2.
[[nodiscard]] QString RouteRecordFault(QStringView text);

// "[OU][OC][IU][IC][1][0][0][0]" in plain decimal.
[[nodiscard]] QString ComposeSingleRoute(int16_t outUnit, int16_t outChannel, int16_t inUnit,
                                         int16_t inChannel);

// "[OU][OC][IU][IC][1][BU][BC][BM]" in plain decimal; BM is the boolean mode as given.
[[nodiscard]] QString ComposeBoolRoute(int16_t outUnit, int16_t outChannel, int16_t inUnit, int16_t inChannel,
                                       int16_t boolInUnit, int16_t boolInChannel, int boolMode);

// True when the route takes its first input, or the second input of an AND or OR, from
// the input at (unit, channel). No route ("") reads as input 0/0, "Unassigned".
[[nodiscard]] bool RouteUsesInput(QStringView route, int16_t unit, int16_t channel);
