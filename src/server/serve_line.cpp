/*
 * Turns the argument list into a ServeLine, checking as it goes and ending at the first problem.
 * ParseServeLine reads the options, copies the plain values and then takes one of two branches:
 * the operators file's edit, or the running server with its addresses, allow list and interval.
 * The helpers take the line by value and return it, so a failed line still carries what was read
 * before the problem. errorText therefore has to be tested before any other field is used.
 */
#include "server/serve_line.h"

#include "core/command_line/option_values.h"
#include "core/command_line/subcommand_line.h"
#include "server/web/web_operators.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {

ServeLine failed(ServeLine line, const QString &why)
{
    line.errorText = QLatin1String("serve: ") + why;
    return line;
}

// Minutes as typed, a decimal point allowed ("0.5"), in milliseconds.
std::optional<qint64> Minutes(const QString &text)
{
    static const QRegularExpression Number(QStringLiteral("^[0-9]{1,5}(\\.[0-9]{1,4})?$"));
    if (!Number.match(text).hasMatch()) {
        return std::nullopt;
    }
    const double minutes = text.toDouble();
    // The pattern alone would let 99999 through; the limit is 7 * 24 * 60 = 10080 minutes, itself
    // still allowed.
    if (minutes > MaxVerifyEveryMinutes) {
        return std::nullopt;
    }
    // "0.5" gives 30000 ms, and the smallest nonzero text, "0.0001", gives 6 ms, so rounding never
    // turns a nonzero interval into 0, which means never.
    return qRound64(minutes * 60000);
}

// The options of the running server, checked together.
ServeLine withServingOptions(const QCommandLineParser &parser, ServeLine line)
{
    if (const QString problem = DeviceOptionError(line.device); !problem.isEmpty()) {
        return failed(line, problem);
    }
    // Without the option, line.videohub keeps the default address and port of ListenAddress.
    if (parser.isSet(QStringLiteral("videohub"))) {
        const ListenAddressParse parsed = ParseListenAddress(parser.value(QStringLiteral("videohub")));
        if (!parsed.listen) {
            return failed(line, QStringLiteral("--videohub ") + parsed.problem);
        }
        line.videohub = *parsed.listen;
    }
    if (parser.isSet(QStringLiteral("allow"))) {
        const AllowListParse parsed = ParseAllowList(parser.value(QStringLiteral("allow")));
        if (!parsed.allow) {
            return failed(line, QStringLiteral("--allow ") + parsed.problem);
        }
        line.allow = *parsed.allow;
    }
    if (parser.isSet(QStringLiteral("verify-every"))) {
        const QString text = parser.value(QStringLiteral("verify-every"));
        const std::optional<qint64> ms = Minutes(text);
        if (!ms) {
            return failed(line, QStringLiteral("--verify-every \"%1\": not a number of minutes from 0 to %2")
                                    .arg(text)
                                    .arg(MaxVerifyEveryMinutes));
        }
        line.verifyEveryMs = *ms;
    }
    if (parser.isSet(QStringLiteral("web"))) {
        const ListenAddressParse parsed = ParseListenAddress(parser.value(QStringLiteral("web")));
        if (!parsed.listen) {
            return failed(line, QStringLiteral("--web ") + parsed.problem);
        }
        line.web = *parsed.listen;
        // Address and port are compared together, so the same port on two different addresses
        // passes. The Videohub address must already be settled at this point, whether given or
        // default.
        if (line.web->address == line.videohub.address && line.web->port == line.videohub.port) {
            return failed(line, QStringLiteral("--web and --videohub name the same port"));
        }
    }
    // Refused rather than ignored, so that nobody believes a certificate or an operators file is
    // in use while no page is served. This relies on line.web having been set above.
    for (const char *option : {"web-certificate", "web-key", "web-operators"}) {
        if (parser.isSet(QLatin1String(option)) && !line.web) {
            return failed(line, QStringLiteral("--%1 is an option of the web page: give --web too")
                                    .arg(QLatin1String(option)));
        }
    }
    // True when exactly one of the two is given; both together or neither pass.
    if (line.webCertificate.isEmpty() != line.webKey.isEmpty()) {
        return failed(line, QStringLiteral("HTTPS needs both --web-certificate and --web-key"));
    }
    return line;
}

// --add-operator edits a file and ends: an option of the running server would be dropped
// without a word.
ServeLine withAddOperator(const QCommandLineParser &parser, ServeLine line)
{
    line.addOperator = parser.value(QStringLiteral("add-operator"));
    if (const QString problem = OperatorNameProblem(line.addOperator); !problem.isEmpty()) {
        return failed(line, QStringLiteral("--add-operator: ") + problem);
    }
    // The file name was copied by ParseServeLine before this branch; empty can only mean that the
    // option was not given, as an empty value is refused there.
    if (line.webOperators.isEmpty()) {
        return failed(line, QStringLiteral("--add-operator needs --web-operators FILE, the file it writes"));
    }
    for (const char *option :
         {"device", "log", "videohub", "allow", "verify-every", "web", "web-certificate", "web-key"}) {
        if (parser.isSet(QLatin1String(option))) {
            return failed(line, QStringLiteral("--add-operator writes the operators file and ends; "
                                               "--%1 is for the running server")
                                    .arg(QLatin1String(option)));
        }
    }
    return line;
}

} // namespace

ServeLine ParseServeLine(const QStringList &arguments)
{
    ServeLine line;
    QCommandLineParser parser;
    if (const QString problem = ReadJobOptions(parser, arguments, SubcommandIndex(arguments),
                                               {{"config", "FILE"},
                                                {"device", "ADDRESS"},
                                                {"log", "FILE"},
                                                {"videohub", "[ADDRESS:]PORT"},
                                                {"allow", "CIDR"},
                                                {"verify-every", "MINUTES"},
                                                {"web", "[ADDRESS:]PORT"},
                                                {"web-certificate", "FILE"},
                                                {"web-key", "FILE"},
                                                {"web-operators", "FILE"},
                                                {"add-operator", "NAME"}});
        !problem.isEmpty()) {
        return failed(line, problem);
    }
    if (!parser.positionalArguments().isEmpty()) {
        return failed(
            line, QStringLiteral("takes no argument, not \"%1\"").arg(parser.positionalArguments().first()));
    }
    // Has to come before the values are copied: value() returns "" both for an option left out and
    // for one given empty, and from then on "" is read as not given.
    if (const QString empty =
            FirstEmptyValue(parser, {"config", "log", "web-certificate", "web-key", "web-operators"});
        !empty.isEmpty()) {
        return failed(line, QStringLiteral("the FILE of --%1 is empty").arg(empty));
    }
    line.configFile = parser.value(QStringLiteral("config"));
    line.device = parser.value(QStringLiteral("device"));
    line.trafficLog = parser.value(QStringLiteral("log"));
    line.webCertificate = parser.value(QStringLiteral("web-certificate"));
    line.webKey = parser.value(QStringLiteral("web-key"));
    line.webOperators = parser.value(QStringLiteral("web-operators"));
    // Decided by the option's presence, not its value, so an empty NAME reaches the name check
    // instead of starting a server.
    if (parser.isSet(QStringLiteral("add-operator"))) {
        return withAddOperator(parser, line);
    }
    return withServingOptions(parser, line);
}
