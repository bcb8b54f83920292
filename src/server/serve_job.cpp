/*
 * Carries out a parsed serve line, either as the running server or as the one-off edit of the
 * operators file. RunServe goes in a fixed order: claim the single instance, load the
 * configuration, build the faces' options, start the traffic log, listen, and then enter the event
 * loop, which starts the server. A step that fails before the loop is told on the terminal and
 * ends the run with an exit status. AddOperator uses none of these steps.
 */
#include "server/serve_job.h"

#include "core/command_line/command_line.h"
#include "core/command_line/subcommand_line.h"
#include "core/files/system_config.h"
#include "core/platform/single_instance.h"
#include "core/platform/terminal.h"
#include "core/platform/terminal_dialogs.h"
#include "core/platform/termination_signals.h"
#include "server/tally_server.h"
#include "server/videohub/videohub_text.h"
#include "server/web/operator_file.h"
#include "server/web/web_operators.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QTimer>

#include <cstdio>

namespace {

void Log(const QString &line)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(line));
}

int Fail(const QString &why)
{
    ReportOnTerminal(QStringLiteral("serve: ") + why);
    return ExitStatus::Failure;
}

// The faces' options from the command line; false with why.
bool FaceOptions(const ServeLine &line, const QString &systemName, TallyServerOptions &options, QString &why)
{
    options.log = Log;
    options.verifyEveryMs = line.verifyEveryMs;
    options.videohub.listen = line.videohub;
    options.videohub.allow = line.allow;
    options.videohub.log = Log;
    // The id is made from the host name and the system name, so its input is the same at each
    // start until one of them changes. The newline keeps the two apart: "ab" with "c" differs from
    // "a" with "bc".
    options.videohub.uniqueId = VideohubUniqueId((QSysInfo::machineHostName() + u'\n' + systemName).toUtf8());
    if (!line.web) {
        return true;
    }
    WebServerOptions web;
    web.listen = *line.web;
    web.allow = line.allow;
    web.certificateFile = AbsoluteArgumentPath(line.webCertificate);
    web.keyFile = AbsoluteArgumentPath(line.webKey);
    web.log = Log;
    // Taking from the web page is switched on here only after the operators file was read without
    // a problem; an unusable file stops the start instead of serving without it.
    if (!line.webOperators.isEmpty()) {
        const OperatorsFileRead read = ReadOperatorsFile(AbsoluteArgumentPath(line.webOperators));
        if (!read.problem.isEmpty()) {
            why = QStringLiteral("--web-operators ") + read.problem;
            return false;
        }
        web.operators = read.operators;
        web.takingEnabled = true;
    }
    options.web = web;
    return true;
}

} // namespace

int RunServe(const ServeLine &line)
{
    // A problem here is only reported; the start goes on.
    if (const QString problem = EnsureRuntimeDir(); !problem.isEmpty()) {
        ReportOnTerminal(problem);
    }
    // Static because QCoreApplication keeps references to argc and argv, which must stay valid as
    // long as it lives.
    static int argc = 1;
    static char name[] = "vorn6";
    static char *argv[] = {name, nullptr};
    const QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorn6"));

    // Claimed before the configuration is read or a port is opened. Being declared ahead of the
    // server, it is destroyed after it, so the claim outlasts the server's own cleanup.
    SingleInstance instance;
    if (!instance.claim()) {
        const QString server = ServerHoldingTheLine(instance.holder());
        ReportOnTerminal(
            QStringLiteral("Application Error: %1 holds the serial line; the server does not "
                           "share it")
                .arg(server.isEmpty() ? QStringLiteral("a running instance of Vorn Six") : server));
        return ExitStatus::WindowRunning;
    }
    const SystemConfigLoad load =
        LoadSystemConfig(ConfigSearchInput::fromEnvironment(QCoreApplication::applicationDirPath(),
                                                            AbsoluteArgumentPath(line.configFile)),
                         DeviceArgument(line.device));
    // An empty refusal means that no file was rejected with a reason, so the general text is used.
    if (!load.config) {
        return Fail(load.refusal.isEmpty() ? QStringLiteral("no usable Vorn6.ini was found") : load.refusal);
    }
    if (!load.config->warning.isEmpty()) {
        ReportOnTerminal(QStringLiteral("Configuration Warning: ") + TerminalText(load.config->warning));
    }
    TallyServerOptions options;
    QString why;
    if (!FaceOptions(line, load.config->systemName, options, why)) {
        return Fail(why);
    }
    TallyServer server(*load.config, options);
    if (!line.trafficLog.isEmpty()) {
        if (why = server.startTrafficLog(AbsoluteArgumentPath(line.trafficLog)); !why.isEmpty()) {
            return Fail(QStringLiteral("--log ") + why);
        }
    }
    if (!server.listen(why)) {
        return Fail(why);
    }
    // A kill from the service manager or Ctrl+C ends it cleanly: clients closed, the port
    // and both locks released.
    TerminationSignals termination;
    // The signal only asks the server to stop; the event loop ends when the server reports
    // stopped, so its shutdown can still use events.
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &server, &TallyServer::stop);
    QObject::connect(&server, &TallyServer::stopped, &server,
                     [] { QCoreApplication::exit(ExitStatus::Success); });
    // Runs start() as the loop's first work rather than before it: a QCoreApplication::exit()
    // called before exec() would have no effect.
    QTimer::singleShot(0, &server, &TallyServer::start);
    return QCoreApplication::exec();
}

int AddOperator(const ServeLine &line)
{
    const QString path = AbsoluteArgumentPath(line.webOperators);
    const QString why =
        AddOperatorToFile(path, line.addOperator, ReadPasswordWithoutEcho, DefaultPasswordIterations);
    if (!why.isEmpty()) {
        ReportOnTerminal(QStringLiteral("serve: %1 was not added: %2").arg(line.addOperator, why));
        return ExitStatus::Failure;
    }
    ReportOnTerminal(QStringLiteral("serve: %1 written to %2; a server started with --web-operators %2 "
                                    "lets the operator sign in from its next start")
                         .arg(line.addOperator, path));
    return ExitStatus::Success;
}
