/*
 * Turns the argument list of a windowless job into a SubcommandLine, or into one whose errorText
 * says what is wrong. jobIndex finds the job's word and findJob looks it up in Jobs; both public
 * functions go through that pair, NamesSubcommand to learn whether there is a job and
 * ParseSubcommandLine to read the rest. The checks run from the job's word over the options and
 * the argument to the device address, and the first failure returns at once.
 */
#include "cli/subcommand_line.h"

#include "app/command_line.h"

#include <QCommandLineParser>

#include <array>

namespace {

// One row per job: the word as typed, the value it selects, and the placeholder that messages use
// for its argument, as in "send: COMMAND is missing".
struct JobName
{
    const char *word;
    SubcommandLine::Job job;
    const char *argument;
};

constexpr std::array<JobName, 4> Jobs{{{"backup", SubcommandLine::Job::Backup, "FILE"},
                                       {"restore", SubcommandLine::Job::Restore, "FILE"},
                                       {"compare", SubcommandLine::Job::Compare, "FILE"},
                                       {"send", SubcommandLine::Job::Send, "COMMAND"}}};

// The match is exact and case-sensitive, so "Backup" finds nothing. The pointer leads into the
// constant table and stays valid; nullptr means that the word is no job.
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

// Each name is registered with the parser whatever the job is, and refused afterwards when the job
// differs. So "backup --raw" is told that --raw is not an option of backup, not that the option is
// unknown.
constexpr std::array<JobOption, 4> JobOptions{{{"partial", SubcommandLine::Job::Restore},
                                               {"dry-run", SubcommandLine::Job::Restore},
                                               {"json", SubcommandLine::Job::Compare},
                                               {"raw", SubcommandLine::Job::Send}}};

// Where the job's name stands: the first argument after the program name that is neither
// an option nor the value of --config or --device; -1 when there is none.
qsizetype jobIndex(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &word = arguments.at(i);
        // Long options are taken with one dash or two, so both spellings are listed. An option
        // with a value that is missing from this list would have its value taken for the job's
        // word.
        static const QStringList ValueOptions{QStringLiteral("--config"), QStringLiteral("-config"),
                                              QStringLiteral("--device"), QStringLiteral("-device"),
                                              QStringLiteral("--log"),    QStringLiteral("-log")};
        if (ValueOptions.contains(word)) {
            // Steps over the value: in "vorn6 --device /dev/ttyS0 backup a.vn6" the option stands
            // at 1, its value at 2, and 3 is returned. "--device=/dev/ttyS0" is a single word with
            // a leading dash and needs no step.
            ++i;
        } else if (!word.startsWith(u'-')) {
            return i;
        }
    }
    return -1;
}

// The first plain word decides alone: when it is no job the answer is nullptr, and later words are
// not tried.
const JobName *jobOf(const QStringList &arguments)
{
    const qsizetype i = jobIndex(arguments);
    return i < 0 ? nullptr : findJob(arguments.at(i));
}

// Takes a copy, so the fields filled before the failure are returned along with the message.
SubcommandLine failed(SubcommandLine line, const QString &why)
{
    line.errorText = why;
    return line;
}

} // namespace

bool NamesSubcommand(const QStringList &arguments)
{
    // "vorn6 backup --help" asks for the help, not for a backup.
    for (const QString &word : arguments) {
        if (word == QLatin1String("-h") || word == QLatin1String("--help") ||
            word == QLatin1String("-help")) {
            return false;
        }
    }
    return jobOf(arguments) != nullptr;
}

SubcommandLine ParseSubcommandLine(const QStringList &arguments)
{
    SubcommandLine line;
    const JobName *job = jobOf(arguments);
    if (job == nullptr) {
        return failed(line, QStringLiteral("no job named: backup, restore, compare or send"));
    }
    line.job = job->job;
    const QString jobWord = QLatin1String(job->word);

    QCommandLineParser parser;
    // Without this mode "-device" would be read as a row of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption config(QStringLiteral("config"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption device(QStringLiteral("device"), QString(), QStringLiteral("ADDRESS"));
    const QCommandLineOption log(QStringLiteral("log"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption verbose(QStringLiteral("verbose"));
    parser.addOption(config);
    parser.addOption(device);
    parser.addOption(log);
    parser.addOption(verbose);
    for (const JobOption &option : JobOptions) {
        parser.addOption(QCommandLineOption(QLatin1String(option.name)));
    }
    // The job's name is taken out so that "--" before a COMMAND that starts with "-" works.
    QStringList rest = arguments;
    // The index cannot be -1 here, because jobOf has found a job through the same search. The
    // program name stays in front, since parse() skips the first word.
    rest.removeAt(jobIndex(arguments));
    if (!parser.parse(rest)) {
        return failed(line, jobWord + QLatin1String(": ") + parser.errorText());
    }
    for (const JobOption &option : JobOptions) {
        if (option.job != line.job && parser.isSet(QLatin1String(option.name))) {
            return failed(
                line,
                QStringLiteral("%1: --%2 is not an option of %1").arg(jobWord, QLatin1String(option.name)));
        }
    }
    const QStringList positional = parser.positionalArguments();
    const QString argumentName = QLatin1String(job->argument);
    if (positional.isEmpty()) {
        return failed(line, QStringLiteral("%1: %2 is missing").arg(jobWord, argumentName));
    }
    // For "send AB 12" two words are left, which gives "send takes one COMMAND, not 2" and the
    // hint about quoting; the file jobs get no hint.
    if (positional.size() > 1) {
        const QString hint = line.job == SubcommandLine::Job::Send
                                 ? QStringLiteral(" (quote a command line that holds blanks)")
                                 : QString();
        return failed(line, QStringLiteral("%1 takes one %2, not %3%4")
                                .arg(jobWord, argumentName, QString::number(positional.size()), hint));
    }
    line.argument = positional.first();
    // An empty COMMAND is let through, an empty FILE is not.
    if (line.job != SubcommandLine::Job::Send && line.argument.isEmpty()) {
        return failed(line, QStringLiteral("%1: FILE is empty").arg(jobWord));
    }
    // Options of other jobs were refused above, so their flags are false here and all can be
    // copied without looking at the job.
    line.partial = parser.isSet(QStringLiteral("partial"));
    line.dryRun = parser.isSet(QStringLiteral("dry-run"));
    line.json = parser.isSet(QStringLiteral("json"));
    line.raw = parser.isSet(QStringLiteral("raw"));
    line.verbose = parser.isSet(verbose);
    // value() gives "" for an option that was not given, and the last value for one given twice.
    line.configFile = parser.value(config);
    line.device = parser.value(device);
    line.trafficLog = parser.value(log);
    if (const QString problem = DeviceOptionError(line.device); !problem.isEmpty()) {
        return failed(line, jobWord + QLatin1String(": ") + problem);
    }
    return line;
}

QString SubcommandHelpText()
{
    // The text is written by hand: a new row in Jobs or JobOptions does not show up here by
    // itself. The pieces join into one string, so each line needs its own "\n".
    return QStringLiteral(
        "Jobs: vorn6 [--config FILE] [--device ADDRESS] [--log FILE] JOB ARGUMENT [options]\n"
        "(those three as for the window); no window is opened and no display is needed.\n"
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
        "  --verbose                 show the reading's progress also when stderr is not a\n"
        "                            terminal\n"
        "Exit status: 0 done (compare: the tables agree); 1 a device or file failure, or\n"
        "(compare, restore) the tables differ; 2 a usage error; 3 a running Vorn Six window\n"
        "holds the serial line; 130 stopped by SIGINT or SIGTERM after the current exchange,\n"
        "files as they were.\n");
}
