/*
 * Decides from the argument list what a run of the window program is to do. ParseCommandLine
 * registers the program's own options and Qt's, then reduces the list to one action with its
 * values or an error text. FinishEarly takes that result, prints for the actions that end the run
 * and gives the exit status. Job lines do not belong here: any positional argument is a usage
 * error, so "vorn6 backup a.vn6" has to be recognised by NamesSubcommand first.
 */
#include "core/command_line/command_line.h"

#include "core/command_line/subcommand_line.h"
#include "core/link/traffic_log.h"
#include "core/platform/device_address.h"
#include "core/platform/single_instance.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// One spelling for the usage line, the version line and the prefix of error messages, whatever
// path the program was started by.
const QString ProgramName = QStringLiteral("vorn6");

// Options that QGuiApplication and QApplication take themselves: with a value, and without.
constexpr const char *QtValueOptions[] = {"platform",        "platformpluginpath",
                                          "platformtheme",   "plugin",
                                          "qwindowgeometry", "qwindowicon",
                                          "qwindowtitle",    "display",
                                          "geometry",        "style",
                                          "stylesheet",      "session"};
// These must stay apart from the options with a value: listed there, "-sync" would swallow the
// word after it.
constexpr const char *QtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// Registered only so that the parser accepts them; their values are not read here. Because
// "platform" is declared with a value, "xcb" in "-platform xcb" is taken as that value and not as
// an unexpected positional argument.
void addQtOptions(QCommandLineParser &parser)
{
    for (const char *name : QtValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : QtFlagOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// The parser names the program by its path, or by a placeholder before the application
// object exists: the usage line names the command as it is typed.
QString usageText(const QCommandLineParser &parser)
{
    const QString text = parser.helpText();
    // Everything before " [options]" is replaced: "Usage: /usr/bin/vorn6 [options]" becomes
    // "Usage: vorn6 [options]", and the description and option list after it are kept.
    return QLatin1String("Usage: ") + ProgramName + text.mid(text.indexOf(QLatin1String(" [options]")));
}

} // namespace

QString VersionText()
{
    return ProgramName + u' ' + QString::number(VORN6_VERSION_MAJOR) + u'.' +
           QString::number(VORN6_VERSION_MINOR) + u'.' + QString::number(VORN6_VERSION_REVISION);
}

// The first finding wins, in this order: a line the parser cannot read, help, a stray argument,
// version, then the values. So "--help extra" shows the help, while "--version extra" is a usage
// error.
CommandLine ParseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // "-platform xcb" is one option, as Qt's own programs take it.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("The Vorn Six configurator: routes, tests and watches a Vorn Six tally system\n"
                       "over its serial line. Without --config it reads the first Vorn6.ini found in\n"
                       "the program's directory, $XDG_CONFIG_HOME/vorn6 (~/.config/vorn6) and\n"
                       "each of $XDG_CONFIG_DIRS/vorn6 (/etc/xdg/vorn6)."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption config(
        QStringLiteral("config"),
        QStringLiteral("Read the configuration from FILE instead of looking for Vorn6.ini."),
        QStringLiteral("FILE"));
    const QCommandLineOption device(
        QStringLiteral("device"),
        QStringLiteral("Open ADDRESS instead of the configuration's CommDevice or CommPort: a serial "
                       "device path, tcp://HOST:PORT (raw TCP) or rfc2217://HOST:PORT (RFC 2217)."),
        QStringLiteral("ADDRESS"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(config);
    const QCommandLineOption log(
        QStringLiteral("log"),
        QStringLiteral("Append every exchange with the device to FILE, from start-up on."),
        QStringLiteral("FILE"));
    const QCommandLineOption logMaxSize(
        QStringLiteral("log-max-size"),
        QStringLiteral("Begin the log again once it reaches SIZE (bytes, or with K, M or G; 16M by "
                       "default), keeping the one before as FILE.1."),
        QStringLiteral("SIZE"));
    parser.addOption(device);
    parser.addOption(log);
    parser.addOption(logMaxSize);
    addQtOptions(parser);

    CommandLine result;
    // Built once all options are registered, since helpText() lists what the parser knows, and
    // before parsing, so that a usage error carries it too.
    result.helpText = usageText(parser) + u'\n' + SubcommandHelpText();
    if (!parser.parse(arguments)) {
        result.action = CommandLine::Action::UsageError;
        result.errorText = parser.errorText();
        return result;
    }
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::Help;
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result.action = CommandLine::Action::UsageError;
        result.errorText =
            QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
        return result;
    }
    if (parser.isSet(version)) {
        result.action = CommandLine::Action::Version;
        return result;
    }
    // Reads an option that may stand once at most. Returns false with the error already in result;
    // otherwise value is set, to "" when the option was not given.
    const auto oneValue = [&parser, &result](const QCommandLineOption &option, QString &value) {
        const QStringList values = parser.values(option);
        if (values.size() > 1) {
            result.action = CommandLine::Action::UsageError;
            result.errorText =
                QStringLiteral("--%1 is given more than once.").arg(option.names().constLast());
            return false;
        }
        // "--config=" gives a list holding one empty string, while an option not given has an
        // empty list. Only the first is an error.
        if (!values.isEmpty() && values.first().isEmpty()) {
            result.action = CommandLine::Action::UsageError;
            result.errorText = QStringLiteral("--%1 needs a value.").arg(option.names().constLast());
            return false;
        }
        value = values.value(0);
        return true;
    };
    QString maxSize;
    // The && chain stops at the first bad option, so a later one cannot overwrite its message.
    if (oneValue(config, result.configFile) && oneValue(device, result.device) &&
        oneValue(log, result.trafficLog) && oneValue(logMaxSize, maxSize)) {
        QString problem = DeviceOptionError(result.device);
        // Without --log-max-size the default in trafficLogMaxSize is left alone. A device problem
        // is reported before a size problem.
        if (problem.isEmpty() && !maxSize.isEmpty()) {
            problem = LogMaxSizeError(maxSize, result.trafficLogMaxSize);
        }
        if (!problem.isEmpty()) {
            result.action = CommandLine::Action::UsageError;
            result.errorText = problem;
        }
    }
    return result;
}

std::optional<int> FinishEarly(const CommandLine &commandLine)
{
    switch (commandLine.action) {
    case CommandLine::Action::Run:
        return std::nullopt;
    case CommandLine::Action::Help:
        // The converted bytes are a temporary that lives until the end of this statement, so the
        // pointer must not be kept beyond it.
        std::fputs(commandLine.helpText.toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fprintf(stdout, "%s\n", VersionText().toLocal8Bit().constData());
        return 0;
    case CommandLine::Action::UsageError:
        // The texts go in as %s arguments, so a "%" in what the user typed is printed as it
        // stands.
        std::fprintf(stderr, "%s: %s\n\n%s", ProgramName.toLocal8Bit().constData(),
                     commandLine.errorText.toLocal8Bit().constData(),
                     commandLine.helpText.toLocal8Bit().constData());
        return UsageErrorExitCode;
    }
    // Each action returns inside the switch; this line serves only a value outside the
    // enumeration.
    return std::nullopt;
}

// The text depends on who holds the lock. For a serving process 412 it begins "The Vorn Six router
// server (vorn6 serve, process 412) holds the serial line"; for any other holder it says that an
// instance is running.
MessageBoxRequest SecondInstanceBox(const LockHolder &holder)
{
    const QString server = ServerHoldingTheLine(holder);
    const QString text =
        server.isEmpty() ? QStringLiteral("An instance of Vorn Six is already running")
                         : QStringLiteral("%1 holds the serial line: stop it before the window is started")
                               .arg(server.left(1).toUpper() + server.mid(1));
    return {text, QStringLiteral("Application Error"), MsgButtons::Ok, MsgAnswer::Ok, MsgIcon::None};
}
