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

    for (int k = 1; k <= config.outputs.size(); ++k) {
        List1->addRow(OutNames.value(k) + u'\t' + OutMaps.value(k));
        List1->setRowToolTip(k - 1, OutputRowToolTip(OutNames.value(k), {}, {}, 0));
        List1->setRowSpokenText(k - 1, OutputRowSentence(OutNames.value(k), {}, {}, 0));
    }

    const QString unassignedRow = QStringLiteral("0\tUnassigned");
    list2->addRow(unassignedRow);
    list3->addRow(unassignedRow);
    list2->setRowToolTip(0, InNames.value(0));
    list3->setRowToolTip(0, InNames.value(0));
    list2->setRowSpokenText(0, InputRowSentence(0, InNames.value(0)));
    list3->setRowSpokenText(0, InputRowSentence(0, InNames.value(0)));
    for (int k = 1; k <= config.inputs.size(); ++k) {
        const QString row = QString::number(k) + u'\t' + InNames.value(k);
        list2->addRow(row);
        list3->addRow(row);
        list2->setRowToolTip(k, InNames.value(k));
        list3->setRowToolTip(k, InNames.value(k));
        list2->setRowSpokenText(k, InputRowSentence(k, InNames.value(k)));
        list3->setRowSpokenText(k, InputRowSentence(k, InNames.value(k)));
    }
    fitNumberColumns(*List1, *list2, *list3, InputCount);
    return true;
}
