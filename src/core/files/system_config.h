#pragma once

#include "core/files/config_search.h"
#include "core/files/config_values.h"
#include "core/platform/device_address.h"
#include "core/platform/dialogs.h"
#include "core/routing/table_compare.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// What Vorn6.ini says about the tally system: its name, the line to open, the units to
// enable and the named outputs and inputs, each name as the program shows it.
struct SystemConfig
{
    QString systemName;
    // 1..255; 1 when the file gives none or 0.
    uint8_t commPort = 1;
    // The command line's device, else the file's CommDevice; none: port commPort.
    std::optional<DeviceAddress> address;
    QString enabledUnitText;
    // At most 50, each a unit 1..50 listed once.
    QList<int16_t> enabledUnits;
    // Output rows 1..N and input rows 1..M (the list's index plus one).
    QList<ConfigEntry> outputs;
    QList<ConfigEntry> inputs;
    // What start-up tells the operator about entries of EnabledUnits left out and numbered
    // entries guessed at, or "".
    QString warning;

    // The outputs and inputs by name and address, input row 0 being "Unassigned".
    [[nodiscard]] RoutingLayout layout() const;
};

struct SystemConfigLoad
{
    // None when no file was found, the file names no system, or it was refused.
    std::optional<SystemConfig> config;
    // Why a file that names a system was refused (a limit passed, a CommDevice that is no
    // address), else "".
    QString refusal;
    ConfigSearchResult search;
};

// The configuration search, then the file read as a whole; device is the command line's
// --device ("" when not given), checked when the program started.
[[nodiscard]] SystemConfigLoad LoadSystemConfig(const ConfigSearchInput &search, const QString &device);

// The box of a configuration that could not be used: "File Missing" with every place looked
// in and why it was of no use, or the refusal of a file that was read.
[[nodiscard]] MessageBoxRequest ConfigFailureBox(const QString &refusal, const ConfigSearchResult &search,
                                                 const QString &programDir);
