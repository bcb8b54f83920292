/*
 * Maps the selected output to the selected input, alone or combined with a second one, and shows
 * the result in the output's row. MapSelected sends the route, stores the answer in LocalMaps,
 * redraws through ShowMappingInList and records the change for undo; MapBool runs it first and
 * then sends the combination. Outputs count from 1 and list rows from 0, so row r of List1 is
 * entry r + 1 of the output tables. Input rows index the input tables directly, with 0 for
 * "Unassigned".
 */
#include "window/app/frm_vorn6_main.h"

#include "core/link/device_link.h"
#include "core/routing/route_cells.h"
#include "core/routing/route_string.h"
#include "window/panels/multi_column_list.h"
#include "window/widgets/colours.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// list2's height with Boolean mode on (its upper part, list3 below it) and off.
constexpr int UpperInputListHeight = 1950 / 15;
// 274 pixels against 130: Boolean mode frees 144 for list3.
constexpr int FullInputListHeight = 4110 / 15;

} // namespace

bool frmVorn6Main::MapCurrent()
{
    return MapSelected().taken;
}

RouteOutcome frmVorn6Main::MapSelected()
{
    const int listRow = List1->selectedRow();
    const int n = list2->selectedRow();
    if (listRow < 0 || n < 0) {
        return {};
    }
    const int k = listRow + 1;
    if (m_session->link().last().complete) {
        ReadUnconfirmedRoutes();
    }
    // Read after ReadUnconfirmedRoutes, so that undo returns to whatever route that reading may
    // have brought.
    const QString before = LocalMaps.value(k);
    RouteOutcome outcome =
        SetMapping(OutUnits.value(k), OutChannels.value(k), InUnits.value(n), InChannels.value(n));
    if (!outcome.taken) {
        // The row shows "?" until the device is asked; undo keeps the route asked for.
        if (RouteCertainties.value(k) == RouteCertainty::Unconfirmed) {
            LocalMaps.set(k, QString());
            ShowMappingInList(k);
            RecordRouteChange(k, before, outcome.route);
        }
        return outcome;
    }
    LocalMaps.set(k, outcome.route);
    ShowMappingInList(k);
    RecordRouteChange(k, before, outcome.route);
    txtInput->setText(QString::number(n));
    // With the focus here, the next Enter maps again through List1_KeyDown.
    List1->setFocus();
    return outcome;
}

void frmVorn6Main::MapBool(uint8_t BoolOp)
{
    // The first input's route and the AND or OR after it are one change for undo.
    const int mappedRow = List1->selectedRow() + 1;
    const QString before = LocalMaps.value(mappedRow);
    // MapSelected records a change of its own; the flag is up around it so that the one
    // RecordRouteChange below, from before to the last route asked for, stands for both steps.
    m_holdRouteChanges = true;
    // "AND" or "OR" after an unanswered "Map" would combine with an input the device may
    // not have.
    RouteOutcome asked = MapSelected();
    const bool firstTaken = asked.taken;
    m_holdRouteChanges = false;
    const int listRow = List1->selectedRow();
    const int p = list2->selectedRow();
    const int q = list3->selectedRow();
    if (firstTaken && listRow >= 0 && p >= 0 && q >= 0) {
        const int k = listRow + 1;
        asked = SetBoolMapping(OutUnits.value(k), OutChannels.value(k), InUnits.value(p), InChannels.value(p),
                               InUnits.value(q), InChannels.value(q), BoolOp);
        if (asked.taken) {
            LocalMaps.set(k, asked.route);
            ShowMappingInList(k);
            txtInput->setText(QString::number(p));
            List1->setFocus();
        } else if (RouteCertainties.value(k) == RouteCertainty::Unconfirmed) {
            LocalMaps.set(k, QString());
            ShowMappingInList(k);
        }
    }
    // 0 means that no output was selected, so there is no change to record.
    if (mappedRow >= 1) {
        RecordRouteChange(mappedRow, before, asked.route);
    }
    ScrollOutputList();
}

// Reads the tables at OutputListPointer but writes to the selected row, so the caller selects row
// OutputListPointer - 1 first, as ReadRouteOf and UpdateListBox1 do. A route that is not Known
// leaves by the early return, and ShownInput keeps the input it had.
void frmVorn6Main::ShowMappingInList(int OutputListPointer)
{
    const int k = OutputListPointer;
    const RouteCertainty certainty = RouteCertainties.value(k);
    if (certainty != RouteCertainty::Known) {
        const RouteCells cells = UnknownRouteCells();
        OutMaps.set(k, cells.firstInput);
        BoolMaps.set(k, cells.secondInput);
        List1->setSelectedRowText(OutputRowText(OutNames.value(k), cells));
        List1->setRowToolTip(List1->selectedRow(), UnknownRouteToolTip(OutNames.value(k), certainty));
        List1->setRowSpokenText(List1->selectedRow(), UnknownRouteSentence(OutNames.value(k), certainty));
        return;
    }
    const RouteFields route = ParseRouteString(LocalMaps.value(k));
    ShownInput = {route.inUnit, route.inChannel};
    const RouteInput first = FoundInput(route.inUnit, route.inChannel);
    const RouteInput second = FoundInput(route.boolInUnit, route.boolInChannel);
    const int mode = route.boolMode;
    // BoolMaps still holds the previous second-input text here; it is passed in before
    // cells.secondInput replaces it below.
    const RouteCells cells = MakeRouteCells(first, second, mode, BoolMaps.value(k));
    OutMaps.set(k, cells.firstInput);
    BoolMaps.set(k, cells.secondInput);
    List1->setSelectedRowText(OutputRowText(OutNames.value(k), cells));
    List1->setRowToolTip(List1->selectedRow(), OutputRowToolTip(OutNames.value(k), first, second, mode));
    List1->setRowSpokenText(List1->selectedRow(), OutputRowSentence(OutNames.value(k), first, second, mode));
}

RouteInput frmVorn6Main::FoundInput(int16_t Unit, int16_t Channel)
{
    const int row = m_session->table().inputRow(Unit, Channel);
    // A row past InputCount means that no input has this address; the address is kept and the name
    // left empty.
    if (row > InputCount) {
        return {RouteInput::NotConfigured, Unit, Channel, {}};
    }
    return {row, Unit, Channel, InNames.value(row)};
}

void frmVorn6Main::cmdMapIt_Click()
{
    // The result is not used: the selection moves down whether or not the route was taken.
    MapCurrent();
    ScrollOutputList();
}

void frmVorn6Main::cmdBool_Click(int Index)
{
    // "Unassigned" in either input list is no input to combine.
    if (list3->selectedRow() < 1 || list2->selectedRow() < 1) {
        return;
    }
    if (Index == 0) {
        MapBool(1);
    } else if (Index == 1) {
        MapBool(2);
    }
}

void frmVorn6Main::Check3_Click()
{
    const bool booleanMode = Check3->isChecked();
    if (booleanMode) {
        list2->setHeight(UpperInputListHeight);
        // Row 1 is the first real input; with row 0 left selected in either list, cmdBool_Click
        // would return at once.
        list2->selectRow(1);
        list3->selectRow(1);
        list3->show();
        cmdBool[0]->show();
        cmdBool[1]->show();
        SetTextColour(Check3, Colours::Red);
    } else {
        list2->setHeight(FullInputListHeight);
        list3->hide();
        cmdBool[0]->hide();
        cmdBool[1]->hide();
        SetTextColour(Check3, Colours::Black);
    }
    List1->setFocus();
}
