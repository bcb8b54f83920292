/*
 * Turns an operator's text into a DeviceAddress and back. ParseDeviceAddress looks for a scheme
 * first: text without a well-formed one is a device path, made absolute against the base
 * directory, while the rest of a tcp or rfc2217 address goes to parseHostPort, which splits host
 * from port and checks both. A parse result carries either an address or a problem text, not both.
 * Hosts are checked by their form alone, with no name lookup.
 */
#include "core/platform/device_address.h"

#include <QDir>
#include <QHostAddress>

namespace {

const QString TcpScheme = QStringLiteral("tcp");
const QString Rfc2217Scheme = QStringLiteral("rfc2217");
const QString Forms = QStringLiteral("a device path, tcp://HOST:PORT or rfc2217://HOST:PORT");

DeviceAddressParse refused(const QString &problem)
{
    return {std::nullopt, problem};
}

// A scheme is a letter followed by letters, digits, "+", "-" or "."; a path such as
// "/dev/odd://name" has none.
bool isScheme(QStringView text)
{
    // isLetter accepts letters of other scripts too, so the test below 128 narrows it to ASCII.
    if (text.isEmpty() || !(text.front().isLetter() && text.front().unicode() < 128)) {
        return false;
    }
    for (const QChar c : text) {
        const bool ascii = c.unicode() < 128;
        if (!ascii || !(c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.')) {
            return false;
        }
    }
    return true;
}

bool isDottedQuad(QStringView text)
{
    const QList<QStringView> parts = text.split(u'.');
    if (parts.size() != 4) {
        return false;
    }
    for (const QStringView part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        // toInt accepts a sign, so "+1" would pass the range test; the digit test on the first
        // character stops it. An empty part already fails toInt, so front() is not reached for it.
        if (!ok || part.size() > 3 || value < 0 || value > 255 || !part.front().isDigit()) {
            return false;
        }
    }
    return true;
}

// Letters, digits, "-", "_" and "." in labels that are not empty; all digits and dots
// must make an IPv4 address.
QString hostNameProblem(QStringView host)
{
    if (host.isEmpty()) {
        return QStringLiteral("the host is missing");
    }
    bool numeric = true;
    for (const QChar c : host) {
        const bool ascii = c.unicode() < 128;
        if (!ascii || !(c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.')) {
            return QStringLiteral("\"%1\" is not a host name or address").arg(host);
        }
        numeric = numeric && (c.isDigit() || c == u'.');
    }
    // An empty label shows as a leading dot or two dots in a row. A single dot at the end of a
    // name, as in "host.", is accepted.
    if (host.startsWith(u'.') || host.contains(QLatin1String(".."))) {
        return QStringLiteral("\"%1\" is not a host name or address").arg(host);
    }
    if (numeric && !isDottedQuad(host)) {
        return QStringLiteral("\"%1\" is not an IPv4 address").arg(host);
    }
    return {};
}

DeviceAddressParse parseHostPort(DeviceAddress::Kind kind, QStringView rest)
{
    DeviceAddress address;
    address.kind = kind;
    if (rest.isEmpty()) {
        return refused(QStringLiteral("the host and the port number are missing"));
    }
    QStringView portText;
    if (rest.startsWith(u'[')) {
        // For "[::1]:4001" the bracket closes at 4, the host is the 3 characters "::1" and ":4001"
        // is left for the port.
        const qsizetype close = rest.indexOf(u']');
        if (close < 0) {
            return refused(QStringLiteral("the IPv6 address has no closing \"]\""));
        }
        const QString host = rest.mid(1, close - 1).toString();
        const QHostAddress ip(host);
        // QHostAddress also reads a scope, as in "fe80::1%eth0", so "%" needs a test of its own.
        if (ip.protocol() != QAbstractSocket::IPv6Protocol || host.contains(u'%')) {
            return refused(QStringLiteral("\"%1\" is not an IPv6 address").arg(host));
        }
        address.host = host;
        const QStringView after = rest.mid(close + 1);
        if (!after.startsWith(u':')) {
            return refused(QStringLiteral("the port number is missing"));
        }
        portText = after.mid(1);
    } else {
        // Splitting at the last colon leaves the others in the host: "::1:4001" gives host "::1",
        // which gets the hint about brackets instead of a host name error.
        const qsizetype colon = rest.lastIndexOf(u':');
        if (colon < 0) {
            return refused(QStringLiteral("the port number is missing"));
        }
        const QStringView host = rest.first(colon);
        if (host.contains(u':')) {
            return refused(QStringLiteral("an IPv6 address goes in brackets, as in [%1]").arg(host));
        }
        if (const QString problem = hostNameProblem(host); !problem.isEmpty()) {
            return refused(problem);
        }
        address.host = host.toString();
        portText = rest.mid(colon + 1);
    }
    // Checking the characters here keeps the signs and blanks toInt would accept out of the port.
    // Text that fails becomes port 0, so "80a" meets the same range refusal as "70000".
    bool digits = !portText.isEmpty() && portText.size() <= 5;
    for (const QChar c : portText) {
        digits = digits && c >= u'0' && c <= u'9';
    }
    const int port = digits ? portText.toInt() : 0;
    if (portText.isEmpty()) {
        return refused(QStringLiteral("the port number is missing"));
    }
    if (port < 1 || port > 65535) {
        return refused(QStringLiteral("the port \"%1\" is not a number from 1 to 65535").arg(portText));
    }
    address.port = quint16(port);
    return {address, {}};
}

} // namespace

DeviceAddress DeviceAddress::localPath(const QString &devicePath)
{
    DeviceAddress address;
    address.path = devicePath;
    return address;
}

QString DeviceAddress::text() const
{
    if (kind == Kind::Path) {
        return path;
    }
    const QString hostText = host.contains(u':') ? u'[' + host + u']' : host;
    return (kind == Kind::RawTcp ? TcpScheme : Rfc2217Scheme) + QLatin1String("://") + hostText + u':' +
           QString::number(port);
}

DeviceAddressParse ParseDeviceAddress(const QString &text, const QString &baseDir)
{
    if (text.isEmpty()) {
        return refused(QStringLiteral("it is empty; give ") + Forms);
    }
    const qsizetype separator = text.indexOf(QLatin1String("://"));
    // first() needs a length of 0 or more, so a separator of -1 is raised to 0.
    const QStringView scheme = QStringView(text).first(qMax<qsizetype>(separator, 0));
    if (separator < 0 || !isScheme(scheme)) {
        // An absolute path stays as it is; "ttyS0" with base "/dev" becomes "/dev/ttyS0".
        return {DeviceAddress::localPath(QDir(baseDir).absoluteFilePath(text)), {}};
    }
    const QStringView rest = QStringView(text).mid(separator + 3);
    if (scheme.compare(TcpScheme, Qt::CaseInsensitive) == 0) {
        return parseHostPort(DeviceAddress::Kind::RawTcp, rest);
    }
    if (scheme.compare(Rfc2217Scheme, Qt::CaseInsensitive) == 0) {
        return parseHostPort(DeviceAddress::Kind::Rfc2217, rest);
    }
    // A well-formed but unknown scheme such as "udp" is refused and not taken for a relative path,
    // so a mistyped scheme is reported here.
    return refused(QStringLiteral("\"%1://\" is not a kind of address; give ").arg(scheme) + Forms);
}
