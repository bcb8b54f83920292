/*
 * Turns the result of an input search into the texts of an output's row, working on values alone,
 * so the caller decides what goes into the list.
 */
#include "routing/route_cells.h"

#include "common/number_text.h"

RouteCells MakeRouteCells(int firstRow, int secondRow, int booleanMode, const QString &previousSecond)
{
    RouteCells cells;
    cells.firstInput = firstRow == 0 ? QString() : NumberText(firstRow);
    // Only a first row of 0 is blanked; a second row of 0 is still written as a number.
    switch (booleanMode) {
    case 0:
        break;
    case 1:
        cells.booleanOperator = QStringLiteral("&");
        cells.secondInput = NumberText(secondRow);
        break;
    case 2:
        cells.booleanOperator = QStringLiteral("||");
        cells.secondInput = NumberText(secondRow);
        break;
    default:
        cells.secondInput = previousSecond;
        break;
    }
    return cells;
}

QString OutputRowText(const QString &name, const RouteCells &cells)
{
    return name + u'\t' + cells.firstInput + u'\t' + cells.booleanOperator + u'\t' + cells.secondInput;
}
