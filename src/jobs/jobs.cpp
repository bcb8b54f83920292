/*
 * Runs one command-line job, against the tally system or on files alone, and turns its result into
 * an exit status. RunJob creates the Qt application and a JobRun, whose run method picks the job.
 * Jobs that need the device claim the single instance, go online and then read, load or send
 * through one shared session. The helpers that return false have already reported the failure and
 * set the status, which the job just passes on. Input files and write targets are checked before
 * the line is opened, so a faulty one costs no exchange with the device.
 */
#include "jobs/jobs.h"

#include "core/command_line/command_line.h"
#include "core/files/config_search.h"
#include "core/files/csv_text.h"
#include "core/files/load_plan.h"
#include "core/files/route_sheet.h"
#include "core/files/route_sheet_import.h"
#include "core/files/safe_write.h"
#include "core/files/system_config.h"
#include "core/files/tally_records.h"
#include "core/link/device_link.h"
#include "core/link/traffic_log.h"
#include "core/platform/clock.h"
#include "core/platform/platform.h"
#include "core/platform/serial_port.h"
#include "core/platform/single_instance.h"
#include "core/platform/terminal.h"
#include "core/platform/terminal_dialogs.h"
#include "core/platform/termination_signals.h"
#include "core/routing/compare_report.h"
#include "core/routing/routing_table.h"
#include "core/session/tally_session.h"
#include "jobs/read_progress.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Reports the reason and gives the failure status, so that a job can report and end in one return
// statement.
int fail(const QString &why)
{
    ReportOnTerminal(why);
    return ExitStatus::Failure;
}

