/*
 * Loads the configuration through the session and fills the output list and both input lists from
 * it. IniRead stores where the configuration was searched for and why it was refused even when it
 * fails, and touches the lists only once a configuration is there. Column widths are first set in
 * units and then, for the number columns, fitted to the texts they must hold.
 */
#include "window/app/frm_vorn6_main.h"

#include "core/common/number_text.h"
#include "core/files/system_config.h"
#include "core/platform/serial_port.h"
#include "core/routing/route_cells.h"
#include "window/panels/multi_column_list.h"

namespace {

constexpr int MaxEntries = 999;

// The number columns hold every input row in full, and the output list's route columns
// "999 || 999" too, at the lists' font.
void fitNumberColumns(MultiColumnList &outputs, MultiColumnList &inputs, MultiColumnList &secondInputs,
                      int inputCount)
{
    // With 2 inputs the route columns are fitted to 999, 0, 1 and 2, the input columns only to 0,
    // 1 and 2.
    QStringList routeCells{NumberText(MaxEntries)};
    QStringList inputRows;
    for (int n = 0; n <= inputCount; ++n) {
        routeCells.append(NumberText(n));
        inputRows.append(QString::number(n));
    }
    outputs.setColumnFits(1, routeCells);
    outputs.setColumnFits(2, {QStringLiteral("&"), QStringLiteral("||")});
    outputs.setColumnFits(3, routeCells);
    inputs.setColumnFits(0, inputRows);
    secondInputs.setColumnFits(0, inputRows);
}

} // namespace

bool frmVorn6Main::IniRead()
{
    const SystemConfigLoad load = m_session->loadConfig(m_platform.config, m_platform.device);
    m_configSearch = load.search;
    m_configRefusal = load.refusal;
    // Cleared before the early return, so a refused configuration does not keep the warning of an
    // earlier one.
    m_configWarning.clear();
    if (!load.config) {
        return false;
    }
    const SystemConfig &config = *load.config;
    EnabledUnitString = config.enabledUnitText;

    List1->setColumnWidthUnits(0, 30);
    List1->setColumnWidthUnits(1, 5);
    List1->setColumnWidthUnits(2, 4);
    List1->setColumnWidthUnits(3, 5);
    list2->setColumnWidthUnits(0, 8);
    list2->setColumnWidthUnits(1, 30);
    list3->setColumnWidthUnits(0, 8);
    list3->setColumnWidthUnits(1, 30);

    m_configWarning = config.warning;

    // Outputs count from 1, so row 0 of the list is output 1. The tab in each text parts the name
    // from the route.
    QList<MultiColumnList::NewRow> outputRows;
    for (int k = 1; k <= config.outputs.size(); ++k) {
        outputRows.append({OutNames.value(k) + u'\t' + OutMaps.value(k),
                           OutputRowToolTip(OutNames.value(k), {}, {}, 0),
                           OutputRowSentence(OutNames.value(k), {}, {}, 0)});
    }
    List1->addRows(outputRows);

    // Both input lists hold the same rows.
    QList<MultiColumnList::NewRow> inputRows;
    // Inputs start at 0, the "Unassigned" row, so here the row index equals the input number.
    for (int k = 0; k <= config.inputs.size(); ++k) {
        inputRows.append(
            {k == 0 ? QStringLiteral("0\tUnassigned") : QString::number(k) + u'\t' + InNames.value(k),
             InNames.value(k), InputRowSentence(k, InNames.value(k))});
    }
    list2->addRows(inputRows);
    list3->addRows(inputRows);
    fitNumberColumns(*List1, *list2, *list3, InputCount);
    return true;
}
