#pragma once

#include "core/link/traffic_log.h"

#include "core/platform/single_instance.h"

#include <QString>
#include <QStringList>

// A job run from the command line without a window: "vorn6 backup FILE" and the like.
struct SubcommandLine
{
    enum class Job
    {
        Backup,  // backup FILE
        Restore, // restore FILE [--partial] [--dry-run]
        Compare, // compare FILE [--json]
        Send,    // send COMMAND [--raw]
        Export,  // export [FILE.csv] [--from FILE.vn6] [--bom] [--pdf FILE.pdf]
        Import,  // import FILE.csv [--full] [--to FILE.vn6]
    };

    Job job = Job::Backup;
    QString argument; // FILE, or the COMMAND line exactly as given; "" for an export to --pdf alone
    bool partial = false;
    bool dryRun = false;
    bool json = false;
    bool raw = false;
    bool byteOrderMark = false; // --bom
    bool full = false;
    QString from; // --from FILE.vn6, "" when the device's table is exported
    QString pdf;  // --pdf FILE.pdf, "" when not given
    QString to;   // --to FILE.vn6, "" when the import is sent to the device
    bool verbose = false;
    QString configFile;                                    // --config FILE, "" when not given
    QString device;                                        // --device ADDRESS, "" when not given
    QString trafficLog;                                    // --log FILE, "" when not given
    qint64 trafficLogMaxSize = TrafficLog::DefaultMaxSize; // --log-max-size SIZE
    QString errorText;                                     // why the line is not usable; "" when it is
};

// The exit statuses of a job.
namespace ExitStatus {
constexpr int Success = 0;
constexpr int Failure = 1; // the device or a file failed; for compare, the tables differ
constexpr int Usage = 2;
constexpr int WindowRunning = 3; // a running configurator holds the serial line
constexpr int Interrupted = 130; // SIGINT or SIGTERM
} // namespace ExitStatus

// True when the first argument after the program name names a job.
[[nodiscard]] bool NamesSubcommand(const QStringList &arguments);

// True when the first argument after the program name that is no option is "serve".
[[nodiscard]] bool NamesServe(const QStringList &arguments);

// Where the job's name stands: the first argument after the program name that is neither
// an option nor the value of one of the shared options; -1 when there is none.
[[nodiscard]] qsizetype SubcommandIndex(const QStringList &arguments);

// arguments: the whole argument list, program name first, the job's name second.
[[nodiscard]] SubcommandLine ParseSubcommandLine(const QStringList &arguments);

// What a window or a job that finds the single-instance lock held says of its holder: "the
// Vorn Six router server (vorn6 serve, process 1234)" when the holder serves; "" for any other.
[[nodiscard]] QString ServerHoldingTheLine(const LockHolder &holder);

// The jobs and their options, as --help lists them.
[[nodiscard]] QString SubcommandHelpText();
