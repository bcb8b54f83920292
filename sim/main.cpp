// vorn6-sim: the tally system's main CPU on a pseudo-terminal or a TCP port, for the demo
// and the tests.
#include "sim/line_server.h"
#include "sim/sim_engine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

// An absent option leaves value untouched, so the defaults of ServerOptions and AnswerFaults stay
// in force. Negative input is refused, which keeps -1 free to mean "not given". A failed call may
// already have overwritten value, so the caller must stop on false.
bool readCount(const QCommandLineParser &parser, const QString &name, int &value)
{
    if (!parser.isSet(name)) {
        return true;
    }
    bool ok = false;
    value = parser.value(name).toInt(&ok);
    if (!ok || value < 0) {
        std::fprintf(stderr, "vorn6-sim: --%s needs a whole number of 0 or more\n", qPrintable(name));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays the Vorn Six main CPU on a pseudo-terminal and prints the device path,\n"
        "or with --tcp on a raw TCP port of 127.0.0.1 and prints its tcp:// address.\n"
        "Fault options apply to every line, or with --only to the lines starting with PREFIX;\n"
        "--silent-after and --hangup-after count those lines."));
    parser.addHelpOption();
    // With a value name the option takes an argument, read through value(); without one it is a
    // bare flag, read through isSet().
    const auto option = [&parser](const char *name, const char *help, const char *value = nullptr) {
        parser.addOption(value ? QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(help),
                                                    QString::fromLatin1(value))
                               : QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(help)));
    };
    option("link", "Also make PATH a symlink to the device.", "PATH");
    option("tcp",
           "Serve raw TCP on 127.0.0.1:PORT instead of a pty (0: a free port), one client at a time; "
           "others are refused meanwhile.",
           "PORT");
    option("table", "Start with the route strings of a tally matrix file; SIGHUP reads it again.", "FILE");
    option("log", "Append every received line, escaped, with its time.", "FILE");
    option("dump", "Rewrite FILE with the model and the line counts after every command.", "FILE");
    option("baud", "Pace both directions as a line at N baud.", "N");
    option("version", "The answer to VER.", "TEXT");
    option("silent", "Never answer.");
    option("silent-after", "Answer the first N lines, then nothing.", "N");
    option("partial", "Answers lack the final \".\".");
    option("dot-inside", "Answer lines carry a \".\" inside their text.");
    option("garbage", "Garbage bytes before each answer.");
    option("flood", "N garbage bytes instead of each answer.", "N");
    option("delay", "Answer after MS milliseconds.", "MS");
    option("trickle", "Send the answer one byte every MS milliseconds.", "MS");
    option("hangup-after", "On line N send half the answer, then close the pty.", "N");
    option("return-after", "After a hang-up, serve a new pty MS milliseconds later.", "MS");
    option("only", "Faults apply only to lines starting with PREFIX.", "PREFIX");

    // parse() only reports errors, where process() would print and exit by itself. That keeps the
    // message prefix and exit code 2 in our hands, but leaves --help to be handled below.
    if (!parser.parse(app.arguments())) {
        std::fprintf(stderr, "vorn6-sim: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    // Handled before the checks on values, so "--help --baud x" still prints the help and exits
    // with 0.
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "vorn6-sim: unexpected argument %s\n",
                     qPrintable(parser.positionalArguments().first()));
        return 2;
    }

    ServerOptions options;
    options.linkPath = parser.value(QStringLiteral("link"));
    options.logPath = parser.value(QStringLiteral("log"));
    options.dumpPath = parser.value(QStringLiteral("dump"));
    options.tablePath = parser.value(QStringLiteral("table"));
    // A reference into options: what is set here travels to the server with it.
    AnswerFaults &faults = options.faults;
    faults.silent = parser.isSet(QStringLiteral("silent"));
    faults.partial = parser.isSet(QStringLiteral("partial"));
    faults.dotInside = parser.isSet(QStringLiteral("dot-inside"));
    faults.garbage = parser.isSet(QStringLiteral("garbage"));
    faults.only = parser.value(QStringLiteral("only")).toLatin1();
    // The chain stops at the first bad number, so one message is printed. Without --tcp the port
    // stays -1, which selects the pty, while "--tcp 0" selects TCP on a free port.
    if (!readCount(parser, QStringLiteral("tcp"), options.tcpPort) ||
        !readCount(parser, QStringLiteral("baud"), options.baud) ||
        !readCount(parser, QStringLiteral("return-after"), options.returnAfterMs) ||
        !readCount(parser, QStringLiteral("silent-after"), faults.silentAfter) ||
        !readCount(parser, QStringLiteral("flood"), faults.flood) ||
        !readCount(parser, QStringLiteral("delay"), faults.delayMs) ||
        !readCount(parser, QStringLiteral("trickle"), faults.trickleMs) ||
        !readCount(parser, QStringLiteral("hangup-after"), faults.hangupAfter)) {
        return 2;
    }
    // bindListener() narrows the port to 16 bits: 65536 would turn into 0 and quietly pick a free
    // port.
    if (parser.isSet(QStringLiteral("tcp")) && options.tcpPort > 65535) {
        std::fputs("vorn6-sim: --tcp needs a port number up to 65535\n", stderr);
        return 2;
    }
    // Only openPty() creates the link, but the server's destructor unlinks linkPath for either
    // kind of device, so the pair could delete a path the server never made.
    if (parser.isSet(QStringLiteral("tcp")) && !options.linkPath.isEmpty()) {
        std::fputs("vorn6-sim: --link makes a link to a pty; it does not go with --tcp\n", stderr);
        return 2;
    }
    // Lines under faults are numbered from 1, and 0 marks a line they do not apply to. The isSet()
    // test is needed because the default of -1 is below 1 too.
    if (parser.isSet(QStringLiteral("hangup-after")) && faults.hangupAfter < 1) {
        std::fputs("vorn6-sim: --hangup-after counts lines from 1\n", stderr);
        return 2;
    }

    SimEngine engine(parser.isSet(QStringLiteral("version"))
                         ? parser.value(QStringLiteral("version")).toLatin1()
                         : QByteArray(SimEngine::DefaultVersion));
    // Loaded before start(), so the first dump already shows the table. An unreadable file ends
    // the program here, whereas on SIGHUP reloadTable() reports it and keeps serving with the
    // model as it was.
    if (parser.isSet(QStringLiteral("table"))) {
        QFile table(parser.value(QStringLiteral("table")));
        if (!table.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "vorn6-sim: cannot read the table %s\n", qPrintable(table.fileName()));
            return 2;
        }
        engine.loadTable(table.readAll());
    }

    // The server keeps a reference to engine, so engine must be declared first and thus be
    // destroyed last.
    LineServer server(engine, options);
    // Exit code 1 means the log or the device could not be opened; 2 is kept for a bad command
    // line or table file.
    if (!server.start()) {
        return 1;
    }
    return server.run();
}
