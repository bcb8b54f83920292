/*
 * Reads the command lines of the jobs that run without a window, and recognises the line of a
 * server. SubcommandIndex finds the first plain word; jobOf looks it up in Jobs, while NamesServe
 * compares it with "serve", which is not in that table. ParseSubcommandLine lets ReadJobOptions
 * fill the parser, then checks options, argument and values in turn, returning at the first
 * failure with errorText set. The option tables serve both for registering names and for refusing
 * those of another job. ServerHoldingTheLine applies the same recognition to the arguments of the
 * process that holds the lock.
 */
#include "core/command_line/subcommand_line.h"

#include "core/command_line/option_values.h"

#include <QCommandLineParser>

#include <array>

namespace {

// argument is the word that messages use for what the job works on: "backup: FILE is missing",
// "send: COMMAND is missing".
struct JobName
{
    const char *word;
    SubcommandLine::Job job;
    const char *argument;
};

// The array's size is written out and has to grow with the rows. "serve" is left out on purpose of
// the lookup: NamesSubcommand is false for it and NamesServe answers instead.
constexpr std::array<JobName, 6> Jobs{{{"backup", SubcommandLine::Job::Backup, "FILE"},
                                       {"restore", SubcommandLine::Job::Restore, "FILE"},
                                       {"compare", SubcommandLine::Job::Compare, "FILE"},
                                       {"send", SubcommandLine::Job::Send, "COMMAND"},
                                       {"export", SubcommandLine::Job::Export, "FILE"},
                                       {"import", SubcommandLine::Job::Import, "FILE"}}};

// Compares whole words with their case. The result points into the constant table, so it may be
// kept; it is nullptr for a word that names no job.
const JobName *findJob(const QString &word)
{
    for (const JobName &job : Jobs) {
        if (word == QLatin1String(job.word)) {
            return &job;
        }
    }
    return nullptr;
}

// Options that belong to one job only, with that job.
struct JobOption
{
    const char *name;
    SubcommandLine::Job job;
};

// Flags without a value. A new row is registered and checked against its job by the loops in
// ParseSubcommandLine, but its result must still be copied into a field there.
constexpr std::array<JobOption, 6> JobOptions{{{"partial", SubcommandLine::Job::Restore},
                                               {"dry-run", SubcommandLine::Job::Restore},
                                               {"json", SubcommandLine::Job::Compare},
                                               {"raw", SubcommandLine::Job::Send},
                                               {"bom", SubcommandLine::Job::Export},
                                               {"full", SubcommandLine::Job::Import}}};

// Options of one job that take a file.
constexpr std::array<JobOption, 3> JobFileOptions{{{"from", SubcommandLine::Job::Export},
                                                   {"pdf", SubcommandLine::Job::Export},
                                                   {"to", SubcommandLine::Job::Import}}};

// Only the first plain word counts. In "vorn6 foo backup" that is "foo", so the answer is nullptr
// although a job's name follows.
const JobName *jobOf(const QStringList &arguments)
{
    const qsizetype i = SubcommandIndex(arguments);
    return i < 0 ? nullptr : findJob(arguments.at(i));
}

// line is a copy that keeps what was filled in so far, the job among it once that is known. A
// non-empty errorText marks the failure, so it has to be looked at before the other fields.
SubcommandLine failed(SubcommandLine line, const QString &why)
{
    line.errorText = why;
    return line;
}

// "vorn6 backup --help" asks for the help, not for a backup.
bool asksForHelp(const QStringList &arguments)
{
    for (const QString &word : arguments) {
        if (word == QLatin1String("-h") || word == QLatin1String("--help") ||
            word == QLatin1String("-help")) {
            return true;
        }
    }
    return false;
}

} // namespace

// Gives the place of the first word after the program name that is neither an option nor an
// option's value, or -1. The word need not name a job, so callers compare it themselves.
qsizetype SubcommandIndex(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &word = arguments.at(i);
        // Every option whose value may follow as a separate word before the job's name has to be
        // here, in both spellings. Without "--log", the line "vorn6 --log t.txt backup a.vn6"
        // would give 2, the place of "t.txt", instead of 3.
        static const QStringList ValueOptions{
            QStringLiteral("--config"),       QStringLiteral("-config"),      QStringLiteral("--device"),
            QStringLiteral("-device"),        QStringLiteral("--log"),        QStringLiteral("-log"),
            QStringLiteral("--from"),         QStringLiteral("-from"),        QStringLiteral("--pdf"),
            QStringLiteral("-pdf"),           QStringLiteral("--to"),         QStringLiteral("-to"),
            QStringLiteral("--log-max-size"), QStringLiteral("-log-max-size")};
        if (ValueOptions.contains(word)) {
            // With the loop's own step this passes the option and its value. If the option is the
            // last word, the index runs past the end and the loop stops with -1.
            ++i;
        } else if (!word.startsWith(u'-')) {
            return i;
        }
    }
    return -1;
}

bool NamesSubcommand(const QStringList &arguments)
{
    return !asksForHelp(arguments) && jobOf(arguments) != nullptr;
}

