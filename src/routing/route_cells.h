#pragma once

#include <QString>

// The three route cells of an output's row in the output list: the first input's row,
// the boolean operator and the second input's row.
struct RouteCells
{
    QString firstInput;
    QString booleanOperator;
    QString secondInput;
};

// The cells for a route whose inputs were found at input rows firstRow and secondRow.
// Input rows are written with one leading blank (" 5"); row 0 ("Unassigned") leaves the
// first cell empty. Mode 0 is a single-input route, 1 AND ("&"), 2 OR ("||"); any other
// mode shows no operator and keeps the second cell as it was (previousSecond).
[[nodiscard]] RouteCells MakeRouteCells(int firstRow, int secondRow, int booleanMode,
                                        const QString &previousSecond);

// The whole row text: name, TAB, first input, TAB, operator, TAB, second input.
[[nodiscard]] QString OutputRowText(const QString &name, const RouteCells &cells);
