/*
 * Works out where the configuration file may lie, looks at those places in order until one is a
 * file, and words the outcome for the operator. Only fromEnvironment reads the environment; the
 * path rules work on the input they are handed. FindConfigFile leaves readError empty, and
 * ConfigSearchLine turns the finished result, with whatever readError then holds, into text.
 */
#include "core/files/config_search.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString FileName = QStringLiteral("Vorn6.ini");
const QString AppDir = QStringLiteral("vorn6");

// The XDG rules: a relative path in these variables is ignored.
bool usable(const QString &dir)
{
    return !dir.isEmpty() && QDir::isAbsolutePath(dir);
}

QString inDir(const QString &dir, const QString &name)
{
    // cleanPath drops doubled slashes and resolves "..", so one place spelled two ways compares
    // equal in ConfigPlaces.
    return QDir::cleanPath(dir + u'/' + name);
}

} // namespace

ConfigSearchInput ConfigSearchInput::fromEnvironment(const QString &programDir, const QString &configOption)
{
    // The values follow the member order of the struct; all five are QStrings, so a swapped pair
    // would still compile.
    return {programDir, configOption, qEnvironmentVariable("HOME"), qEnvironmentVariable("XDG_CONFIG_HOME"),
            qEnvironmentVariable("XDG_CONFIG_DIRS")};
}

QStringList ConfigPlaces(const ConfigSearchInput &input)
{
    if (!input.configOption.isEmpty()) {
        // The option is returned as given, neither cleaned nor made absolute, and nothing else is
        // tried after it.
        return {input.configOption};
    }
    QStringList places;
    const auto add = [&places](const QString &path) {
        // "/etc/xdg:/etc/xdg/" gives one place, at its first position.
        if (!places.contains(path)) {
            places.append(path);
        }
    };
    if (!input.programDir.isEmpty()) {
        add(inDir(input.programDir, FileName));
    }
    // A relative XDG_CONFIG_HOME counts as unset, so HOME "/home/u" then gives "/home/u/.config";
    // when neither is absolute the user's place is left out.
    const QString userDir = usable(input.xdgConfigHome) ? input.xdgConfigHome
                            : usable(input.home)        ? inDir(input.home, QStringLiteral(".config"))
                                                        : QString();
    if (!userDir.isEmpty()) {
        add(inDir(userDir, AppDir + u'/' + FileName));
    }
    QStringList systemDirs;
    for (const QString &dir : input.xdgConfigDirs.split(u':', Qt::SkipEmptyParts)) {
        if (usable(dir)) {
            systemDirs.append(dir);
        }
    }
    // The default also applies when entries were listed but every one was relative.
    if (systemDirs.isEmpty()) {
        systemDirs.append(QStringLiteral("/etc/xdg"));
    }
    for (const QString &dir : systemDirs) {
        add(inDir(dir, AppDir + u'/' + FileName));
    }
    return places;
}

ConfigSearchResult FindConfigFile(const ConfigSearchInput &input)
{
    ConfigSearchResult result;
    for (const QString &place : ConfigPlaces(input)) {
        result.tried.append(place);
        const QFileInfo info(place);
        // Only the kind is tested here, so an unreadable file still ends the search and later
        // places are not tried.
        if (info.isFile()) {
            result.chosen = place;
            break;
        }
        if (info.isDir()) {
            result.folders.append(place);
        }
    }
    return result;
}

QString InstalledExampleConfig(const QString &programDir)
{
    return inDir(programDir, QStringLiteral(VORN6_EXAMPLES_FROM_BINDIR "/") + FileName);
}

QString ConfigSearchLine(const ConfigSearchResult &search, const QString &example)
{
    QStringList places;
    for (const QString &place : search.tried) {
        const QString why =
            place == search.chosen
                ? (search.readError.isEmpty() ? QStringLiteral("no System name in it")
                                              : QLatin1String("cannot be read: ") + search.readError)
            : search.folders.contains(place) ? QStringLiteral("a folder, not a file")
                                             : QStringLiteral("not found");
        places.append(place + QLatin1String(" (") + why + u')');
    }
    return QStringLiteral("Looked in: ") + places.join(QLatin1String(", ")) + QLatin1String(". Example: ") +
           example;
}