// The test for i >= 0 must stand before at(i), since -1 means that there is no such word.
bool NamesServe(const QStringList &arguments)
{
    const qsizetype i = SubcommandIndex(arguments);
    return !asksForHelp(arguments) && i >= 0 && arguments.at(i) == QLatin1String("serve");
}

// The order of the checks matters: an option of another job is refused before its value is used,
// and empty values are refused before the address and the size are examined. On success errorText
// is left as it was in the fresh line.
SubcommandLine ParseSubcommandLine(const QStringList &arguments)
{
    SubcommandLine line;
    const JobName *job = jobOf(arguments);
    if (job == nullptr) {
        return failed(
            line, QStringLiteral("no job named: backup, restore, compare, send, export, import or serve"));
    }
    line.job = job->job;
    const QString jobWord = QLatin1String(job->word);

    // An entry without a second text has a null valueName and so becomes a flag, as "verbose" does
    // here.
    QList<JobOptionName> options{
        {"config", "FILE"}, {"device", "ADDRESS"}, {"log", "FILE"}, {"log-max-size", "SIZE"}, {"verbose"}};
    // The options of all jobs are registered, so that one used with the wrong job is still parsed
    // and can be refused by name below.
    for (const JobOption &option : JobOptions) {
        options.append(JobOptionName{option.name});
    }
    for (const JobOption &option : JobFileOptions) {
        options.append(JobOptionName{option.name, "FILE"});
    }
    QCommandLineParser parser;
    // SubcommandIndex cannot give -1 here, because jobOf found its job through the same search.
    if (const QString problem = ReadJobOptions(parser, arguments, SubcommandIndex(arguments), options);
        !problem.isEmpty()) {
        return failed(line, jobWord + QLatin1String(": ") + problem);
    }
    for (const JobOption &option : JobOptions) {
        if (option.job != line.job && parser.isSet(QLatin1String(option.name))) {
            return failed(
                line,
                QStringLiteral("%1: --%2 is not an option of %1").arg(jobWord, QLatin1String(option.name)));
        }
    }
    for (const JobOption &option : JobFileOptions) {
        // "export --pdf=" has to stop here: the empty value would later look the same as no --pdf
        // at all, and the message would complain about the argument instead.
        if (option.job == line.job && parser.isSet(QLatin1String(option.name)) &&
            parser.value(QLatin1String(option.name)).isEmpty()) {
            return failed(
                line,
                QStringLiteral("%1: the FILE of --%2 is empty").arg(jobWord, QLatin1String(option.name)));
        }
        if (option.job != line.job && parser.isSet(QLatin1String(option.name))) {
            return failed(
                line,
                QStringLiteral("%1: --%2 is not an option of %1").arg(jobWord, QLatin1String(option.name)));
        }
    }
    const QStringList positional = parser.positionalArguments();
    const QString argumentName = QLatin1String(job->argument);
    // Read ahead of the other fields because the next check depends on it. For jobs other than
    // export it is "" by now, as --pdf was refused above.
    line.pdf = parser.value(QStringLiteral("pdf"));
    // An export may make the printed sheet alone.
    const bool argumentNeeded = line.job != SubcommandLine::Job::Export || line.pdf.isEmpty();
    // "export --pdf sheet.pdf" passes without a FILE, while "export" alone gives "export: FILE is
    // missing".
    if (positional.isEmpty() && argumentNeeded) {
        return failed(line, QStringLiteral("%1: %2 is missing").arg(jobWord, argumentName));
    }
    if (positional.size() > 1) {
        // An unquoted command line arrives as several words: "send AB 12" counts 2 and gets this
        // hint. For "restore a b" the message ends after "not 2".
        const QString hint = line.job == SubcommandLine::Job::Send
                                 ? QStringLiteral(" (quote a command line that holds blanks)")
                                 : QString();
        return failed(line, QStringLiteral("%1 takes one %2, not %3%4")
                                .arg(jobWord, argumentName, QString::number(positional.size()), hint));
    }
    // value(0) gives "" when the list is empty, which happens for an export that makes only the
    // sheet; first() needs at least one element.
    line.argument = positional.value(0);
    // An empty COMMAND is accepted. An empty FILE is refused unless --pdf makes it optional.
    if (line.job != SubcommandLine::Job::Send && line.argument.isEmpty() && argumentNeeded) {
        return failed(line, QStringLiteral("%1: FILE is empty").arg(jobWord));
    }
    // These can be copied for any job: a flag that belongs to another one has already ended the
    // parsing, so it reads as false.
    line.partial = parser.isSet(QStringLiteral("partial"));
    line.dryRun = parser.isSet(QStringLiteral("dry-run"));
    line.json = parser.isSet(QStringLiteral("json"));
    line.raw = parser.isSet(QStringLiteral("raw"));
    line.byteOrderMark = parser.isSet(QStringLiteral("bom"));
    line.full = parser.isSet(QStringLiteral("full"));
    line.from = parser.value(QStringLiteral("from"));
    line.to = parser.value(QStringLiteral("to"));
    line.verbose = parser.isSet(QStringLiteral("verbose"));
    // DeviceOptionError takes "" as not given, so "--device=" has to be caught before it. The same
    // goes for an empty --config or --log, which could not be told from a missing one afterwards.
    if (const QString empty = FirstEmptyValue(parser, {"config", "device", "log", "log-max-size"});
        !empty.isEmpty()) {
        return failed(line, QStringLiteral("%1: --%2 needs a value").arg(jobWord, empty));
    }
    line.configFile = parser.value(QStringLiteral("config"));
    line.device = parser.value(QStringLiteral("device"));
    line.trafficLog = parser.value(QStringLiteral("log"));
    if (const QString problem = DeviceOptionError(line.device); !problem.isEmpty()) {
        return failed(line, jobWord + QLatin1String(": ") + problem);
    }
    // Only a size that was given is parsed; otherwise trafficLogMaxSize keeps its initial value. A
    // size that cannot be read leaves it untouched as well.
    if (parser.isSet(QStringLiteral("log-max-size"))) {
        if (const QString problem =
                LogMaxSizeError(parser.value(QStringLiteral("log-max-size")), line.trafficLogMaxSize);
            !problem.isEmpty()) {
            return failed(line, jobWord + QLatin1String(": ") + problem);
        }
    }
    return line;
}

