#pragma once

#include <QString>
#include <QStringList>

// What the search for the configuration file is given: the command line's --config, the
// program's directory and the environment's XDG variables, each "" when not set.
struct ConfigSearchInput
{
    QString programDir;
    QString configOption;
    QString home;
    QString xdgConfigHome;
    QString xdgConfigDirs;

    // The given option and directory with this process's environment.
    [[nodiscard]] static ConfigSearchInput fromEnvironment(const QString &programDir,
                                                           const QString &configOption);
};

struct ConfigSearchResult
{
    // The first place that holds a file, or "" when none does.
    QString chosen;
    // Every place looked at, in order, up to and including the chosen one.
    QStringList tried;
    // Places passed over because a folder stands there.
    QStringList folders;
    // Why the chosen file could not be read ("Permission denied"), else "".
    QString readError;
};

// The places, in order: --config alone when it is given; otherwise Vorn6.ini in the
// program's directory, $XDG_CONFIG_HOME/vorn6/Vorn6.ini (~/.config by default), then
// vorn6/Vorn6.ini in each directory of $XDG_CONFIG_DIRS (/etc/xdg by default).
[[nodiscard]] QStringList ConfigPlaces(const ConfigSearchInput &input);

// The first of ConfigPlaces that exists as a file.
[[nodiscard]] ConfigSearchResult FindConfigFile(const ConfigSearchInput &input);

// The example configuration an installed program brings, found from its own directory.
[[nodiscard]] QString InstalledExampleConfig(const QString &programDir);

// The line the "File Missing" box adds: every place looked in, in order, with why it was of
// no use (not found, a folder, unreadable, no system name in it), and the example.
[[nodiscard]] QString ConfigSearchLine(const ConfigSearchResult &search, const QString &example);
