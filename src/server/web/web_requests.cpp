/*
 * Bounds the requests on a connection before they are read and turns the JSON bodies of takes and
 * sign-ins into checked values. RequestSizeGuard::feed() must be given each piece of the byte
 * stream once, in order, and remembers between calls where it stands: in headers, in a body or
 * past an upgrade. The parsers work on a whole body and stop at the first fault, leaving its
 * reason in problem; an empty problem means that the values can be used.
 */
#include "server/web/web_requests.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QList>

namespace {

std::optional<QJsonObject> ObjectOf(const QByteArray &body, QString &problem)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        problem = QStringLiteral("bad JSON: %1 at byte %2").arg(error.errorString()).arg(error.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        problem = QStringLiteral("bad JSON: not an object");
        return std::nullopt;
    }
    return document.object();
}

// A whole number from low to high, or why not.
std::optional<int> RowOf(const QJsonObject &object, const QString &key, int low, int high, QString &problem)
{
    // A missing key gives an undefined value and a text such as "3" is no JSON number: both are
    // refused.
    const QJsonValue value = object.value(key);
    const double number = value.toDouble(-1.0);
    if (!value.isDouble() || number != static_cast<double>(static_cast<int>(number)) || number < low ||
        number > high) {
        problem = QStringLiteral("\"%1\" must be a whole number from %2 to %3").arg(key).arg(low).arg(high);
        return std::nullopt;
    }
    return static_cast<int>(number);
}

std::optional<QByteArray> HeaderValue(const QList<QByteArray> &lines, const QByteArray &name)
{
    // The name must be given in lower case, as the line's is lowered before the comparison. The
    // trimming also drops the "\r" that splitting at "\n" leaves.
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name) {
            return line.mid(colon + 1).trimmed();
        }
    }
    return std::nullopt;
}

} // namespace

RequestSizeGuard::Verdict RequestSizeGuard::feed(const QByteArray &bytes)
{
    QByteArray rest = bytes;
    while (!rest.isEmpty() && !m_upgraded) {
        if (m_bodyLeft > 0) {
            // A body may come in several pieces: of Content-Length 10 with 4 bytes in the first, 6
            // stay due. What follows the body in the same piece is the next request's headers.
            const qint64 taken = qMin<qint64>(m_bodyLeft, rest.size());
            m_bodyLeft -= taken;
            rest.remove(0, taken);
            continue;
        }
        // The end of the headers may be split between two pieces, so the search runs over all that
        // was gathered, not over the new bytes alone.
        m_headers += rest;
        rest.clear();
        const qsizetype end = m_headers.indexOf("\r\n\r\n");
        if (end < 0) {
            return m_headers.size() > MaxRequestHeaderBytes ? Verdict::TooLarge : Verdict::Pass;
        }
        const QList<QByteArray> lines = m_headers.left(end).split('\n');
        rest = m_headers.mid(end + 4);
        m_headers.clear();
        if (HeaderValue(lines, "transfer-encoding")) {
            return Verdict::LengthRequired;
        }
        const std::optional<QByteArray> length = HeaderValue(lines, "content-length");
        bool ok = true;
        m_bodyLeft = length ? length->toLongLong(&ok) : 0;
        if (!ok || m_bodyLeft < 0 || m_bodyLeft > MaxRequestBodyBytes) {
            return Verdict::TooLarge;
        }
        if (const std::optional<QByteArray> upgrade = HeaderValue(lines, "upgrade")) {
            m_upgraded = true;
            if (upgrade->toLower() == "websocket") {
                // From "GET /api/v1/events?x=1 HTTP/1.1" the second word is taken and cut at the
                // "?"; value() gives an empty target when a part is missing.
                m_upgradeTarget = lines.value(0).split(' ').value(1).split('?').value(0);
                return Verdict::WebSocket;
            }
        }
    }
    return Verdict::Pass;
}

TakeBody ParseTakeBody(const QByteArray &body, int outputs, int inputs)
{
    TakeBody parsed;
    const std::optional<QJsonObject> object = ObjectOf(body, parsed.problem);
    if (!object) {
        return parsed;
    }
    // The output is judged first, so when both rows are wrong the problem names the output. With
    // no outputs known the range is 1 to 0 and every take is refused.
    const std::optional<int> output = RowOf(*object, QStringLiteral("output"), 1, outputs, parsed.problem);
    if (!output) {
        return parsed;
    }
    const std::optional<int> input = RowOf(*object, QStringLiteral("input"), 0, inputs, parsed.problem);
    if (input) {
        parsed.take = RouteTake{*output, *input};
    }
    return parsed;
}

SignInBody ParseSignInBody(const QByteArray &body)
{
    SignInBody parsed;
    const std::optional<QJsonObject> object = ObjectOf(body, parsed.problem);
    if (!object) {
        return parsed;
    }
    const QJsonValue name = object->value(QStringLiteral("name"));
    const QJsonValue password = object->value(QStringLiteral("password"));
    if (!name.isString() || !password.isString()) {
        parsed.problem = QStringLiteral("\"name\" and \"password\" must be texts");
        return parsed;
    }
    parsed.name = name.toString();
    parsed.password = password.toString();
    return parsed;
}