void writeOut(const QByteArray &bytes)
{
    // The size is passed on, so bytes after a NUL are written too. The flush gets the report out
    // before any later message on stderr, which keeps the two in order on a shared terminal.
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// What a person at a terminal (or asking with --verbose) is told when a job went well;
// a job run by a timer says nothing.
void tellDone(const SubcommandLine &line, const QString &text)
{
    // stderr is tested and not stdout, so a person who sends the report into a file is still told.
    if (line.verbose || ::isatty(STDERR_FILENO) == 1) {
        ReportOnTerminal(text);
    }
}

// The pump of a reading or a load: a termination signal is seen between two commands.
bool RunEvents()
{
    QCoreApplication::processEvents();
    // True whatever came in: a stop is asked for by the signal handler that JobRun connects, not
    // by this result.
    return true;
}

// Holds what a single job needs, from its settings to the session, and is made for one call of
// run. The command line is kept as a reference, so the caller's object must outlive this one.
class JobRun
{
public:
    // The session takes its time-outs from m_platform, which is ready by then because the members
    // are built in the order of their declaration, not in the order of this list.
    JobRun(const SubcommandLine &line, const SheetPainting &painting)
        : m_line(line), m_painting(painting), m_platform(jobPlatform(line)),
          m_session(SessionSeams{&m_port, &m_dialogs, &m_clock, m_platform.answerTimeoutMs,
                                 m_platform.tableSettleMs})
    {
        // A signal takes effect where the reading runs events, before its next request: the
        // session stops reading and goes offline. A load is not cut halfway (after "Init"
        // that would leave a half-loaded system): its signal is seen when it has ended.
        QObject::connect(&m_signals, &TerminationSignals::terminationRequested, &m_session,
                         [this](int signalNumber) {
                             // Only the first signal is kept; later ones do not change the number
                             // that is reported.
                             if (m_signal == 0) {
                                 m_signal = signalNumber;
                             }
                             // During a load the signal is just noted. loadAndCheck looks for it
                             // once loadRecords has returned.
                             if (!m_loading) {
                                 m_session.stopReading(TableReadOutcome::Cause::ProgramEnding);
                                 m_session.goOffline();
                             }
                         });
        // Told when it happens: a line on stderr holds up nothing.
        QObject::connect(&m_session.link(), &DeviceLink::trafficLogFailed, &m_session,
                         [this](const QString &file, const QString &reason) {
                             m_dialogs.messageBox(TrafficLogFailureBox(file, reason));
                         });
        // A log that cannot be started is reported and the job goes on without it. A failure at
        // this point comes back as the reason text, a later one through the connection above.
        if (!m_platform.trafficLog.isEmpty()) {
            if (const QString reason =
                    m_session.link().startTrafficLog(m_platform.trafficLog, m_platform.trafficLogMaxSize);
                !reason.isEmpty()) {
                m_dialogs.messageBox(TrafficLogFailureBox(m_platform.trafficLog, reason));
            }
        }
    }

    // Sorts the jobs by whether they need the serial line. The three early returns must stay ahead
    // of the claim, so that these jobs also run while another program holds the line.
    int run()
    {
        if (m_line.job == SubcommandLine::Job::Restore && m_line.dryRun) {
            return dryRun();
        }
        // Nothing of these needs the line.
        if (m_line.job == SubcommandLine::Job::Export && !m_line.from.isEmpty()) {
            return exportTable();
        }
        if (m_line.job == SubcommandLine::Job::Import && !m_line.to.isEmpty()) {
            return importSheet();
        }
        if (!m_instance.claim()) {
            // The holder changes only the wording; the exit status is the same in both cases.
            const QString server = ServerHoldingTheLine(m_instance.holder());
            ReportOnTerminal(
                server.isEmpty()
                    ? QStringLiteral("Application Error: An instance of Vorn Six is already running and "
                                     "holds the serial line; close it, or run the job when it has ended")
                    : QStringLiteral("Application Error: %1 holds the serial line; stop it, or run the job "
                                     "when it has ended")
                          .arg(server));
            return ExitStatus::WindowRunning;
        }
        // There is no default label, so a compiler can warn when a newly added job is not handled
        // here.
        switch (m_line.job) {
        case SubcommandLine::Job::Backup:
            return backup();
        case SubcommandLine::Job::Restore:
            return restore();
        case SubcommandLine::Job::Compare:
            return compare();
        case SubcommandLine::Job::Send:
            return send();
        case SubcommandLine::Job::Export:
            return exportTable();
        case SubcommandLine::Job::Import:
            return importSheet();
        }
        // Reached only if the job is none of the values above.
        return ExitStatus::Usage;
    }

private:
    // The configuration, device and traffic log of the command line.
    static Platform jobPlatform(const SubcommandLine &line)
    {
        // The function is static because it runs while m_platform is being built, when the members
        // declared after it do not exist yet.
        Platform platform;
        platform.config = ConfigSearchInput::fromEnvironment(QCoreApplication::applicationDirPath(),
                                                             AbsoluteArgumentPath(line.configFile));
        platform.device = DeviceArgument(line.device);
        platform.trafficLog = AbsoluteArgumentPath(line.trafficLog);
        platform.trafficLogMaxSize = line.trafficLogMaxSize;
        return platform;
    }

    // Made absolute so that messages and reports name the file in full, whatever directory the job
    // was started in.
    [[nodiscard]] QString path() const { return QFileInfo(m_line.argument).absoluteFilePath(); }

    // The window's start-up up to going online, without its table reading (the job reads
    // its own way): the configuration, the line, the probe. A device that does not answer
    // the probe is not retried.
    bool goOnline(int &status)
    {
        const SystemConfigLoad load = m_session.loadConfig(m_platform.config, m_platform.device);
        if (!load.config) {
            // Without a refusal text, the places searched for the configuration are printed ahead
            // of the failure itself.
            if (load.refusal.isEmpty()) {
                ReportOnTerminal(
                    ConfigSearchLine(load.search, InstalledExampleConfig(m_platform.config.programDir)));
            }
            m_dialogs.messageBox(ConfigFailureBox(load.refusal, load.search, m_platform.config.programDir));
            status = ExitStatus::Failure;
            return false;
        }
        tellConfigWarning(load.config->warning);
        m_session.openLine();
        m_session.goOnline();
        // Asked before isOnline, because the signal handler takes the session offline: the other
        // way round, a stopped job would be reported as a device that did not answer.
        if (signalled()) {
            status = interrupted();
            return false;
        }
        if (!m_session.isOnline()) {
            // The port tells the two failures apart. If it is open, the probe was sent and drew no
            // answer; if it is closed, nothing went out and the port has the reason.
            status =
                fail(m_port.isOpen()
                         ? QStringLiteral("the device did not answer on %1; only the probe was sent to it")
                               .arg(m_port.address().text())
                         : QStringLiteral("the device %1 could not be opened (%2); nothing was sent")
                               .arg(m_port.address().text(), m_port.failureReason()));
            return false;
        }
        return true;
    }

    // True once a termination signal came; one that came while the session ran no events is
    // read here.
    bool signalled()
    {
        // The handler runs only when events are processed. Without this pass a signal that arrived
        // during a blocking exchange would still be waiting, and m_signal would read 0.
        QCoreApplication::processEvents();
        return m_signal != 0;
    }

    int interrupted() const
    {
        // A send job works on no file, so the remark about files is left out for it.
        const QString files =
            m_line.job == SubcommandLine::Job::Send ? QString() : QStringLiteral("; every file is as it was");
        ReportOnTerminal(
            QStringLiteral("stopped by signal %1 after the current exchange%2").arg(m_signal).arg(files));
        return ExitStatus::Interrupted;
    }

    // The device's table as an online save reads it: "Comp", then every entry in its order.
    // False, with the job's status, when the reading was stopped or holds part of the
    // table; failure says what that means for the job.
    bool readDeviceTable(const QString &failure, QStringList &records, int &status)
    {
        m_session.compress();
        TableReadOutcome read;
        {
            // The inner block ends the life of the progress display before any of the messages
            // below is printed.
            const ReadProgress progress(m_session, m_line.verbose);
            read = m_session.readTable(RunEvents);
        }
        // Comes before the check for a whole reading: a signal also cuts the reading short, and
        // that has to end as an interruption, not as a failure.
        if (signalled()) {
            status = interrupted();
            return false;
        }
        QString reason;
        // Part of a table must not go on to the callers, which would save, compare or export it as
        // if it were the whole.
        if (!read.complete()) {
            reason = QStringLiteral("the device's table was not read whole: ") + TableReadSummary(read);
        } else if (m_session.tableLongerThanFile()) {
            reason =
                QStringLiteral("the device holds more than the 999 entries a tally matrix file can hold");
        }
        if (!reason.isEmpty()) {
            status = fail(failure + QLatin1String(": ") + reason);
            return false;
        }
        const RoutingTable &table = m_session.table();
        // Table entries count from 1: with mapStrings at 3, slots 1, 2 and 3 are taken. The
        // records are appended, so the caller has to pass an empty list.
        for (int k = 1; k <= table.mapStrings; ++k) {
            records.append(table.rawMaps.value(k));
        }
        return true;
    }

    int backup()
    {
        const QString target = path();
        // Asked before going online, so that a target that cannot be written ends the job without
        // a reading that may take long.
        if (const QString reason = FileWriteRefusal(target); !reason.isEmpty()) {
            return fail(QStringLiteral("backup: %1 cannot be written: %2").arg(target, reason));
        }
        int status = ExitStatus::Success;
        if (!goOnline(status)) {
            return status;
        }
        // Serves both failures, of the reading and of the writing. It holds for the second because
        // WriteTallyFile replaces a file whole or not at all.
        const QString notWritten =
            QStringLiteral("backup: %1 was not written (an existing file is as it was)").arg(target);
        QStringList records;
        if (!readDeviceTable(notWritten, records, status)) {
            return status;
        }
        const QString reason = WriteTallyFile(target, records);
        if (!reason.isEmpty()) {
            return fail(notWritten + QLatin1String(": ") + reason);
        }
        tellDone(m_line, QStringLiteral("backup: %1 entries written to %2").arg(records.size()).arg(target));
        return ExitStatus::Success;
    }

    // The records of a tally matrix file, or false and a failure reported.
    bool readFile(QStringList &records, int &status) { return readTallyFile(path(), records, status); }

    bool readTallyFile(const QString &tallyFile, QStringList &records, int &status,
                       RecordCheck check = RecordCheck::Sendable)
    {
        const TallyFileContents file = ReadTallyFile(tallyFile, check);
        if (!file.error.isEmpty()) {
            // For a file that does not exist a plain reason takes the place of the reader's own.
            status =
                fail(QStringLiteral("File Error: The tally matrix file %1 cannot be read: %2.")
                         .arg(tallyFile, QFileInfo::exists(tallyFile) ? file.error
                                                                      : QStringLiteral("it does not exist")));
            return false;
        }
        records = file.records;
        return true;
    }

    int compare()
    {
        QStringList fileRecords;
        int status = ExitStatus::Success;
        // The order matters: the file is read first, and the || keeps the job off the line when
        // that fails.
        if (!readFile(fileRecords, status) || !goOnline(status)) {
            return status;
        }
        QStringList records;
        if (!readDeviceTable(QStringLiteral("compare: the device's table could not be read whole"), records,
                             status)) {
            return status;
        }
        const RoutingLayout layout = m_session.table().layout();
        const QList<RouteDifference> differences = CompareTables(records, fileRecords, layout);
        // The text report is converted to the encoding of the user's locale; the JSON report is
        // written just as it was built.
        writeOut(m_line.json ? CompareReportJson(differences, layout.inputs, path())
                             : CompareReportText(differences, layout.inputs, path()).toLocal8Bit());
        // Differences end the job with the failure status, so a script can tell equal tables from
        // unequal ones without reading the report.
        return differences.isEmpty() ? ExitStatus::Success : ExitStatus::Failure;
    }

    int restore()
    {
        QStringList fileRecords;
        int status = ExitStatus::Success;
        // Whichever of the two calls returned false has set the status. A full load clears the
        // system, so the file has to be known as readable before that.
        if (!readFile(fileRecords, status) || !goOnline(status)) {
            return status;
        }
        return loadAndCheck(fileRecords, m_line.partial ? LoadMode::Partial : LoadMode::Full);
    }

    // The records loaded as the window's Load or Partial Load loads them, then the table read
    // back and compared with them (after a partial load, for the outputs they name).
    int loadAndCheck(const QStringList &loaded, LoadMode mode)
    {
        // Online a full load asks before it clears the system: replacing it is the job.
        m_dialogs.takeOn(QStringLiteral("Load Tally Matrix"));
        // Raised for the load alone. While it is true, the signal handler neither stops a reading
        // nor goes offline; if it stayed true, a signal could not stop the read-back that follows.
        m_loading = true;
        const LoadOutcome outcome = m_session.loadRecords(path(), loaded, mode, RunEvents);
        m_loading = false;
        const QString job = jobWord();
        // A signal during the load is seen here, before the table is read.
        if (signalled()) {
            // A signal outranks the outcome: even a completed load ends as interrupted, since its
            // table has not been read back.
            return interrupted();
        }
        if (outcome.end != LoadOutcome::End::Done) {
            return fail(QStringLiteral("%1: the load of %2 did not complete; the system's table was not "
                                       "checked against the file")
                            .arg(job, path()));
        }
        QStringList records;
        int status = ExitStatus::Success;
        if (!readDeviceTable(job + QLatin1String(": the table could not be read back to check it"), records,
                             status)) {
            return status;
        }
        const RoutingLayout layout = m_session.table().layout();
        // The last argument limits the comparison after a partial load. Without it, routes the
        // file never mentioned would count as differences.
        const QList<RouteDifference> differences =
            LoadedTableDifferences(records, loaded, layout, mode == LoadMode::Partial);
        // Success rests on this list being empty, not on the load having reported its end.
        if (!differences.isEmpty()) {
            writeOut(CompareReportText(differences, layout.inputs, path()).toLocal8Bit());
            return fail(QStringLiteral("%1: the system does not hold what %2 says").arg(job, path()));
        }
        tellDone(m_line, QStringLiteral("%1: the system holds the routes of %2").arg(job, path()));
        return ExitStatus::Success;
    }

    // Opens the messages of the code that restore and import share, so that each names the job the
    // user started.
    [[nodiscard]] QString jobWord() const
    {
        switch (m_line.job) {
        case SubcommandLine::Job::Import:
            return QStringLiteral("import");
        case SubcommandLine::Job::Export:
            return QStringLiteral("export");
        default:
            return QStringLiteral("restore");
        }
    }

    // The configuration's outputs and inputs, read without opening the line, so that a
    // faulty sheet is refused before anything is sent.
    bool readLayout(RoutingLayout &layout, int &status)
    {
        // Loaded apart from the session, which reads the configuration itself when goOnline runs
        // later.
        const SystemConfigLoad load = LoadSystemConfig(m_platform.config, m_platform.device);
        if (!load.config) {
            status = fail(QStringLiteral("%1: no usable Vorn6.ini was found").arg(jobWord()));
            return false;
        }
        layout = load.config->layout();
        return true;
    }

    static void tellConfigWarning(const QString &warning)
    {
        // A warning does not stop the job, and an empty text prints nothing.
        if (!warning.isEmpty()) {
            ReportOnTerminal(BoxLine({warning, QStringLiteral("Configuration Warning"), MsgButtons::Ok,
                                      MsgAnswer::Ok, MsgIcon::Information}));
        }
    }

    // Writes the routes as CSV, as PDF or as both, from a tally matrix file or from the device.
    // All targets are checked first, then the records are read and the contents built in memory,
    // and only then is the first file written. A failure before that point leaves each target
    // untouched.
    int exportTable()
    {
        // An empty name marks a form that was not asked for; the steps below pass over it.
        const QString csv = m_line.argument.isEmpty() ? QString() : path();
        const QString pdf = m_line.pdf.isEmpty() ? QString() : QFileInfo(m_line.pdf).absoluteFilePath();
        for (const QString &target : {csv, pdf}) {
            if (const QString reason = target.isEmpty() ? QString() : FileWriteRefusal(target);
                !reason.isEmpty()) {
                return fail(QStringLiteral("export: %1 cannot be written: %2").arg(target, reason));
            }
        }
        QStringList records;
        QString source;
        int status = ExitStatus::Success;
        if (!m_line.from.isEmpty()) {
            // Goes through the session although no line is opened, because the layout and the
            // system name used further down are taken from the session. In the other branch
            // goOnline does this.
            const SystemConfigLoad load = m_session.loadConfig(m_platform.config, m_platform.device);
            if (!load.config) {
                return fail(QStringLiteral("export: no usable Vorn6.ini was found"));
            }
            tellConfigWarning(load.config->warning);
            const QString from = QFileInfo(m_line.from).absoluteFilePath();
            // Nothing is sent: a route of a mode no command sends is written as it is.
            if (!readTallyFile(from, records, status, RecordCheck::Form)) {
                return status;
            }
            source = QLatin1String("the file ") + from;
        } else {
            if (!goOnline(status) ||
                !readDeviceTable(
                    QStringLiteral("export: nothing was written (an existing file is as it was)"), records,
                    status)) {
                return status;
            }
            source = QLatin1String("the device at ") + m_port.address().text();
        }
        // Usable after either branch, as both have loaded the configuration into the session by
        // now.
        const RoutingLayout layout = m_session.table().layout();
        const QStringList routes = OutputRoutes(records, layout);
        QList<QPair<QString, QByteArray>> files;
        if (!csv.isEmpty()) {
            files.append({csv, CsvFileBytes(RouteSheetRows(routes, layout), m_line.byteOrderMark)});
        }
        if (!pdf.isEmpty()) {
            const RouteSheetPrintout sheet{m_session.state().systemName, source, QDateTime::currentDateTime(),
                                           PrintedRouteLines(routes, layout)};
            QByteArray bytes;
            // The callback fills bytes through the pointer. It has to be finished when it returns,
            // because both objects end with this block and bytes is copied right after.
            m_painting.pdf(&sheet, &bytes);
            files.append({pdf, bytes});
        }
        // With both forms asked for, the CSV file is written before the PDF. Each is replaced on
        // its own, so a failure message speaks only of the target it names.
        for (const auto &[target, bytes] : files) {
            if (const QString reason = WriteWholeFile(target, bytes); !reason.isEmpty()) {
                return fail(QStringLiteral("export: %1 was not written (an existing file is as it was): %2")
                                .arg(target, reason));
            }
            tellDone(
                m_line,
                QStringLiteral("export: %1 outputs written to %2").arg(layout.outputs.size()).arg(target));
        }
        return ExitStatus::Success;
    }

    // Takes a route sheet either into a tally matrix file, when a target is given, or to the
    // device. The whole sheet is checked first and a single bad row refuses all of it, so a faulty
    // sheet is never loaded in part.
    int importSheet()
    {
        const CsvTable table = ReadCsvFile(path());
        if (!table.error.isEmpty()) {
            return fail(QStringLiteral("import: %1 cannot be read: %2").arg(path(), table.error));
        }
        RoutingLayout layout;
        int status = ExitStatus::Success;
        if (!readLayout(layout, status)) {
            return status;
        }
        const SheetImport sheet = ImportRouteSheet(table, layout);
        // Written to a file, a route is kept as it is; sent, it must be one a command sends.
        if (const QList<SheetProblem> problems =
                m_line.to.isEmpty() ? SheetLoadProblems(sheet) : sheet.problems;
            !problems.isEmpty()) {
            // Every problem gets its own line ahead of the summary, so that the sheet can be
            // corrected in one go.
            for (const SheetProblem &problem : problems) {
                ReportOnTerminal(QLatin1String("import: ") + TerminalText(SheetProblemText(problem)));
            }
            return fail(
                QStringLiteral("import: %1 was not loaded: %2 of its rows cannot be; nothing was sent "
                               "and no route was changed")
                    .arg(path())
                    .arg(problems.size()));
        }
        // For this case run comes here without claiming the line, so nothing up to the return may
        // use the port.
        if (!m_line.to.isEmpty()) {
            const QString target = QFileInfo(m_line.to).absoluteFilePath();
            if (const QString reason = WriteTallyFile(target, SheetTallyRecords(sheet)); !reason.isEmpty()) {
                return fail(QStringLiteral("import: %1 was not written (an existing file is as it was): %2")
                                .arg(target, reason));
            }
            tellDone(m_line, QStringLiteral("import: the routes of %1 written to %2").arg(path(), target));
            return ExitStatus::Success;
        }
        if (!goOnline(status)) {
            return status;
        }
        // The choice of records and the load mode both follow the same flag and must agree,
        // because the mode also decides which outputs the read-back is compared for.
        return loadAndCheck(SheetLoadRecords(sheet, m_line.full),
                            m_line.full ? LoadMode::Full : LoadMode::Partial);
    }

    // Sends the argument as one command and writes the answer to stdout. The job goes online
    // first, so the probe precedes the command.
    int send()
    {
        int status = ExitStatus::Success;
        if (!goOnline(status)) {
            return status;
        }
        const Exchange &exchange = m_session.link().exchange(m_line.argument);
        // The raw form gets no line end added. Piped on, it goes through toLatin1, which makes one
        // byte of each character up to U+00FF.
        if (m_line.raw) {
            // Piped on, the bytes as they came; on a terminal, nothing that acts on it.
            writeOut(::isatty(STDOUT_FILENO) == 1 ? RawAnswerForTerminal(exchange.raw)
                                                  : exchange.raw.toLatin1());
        } else {
            writeOut((TerminalText(exchange.line) + u'\n').toLocal8Bit());
        }
        // Checked after the writing, so that whatever part of an answer arrived is still seen
        // before the job fails.
        if (!exchange.complete) {
            return fail(QStringLiteral("send: no complete answer to \"%1\" within the time-out")
                            .arg(TerminalText(m_line.argument)));
        }
        return ExitStatus::Success;
    }

    // Shows what a restore would send without claiming or opening the line. The configuration is
    // still needed, because the plan depends on the enabled units. Just the planned lines go to
    // stdout, so they can be redirected without the remarks.
    int dryRun()
    {
        const SystemConfigLoad load = LoadSystemConfig(m_platform.config, m_platform.device);
        if (!load.config) {
            ReportOnTerminal(
                BoxLine(ConfigFailureBox(load.refusal, load.search, m_platform.config.programDir)));
            return fail(QStringLiteral("restore --dry-run: no usable Vorn6.ini was found"));
        }
        tellConfigWarning(load.config->warning);
        QStringList fileRecords;
        int status = ExitStatus::Success;
        if (!readFile(fileRecords, status)) {
            return status;
        }
        const QStringList lines = PlanLoad(fileRecords, m_line.partial ? LoadMode::Partial : LoadMode::Full,
                                           load.config->enabledUnits)
                                      .lines();
        // join puts no line end after the last line, so one is added here. An empty plan writes
        // nothing, not a blank line.
        writeOut(lines.join(u'\n').toLatin1() + (lines.isEmpty() ? "" : "\n"));
        ReportOnTerminal(
            QStringLiteral("restore --dry-run: nothing was sent; online the job first goes online "
                           "(an empty line, \"\\rVER\" and the version query), and after these %1 "
                           "lines reads the table back (\"Comp\", then \"RawMap 1\", \"RawMap 2\" ... "
                           "to the end of the table)")
                .arg(lines.size()));
        return ExitStatus::Success;
    }

    const SubcommandLine &m_line;
    const SheetPainting m_painting;
    const Platform m_platform;
    TerminationSignals m_signals;
    // Number of the first termination signal, 0 while none has come.
    int m_signal = 0;
    // True only while loadAndCheck is inside loadRecords; read by the signal handler.
    bool m_loading = false;
    SingleInstance m_instance;
    // The port, the dialogs and the clock are handed to the session by address. They must stay
    // declared before it, since members are destroyed in reverse order.
    SerialPort m_port;
    TerminalDialogs m_dialogs;
    SystemClock m_clock;
    // The last member, and so the first to be destroyed. It is the context object of both
    // connections, which end with it while the members their handlers use still exist.
    TallySession m_session;
};

} // namespace

