#pragma once

#include "core/command_line/option_values.h"
#include "core/link/traffic_log.h"
#include "core/platform/dialogs.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the command line asks of this run. Parsed before any window, port or display
// exists, so that --help, --version and usage errors work without a desktop.
struct CommandLine
{
    enum class Action
    {
        Run,        // start the configurator
        Help,       // print helpText on stdout, exit 0
        Version,    // print versionText on stdout, exit 0
        UsageError, // print errorText and helpText on stderr, exit 2
    };

    Action action = Action::Run;
    // --config FILE: the only configuration file looked at, as given.
    QString configFile;
    // --device ADDRESS: opened in place of the configuration's CommDevice and CommPort; a
    // path, tcp://HOST:PORT or rfc2217://HOST:PORT, refused here when it is none of them.
    QString device;
    // --log FILE: every exchange appended to FILE from start-up on.
    QString trafficLog;
    // --log-max-size SIZE: the log's size at which it is begun again, in bytes.
    qint64 trafficLogMaxSize = TrafficLog::DefaultMaxSize;
    QString errorText;
    QString helpText;
};

// arguments: the whole argument list, program name first. Qt's own desktop options
// ("-platform NAME", "-style NAME" ...) are accepted and left to the application object.
[[nodiscard]] CommandLine ParseCommandLine(const QStringList &arguments);

// "vorn6 7.4.2"
[[nodiscard]] QString VersionText();

// Help, version and usage errors end the program before anything else: prints what the
// action asks for and gives the exit status; nothing for Run.
[[nodiscard]] std::optional<int> FinishEarly(const CommandLine &commandLine);

struct LockHolder;
// "Application Error" for a window started while another instance holds the single-instance
// lock: the window is not opened and nothing is sent.
[[nodiscard]] MessageBoxRequest SecondInstanceBox(const LockHolder &holder);