// Judges the holder by its own argument list, and gives "" when that is no serve line. The phrase
// starts with a small letter so that it can stand within a sentence; SecondInstanceBox raises it
// to begin one.
QString ServerHoldingTheLine(const LockHolder &holder)
{
    if (!NamesServe(holder.arguments)) {
        return {};
    }
    return QStringLiteral("the Vorn Six router server (vorn6 serve, process %1)").arg(holder.pid);
}

QString SubcommandHelpText()
{
    // Written by hand and not drawn from the tables, so a new job or option must be added here as
    // well. ParseCommandLine appends this text to the window's own help, which is why it has no
    // usage line.
    return QStringLiteral(
        "Jobs: vorn6 [--config FILE] [--device ADDRESS] [--log FILE] [--log-max-size SIZE]\n"
        "JOB ARGUMENT [options] (those four as for the window); no window is opened and no\n"
        "display is needed.\n"
        "  backup FILE               read the system's table (as an online Save does) and\n"
        "                            write it to FILE; an existing FILE is replaced only by\n"
        "                            a complete table\n"
        "  restore FILE [--partial]  load FILE into the system (as Load or Partial Load do),\n"
        "                            then read the table back and compare it with FILE\n"
        "          [--dry-run]       print the command lines the load would send; send nothing\n"
        "  compare FILE [--json]     list every output whose route on the system differs\n"
        "                            from FILE\n"
        "  send COMMAND [--raw]      one exchange of the console: print the answer line\n"
        "                            (the whole answer with --raw)\n"
        "  export FILE.csv [--bom]   write the system's table (read as a backup reads it)\n"
        "                            as a CSV file for a spreadsheet, one row per output;\n"
        "                            --bom begins it with a UTF-8 byte-order mark\n"
        "         [--from FILE.vn6]  the table of a tally matrix file instead; no device\n"
        "         [--pdf FILE.pdf]   the printed routing sheet (FILE.csv may be left out)\n"
        "  import FILE.csv [--full]  check every row of a CSV file, then load its routes\n"
        "                            as Partial Load does (--full: as Load does), read the\n"
        "                            table back and compare\n"
        "         [--to FILE.vn6]    write its routes to a tally matrix file; send nothing\n"
        "  --verbose                 show the reading's progress also when stderr is not a\n"
        "                            terminal\n"
        "  serve                     serve the routing table to control systems over the\n"
        "                            Videohub protocol, and with --web to browsers, until\n"
        "                            SIGTERM or SIGINT (exit status 0; 1 when it cannot\n"
        "                            start; 3 when another instance holds the line)\n"
        "    --videohub [ADDRESS:]PORT  where control systems connect (127.0.0.1:9990)\n"
        "    --allow CIDR[,CIDR...]     admit only clients of these addresses to both faces\n"
        "    --verify-every MINUTES     read every output's route again every MINUTES and\n"
        "                               push what changed behind the server's back (0: never)\n"
        "    --web [ADDRESS:]PORT       the page and the JSON API (off unless given;\n"
        "                               127.0.0.1 unless an address is named)\n"
        "    --web-certificate FILE --web-key FILE  HTTPS with these PEM files\n"
        "    --web-operators FILE       who may sign in on the page and take routes\n"
        "    --add-operator NAME        add NAME to the --web-operators FILE, the password\n"
        "                               asked twice without echo, and end; no device needed\n"
        "Exit status: 0 done (compare: the tables agree); 1 a device or file failure,\n"
        "(compare, restore, import) the tables differ, or (import) rows of the file are\n"
        "faulty; 2 a usage error; 3 a running Vorn Six window holds the serial line; 130\n"
        "stopped by SIGINT or SIGTERM after the current exchange, files as they were.\n");
}