bool PaintsRouteSheet(const SubcommandLine &line)
{
    // RunJob asks this before there is an application, because its kind cannot be changed once it
    // has been created.
    return line.job == SubcommandLine::Job::Export && !line.pdf.isEmpty();
}

// Prepares the surroundings, runs the job and returns its exit status. The application is created
// before the JobRun, which connects signals and processes events, and is destroyed after it.
int RunJob(const SubcommandLine &line, const SheetPainting &painting)
{
    // Run from cron, a job has no XDG_RUNTIME_DIR: the lock's place is chosen before Qt
    // would warn of it.
    if (const QString problem = EnsureRuntimeDir(); !problem.isEmpty()) {
        // Reported but not fatal: the job is tried all the same.
        ReportOnTerminal(problem);
    }
    // Static because Qt keeps referring to argc and argv for as long as the application lives.
    // They hold only a program name, so Qt does not take any of the job's own options for its own.
    static int argc = 1;
    static char name[] = "vorn6";
    static char *argv[] = {name, nullptr};
    // No platform plugin is loaded and no display is used, whatever the environment names;
    // only the PDF of export --pdf is painted, on the offscreen platform.
    const std::unique_ptr<QCoreApplication> app(PaintsRouteSheet(line) ? painting.application(&argc, argv)
                                                                       : new QCoreApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("vorn6"));
    JobRun run(line, painting);
    return run.run();
}
