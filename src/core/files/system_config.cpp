/*
 * Builds the whole configuration of a tally system from its ini file, and the message box shown
 * when that cannot be done. LoadSystemConfig searches for the file, collects the numbered Output
 * and Input values, settles the device address and assembles a local SystemConfig, which it hands
 * over only as its last step, so a caller finds either a complete configuration or none. A refusal
 * text is set when a named system breaks a limit or gives a bad address; ConfigFailureBox picks
 * its box by whether that text is empty.
 */
#include "core/files/system_config.h"

#include "core/common/shown_name.h"
#include "core/files/config_entry_checks.h"
#include "core/files/ini_file.h"

#include <QFileInfo>

#include <utility>

namespace {

const QString Section = QStringLiteral("VornSix");
constexpr int MaxEntries = 999;
// The enabled-unit list has the slots 1..50.
constexpr qsizetype MaxEnabledUnits = 50;

QString limitMessage(const QString &what, int limit)
{
    return QStringLiteral("The Vorn6.ini file lists more than %1 %2").arg(limit).arg(what) +
           QLatin1String("\r\nPlease correct the file and start again");
}

// Entry k's value at index k - 1, up to the first empty one and at most one past the limit.
QStringList numberedValues(const IniFile &ini, const QString &word)
{
    // Numbers must run on without a gap: with Output1, Output2 and Output4 the list ends after two
    // values. The loop goes to 1000 so that the caller can tell a full list from an overlong one:
    // 999 entries give a size of 999, while 1000 or more give 1000, which fails the limit.
    QStringList values;
    for (int k = 1; k <= MaxEntries + 1; ++k) {
        QString value = ini.value(Section, NumberedKey(word, k));
        if (value.isEmpty()) {
            break;
        }
        values.append(std::move(value));
    }
    return values;
}

QList<ConfigEntry> configEntries(const QStringList &values)
{
    QList<ConfigEntry> entries;
    for (const QString &value : values) {
        ConfigEntry entry = SplitConfigEntry(value);
        entry.name = ShownName(entry.name);
        entries.append(entry);
    }
    return entries;
}

} // namespace

RoutingLayout SystemConfig::layout() const
{
    RoutingLayout layout;
    for (const ConfigEntry &output : outputs) {
        layout.outputs.append({output.name, output.unit, output.channel});
    }
    // This row has to come first: it puts input n at index n, while output n sits at index n - 1.
    layout.inputs.append({QStringLiteral("Unassigned"), 0, 0});
    for (const ConfigEntry &input : inputs) {
        layout.inputs.append({input.name, input.unit, input.channel});
    }
    return layout;
}

SystemConfigLoad LoadSystemConfig(const ConfigSearchInput &search, const QString &device)
{
    SystemConfigLoad load;
    load.search = FindConfigFile(search);
    if (load.search.chosen.isEmpty()) {
        return load;
    }
    const IniFile ini = IniFile::load(load.search.chosen);
    if (!ini.readError().isEmpty()) {
        // No refusal is set here; the reason travels in the search result, which ConfigFailureBox
        // passes on to ConfigSearchLine.
        load.search.readError = ini.readError();
        return load;
    }
    const QString system = ini.value(Section, QStringLiteral("System"));
    if (system.isEmpty()) {
        return load;
    }
    // The tables have 999 rows past the reserved row 0; a longer file is refused whole
    // rather than cut short without a word.
    const QStringList outputValues = numberedValues(ini, QStringLiteral("Output"));
    if (outputValues.size() > MaxEntries) {
        load.refusal = limitMessage(QStringLiteral("tally outputs"), MaxEntries);
        return load;
    }
    const QStringList inputValues = numberedValues(ini, QStringLiteral("Input"));
    if (inputValues.size() > MaxEntries) {
        load.refusal = limitMessage(QStringLiteral("tally inputs"), MaxEntries);
        return load;
    }

    // A relative path in the file is beside the file that names it.
    const QString deviceText = !device.isEmpty() ? device : ini.value(Section, QStringLiteral("CommDevice"));
    SystemConfig config;
    // With no device from either source the address stays unset, and the line is then chosen by
    // commPort.
    if (!deviceText.isEmpty()) {
        const DeviceAddressParse parse =
            ParseDeviceAddress(deviceText, QFileInfo(load.search.chosen).absolutePath());
        if (!parse.address) {
            load.refusal = QStringLiteral("The CommDevice value \"%1\" in the Vorn6.ini file is not a "
                                          "device address: %2\r\nPlease correct the file and start again")
                               .arg(deviceText, parse.problem);
            return load;
        }
        config.address = parse.address;
    }

    config.systemName = system;
    config.commPort = CommPortNumber(ini.value(Section, QStringLiteral("CommPort")));
    config.enabledUnitText = ini.value(Section, QStringLiteral("EnabledUnits"));
    // Only whole unit numbers 1..50, each once, are enabled; what was left out is named.
    const EnabledUnitsSplit split = SplitEnabledUnits(config.enabledUnitText);
    config.enabledUnits = split.units.mid(0, MaxEnabledUnits);
    config.warning = EnabledUnitsWarning(split);
    config.outputs = configEntries(outputValues);
    config.inputs = configEntries(inputValues);
    // The raw values are checked rather than config.outputs and config.inputs, whose names have
    // already been through ShownName.
    const QString entries = EntriesWarning(outputValues, inputValues);
    if (!entries.isEmpty()) {
        // A blank line parts this from a warning about the units; alone, it has none in front.
        config.warning += (config.warning.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) + entries;
    }
    load.config = config;
    return load;
}

MessageBoxRequest ConfigFailureBox(const QString &refusal, const ConfigSearchResult &search,
                                   const QString &programDir)
{
    // An empty refusal covers a file not found, one that could not be read and one without a
    // System value, so these share the box below.
    if (!refusal.isEmpty()) {
        return {refusal, QStringLiteral("Configuration Error"), MsgButtons::Ok, MsgAnswer::Ok, MsgIcon::None};
    }
    return {QStringLiteral("Cannot locate Vorn6.ini file in program directory\r\n"
                           "Please aquire a Vorn6.ini file for this tally system and copy it into the "
                           "program directory\r\n") +
                ConfigSearchLine(search, InstalledExampleConfig(programDir)),
            QStringLiteral("File Missing"), MsgButtons::OkCancel, MsgAnswer::Ok, MsgIcon::None};
}
