#pragma once

#include "core/routing/route_certainty.h"

#include <QString>

#include <cstdint>

// The three route cells of an output's row in the output list: the first input's row,
// the boolean operator and the second input's row.
struct RouteCells
{
    QString firstInput;
    QString booleanOperator;
    QString secondInput;
};

// An input of a route as the row searches found it: its input row (0 is "Unassigned"),
// or NotConfigured when no configured input has its unit and channel; and its name.
struct RouteInput
{
    static constexpr int NotConfigured = -1;

    int row = 0;
    int16_t unit = 0;
    int16_t channel = 0;
    QString name;
};

// "1:11": an input by its unit and channel, where the configuration does not name it.
[[nodiscard]] QString InputAddressText(int unit, int channel);

// The cells for a route from the inputs first and second. Input rows are written with
// one leading blank (" 5"); an input no configured row has is written by its address
// ("1:11"); "Unassigned" leaves the first cell empty. Mode 0 is a single-input route, 1
// AND ("&"), 2 OR ("||"); any other mode shows no operator and keeps the second cell as
// it was (previousSecond).
[[nodiscard]] RouteCells MakeRouteCells(const RouteInput &first, const RouteInput &second, int booleanMode,
                                        const QString &previousSecond);

// The whole row text: name, TAB, first input, TAB, operator, TAB, second input.
[[nodiscard]] QString OutputRowText(const QString &name, const RouteCells &cells);

// The row's tool tip: the output's whole name, then its route in the inputs' names with
// their rows ("Route: Mixer PGM (5) || Mixer PVW (7)"), or "No route".
[[nodiscard]] QString OutputRowToolTip(const QString &outputName, const RouteInput &first,
                                       const RouteInput &second, int booleanMode);

// The row as a screen reader says it: the output's name and its route in the inputs' names,
// "AND" and "OR" written out ("Camera 2 Tally, routed to Mixer PGM Cam 2 OR Mixer PVW Cam
// 2"), or ", no route".
[[nodiscard]] QString OutputRowSentence(const QString &outputName, const RouteInput &first,
                                        const RouteInput &second, int booleanMode);

// An input list's row as a screen reader says it: "Mixer PGM Cam 1, input 1"; row 0 is
// its name alone ("Unassigned").
[[nodiscard]] QString InputRowSentence(int inputRow, const QString &inputName);

// The cells of an output whose route is not known: "?" in the first input's cell.
[[nodiscard]] RouteCells UnknownRouteCells();

// Why an output's route is not known: "not read from the device" or "the device did not
// confirm this route".
[[nodiscard]] QString UnknownRouteReason(RouteCertainty certainty);

// The tool tip of such a row: the output's whole name, then that reason.
[[nodiscard]] QString UnknownRouteToolTip(const QString &outputName, RouteCertainty certainty);

// Such a row as a screen reader says it: "Camera 2 Tally, route not known, not read from
// the device".
[[nodiscard]] QString UnknownRouteSentence(const QString &outputName, RouteCertainty certainty);
