/*
 * Reads the configuration file into the main window's tables and its three lists. IniRead first
 * runs the checks that can refuse the file, and only then sets the port, the enabled units, the
 * outputs and the inputs. Output k sits in table slot k and list row k - 1, while input n has slot
 * n and row n, because row 0 is "Unassigned". ParseEnabledUnits replaces the warning text, so it
 * runs before the warning about the entries is added.
 */
#include "app/frm_vorn6_main.h"

#include "common/number_text.h"
#include "common/shown_name.h"
#include "files/config_entry_checks.h"
#include "files/config_values.h"
#include "files/ini_file.h"
#include "panels/multi_column_list.h"
#include "platform/device_address.h"
#include "platform/serial_port.h"
#include "routing/route_cells.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString Section = QStringLiteral("VornSix");
constexpr int MaxEntries = 999;

// Numbered entries present before the first empty one, counted up to one past the limit.
int countEntries(const IniFile &ini, const QString &word)
{
    // A gap ends the count: with entries 1, 2 and 4 present the result is 2. k stops at 1001 at
    // the latest, so a too long file gives 1000, which is enough to refuse it.
    int k = 1;
    while (k <= MaxEntries + 1 && !ini.value(Section, NumberedKey(word, k)).isEmpty()) {
        ++k;
    }
    return k - 1;
}

// The number columns hold every input row in full, and the output list's route columns
// "999 || 999" too, at the lists' font.
void fitNumberColumns(MultiColumnList &outputs, MultiColumnList &inputs, MultiColumnList &secondInputs,
                      int inputCount)
{
    // 999 is put in first, so the route columns have room for the largest number even when few
    // inputs are configured.
    QStringList routeCells{NumberText(MaxEntries)};
    QStringList inputRows;
    // Starts at 0 because the "Unassigned" row shows that number too.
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

QString limitMessage(const QString &what, int limit)
{
    return QStringLiteral("The Vorn6.ini file lists more than %1 %2").arg(limit).arg(what) +
           QLatin1String("\r\nPlease correct the file and start again");
}

} // namespace

