/*
 * Checks and converts option values for several command lines, so that they refuse the same input
 * in the same words. The functions that check return "" for a good value and the complete message
 * otherwise.
 */
#include "core/command_line/option_values.h"

#include "core/link/traffic_log.h"
#include "core/platform/device_address.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

// The file need not exist: with /srv as the current directory "a.vn6" becomes "/srv/a.vn6".
QString AbsoluteArgumentPath(const QString &path)
{
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

QString DeviceOptionError(const QString &device)
{
    if (device.isEmpty()) {
        return {};
    }
    const DeviceAddressParse parse = ParseDeviceAddress(device, QString());
    // Both texts are filled in by one arg() call, so a "%2" typed in the address is not replaced.
    return parse.address
               ? QString()
               : QStringLiteral("--device \"%1\" is not a device address: %2.").arg(device, parse.problem);
}

// A malformed address gives "" just as a missing one does; DeviceOptionError tells them apart.
QString DeviceArgument(const QString &device)
{
    if (device.isEmpty()) {
        return {};
    }
    const DeviceAddressParse parse = ParseDeviceAddress(device, QDir::currentPath());
    return parse.address ? parse.address->text() : QString();
}

QString LogMaxSizeError(const QString &value, qint64 &size)
{
    const qint64 parsed = ParseLogSize(value);
    if (parsed < 0) {
        return QStringLiteral("--log-max-size \"%1\" is not a size of 1K or more (bytes, or with K, M or G).")
            .arg(value);
    }
    // Reached only for a good value, so on an error the caller's size keeps what it had.
    size = parsed;
    return {};
}

// arguments is a copy, so the caller's list keeps the job's word. jobIndex must lie within it.
QString ReadJobOptions(QCommandLineParser &parser, QStringList arguments, qsizetype jobIndex,
                       const QList<JobOptionName> &options)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const JobOptionName &option : options) {
        parser.addOption(
            option.valueName == nullptr
                ? QCommandLineOption(QLatin1String(option.name))
                : QCommandLineOption(QLatin1String(option.name), QString(), QLatin1String(option.valueName)));
    }
    arguments.removeAt(jobIndex);
    return parser.parse(arguments) ? QString() : parser.errorText();
}

QString FirstEmptyValue(const QCommandLineParser &parser, std::initializer_list<const char *> names)
{
    // The order of names decides, not that of the command line. Each name must be registered with
    // the parser.
    for (const char *name : names) {
        if (parser.isSet(QLatin1String(name)) && parser.value(QLatin1String(name)).isEmpty()) {
            return QLatin1String(name);
        }
    }
    return {};
}

QStringList ArgumentList(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}