bool frmVorn6Main::IniRead()
{
    // Texts of an earlier call are dropped first, so that an early return leaves only its own
    // reason behind.
    m_configRefusal.clear();
    m_configWarning.clear();
    // Kept in a member, as the search result and a read error added to it are still needed after a
    // false return.
    m_configSearch = FindConfigFile(m_platform.config);
    if (m_configSearch.chosen.isEmpty()) {
        return false;
    }
    const IniFile ini = IniFile::load(m_configSearch.chosen);
    if (!ini.readError().isEmpty()) {
        m_configSearch.readError = ini.readError();
        return false;
    }
    const QString system = ini.value(Section, QStringLiteral("System"));
    // An empty or absent System value ends the reading without a refusal text being set here.
    if (system.isEmpty()) {
        return false;
    }
    const QString enabledUnits = ini.value(Section, QStringLiteral("EnabledUnits"));
    // The tables have 999 rows past the reserved row 0; a longer file is refused whole
    // rather than cut short without a word.
    if (countEntries(ini, QStringLiteral("Output")) > MaxEntries) {
        m_configRefusal = limitMessage(QStringLiteral("tally outputs"), MaxEntries);
        return false;
    }
    if (countEntries(ini, QStringLiteral("Input")) > MaxEntries) {
        m_configRefusal = limitMessage(QStringLiteral("tally inputs"), MaxEntries);
        return false;
    }

    // The command line's device was checked when the program started; a relative path
    // in the file is beside the file that names it.
    const QString device =
        !m_platform.device.isEmpty() ? m_platform.device : ini.value(Section, QStringLiteral("CommDevice"));
    // Stays empty when neither the command line nor the file names a device; the port is then
    // given no address.
    std::optional<DeviceAddress> address;
    if (!device.isEmpty()) {
        const DeviceAddressParse parse =
            ParseDeviceAddress(device, QFileInfo(m_configSearch.chosen).absolutePath());
        // This is the last check that can refuse the file. It comes before the first change to the
        // port, the lists and the tables, so a refused file leaves them as they were.
        if (!parse.address) {
            m_configRefusal = QStringLiteral("The CommDevice value \"%1\" in the Vorn6.ini file is not a "
                                             "device address: %2\r\nPlease correct the file and start again")
                                  .arg(device, parse.problem);
            return false;
        }
        address = parse.address;
    }

    SystemName = system;
    VornSixCommport = CommPortNumber(ini.value(Section, QStringLiteral("CommPort")));
    m_platform.port->setPortNumber(VornSixCommport);
    m_platform.port->setAddress(address);
    EnabledUnitString = enabledUnits;

    List1->setColumnWidthUnits(0, 30);
    List1->setColumnWidthUnits(1, 5);
    List1->setColumnWidthUnits(2, 4);
    List1->setColumnWidthUnits(3, 5);
    list2->setColumnWidthUnits(0, 8);
    list2->setColumnWidthUnits(1, 30);
    list3->setColumnWidthUnits(0, 8);
    list3->setColumnWidthUnits(1, 30);

    // Needs EnabledUnitString from above, and must run before the entry warnings are appended at
    // the end, since it assigns m_configWarning anew.
    ParseEnabledUnits();

    QStringList outputValues;
    int k = 1;
    // The loop needs no limit of its own: the count check above ensures that an empty value comes
    // at k = 1000 at the latest.
    for (;; ++k) {
        const QString value = ini.value(Section, NumberedKey(QStringLiteral("Output"), k));
        if (value.isEmpty()) {
            break;
        }
        outputValues.append(value);
        // An entry with too few commas still takes its slot and its row, so the outputs after it
        // keep their numbers.
        const ConfigEntry entry = SplitConfigEntry(value);
        OutNames.set(k, ShownName(entry.name));
        OutUnits.set(k, entry.unit);
        OutChannels.set(k, entry.channel);
        if (entry.wellFormed) {
            OutMaps.set(k, QString());
        }
        List1->addRow(OutNames.value(k) + u'\t' + OutMaps.value(k));
        List1->setRowToolTip(k - 1, OutputRowToolTip(OutNames.value(k), {}, {}, 0));
        List1->setRowSpokenText(k - 1, OutputRowSentence(OutNames.value(k), {}, {}, 0));
    }
    // k stands at the first empty entry: after outputs 1 to 12 it is 13, and the count is 12.
    OutputCount = int16_t(k - 1);

    // Input 0 is added before the configured ones, so that row numbers and input numbers agree in
    // both input lists.
    InNames.set(0, QStringLiteral("Unassigned"));
    InUnits.set(0, 0);
    InChannels.set(0, 0);
    const QString unassignedRow = QStringLiteral("0\tUnassigned");
    list2->addRow(unassignedRow);
    list3->addRow(unassignedRow);
    list2->setRowToolTip(0, InNames.value(0));
    list3->setRowToolTip(0, InNames.value(0));
    list2->setRowSpokenText(0, InputRowSentence(0, InNames.value(0)));
    list3->setRowSpokenText(0, InputRowSentence(0, InNames.value(0)));
    QStringList inputValues;
    for (k = 1;; ++k) {
        const QString value = ini.value(Section, NumberedKey(QStringLiteral("Input"), k));
        if (value.isEmpty()) {
            break;
        }
        inputValues.append(value);
        const ConfigEntry entry = SplitConfigEntry(value);
        InNames.set(k, ShownName(entry.name));
        InUnits.set(k, entry.unit);
        InChannels.set(k, entry.channel);
        const QString row = QString::number(k) + u'\t' + InNames.value(k);
        list2->addRow(row);
        list3->addRow(row);
        list2->setRowToolTip(k, InNames.value(k));
        list3->setRowToolTip(k, InNames.value(k));
        list2->setRowSpokenText(k, InputRowSentence(k, InNames.value(k)));
        list3->setRowSpokenText(k, InputRowSentence(k, InNames.value(k)));
    }
    InputCount = int16_t(k - 1);
    // Runs after the input loop because the texts to be fitted go up to InputCount.
    fitNumberColumns(*List1, *list2, *list3, InputCount);
    const QString entries = EntriesWarning(outputValues, inputValues);
    if (!entries.isEmpty()) {
        // A warning about the enabled units stays in front, with a blank line between the two.
        m_configWarning += (m_configWarning.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) + entries;
    }
    return true;
}

// Only whole unit numbers 1..50, each once, are enabled; what was left out is named once,
// at start-up.
void frmVorn6Main::ParseEnabledUnits()
{
    const EnabledUnitsSplit split = SplitEnabledUnits(EnabledUnitString);
    // The list is filled from slot 1, so it has room for size() - 1 units; units past that are
    // neither stored nor counted.
    const int count = int(qMin<qsizetype>(split.units.size(), EnabledUnitList.size() - 1));
    for (int k = 1; k <= count; ++k) {
        EnabledUnitList.set(k, split.units[k - 1]);
    }
    EnabledUnitCount = int16_t(count);
    m_configWarning = EnabledUnitsWarning(split);
}
