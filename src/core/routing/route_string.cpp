/*
 * Reads, checks and writes the bracketed route strings. ParseRouteString is lenient and returns
 * eight numbers for whatever text it gets, so it cannot tell a bad string from a good one.
 * RouteStringFault does that: it splits the text strictly, checks each field as text, and only
 * then parses it. RouteRecordFault adds the limits on the map enable and mode fields. Both return
 * the first fault found, or an empty string when there is none.
 */
#include "core/routing/route_string.h"

#include "core/common/number_text.h"

#include <algorithm>
#include <array>

namespace {
constexpr qsizetype FieldCount = 8;
constexpr qsizetype FieldWidth = 3;

const std::array<QString, FieldCount> FieldNames{
    QStringLiteral("output unit"),          QStringLiteral("output channel"),
    QStringLiteral("input unit"),           QStringLiteral("input channel"),
    QStringLiteral("map enable"),           QStringLiteral("second input unit"),
    QStringLiteral("second input channel"), QStringLiteral("boolean mode")};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Returns text.size() when only blanks are left, so callers compare the result with the size
// before they index.
qsizetype skipBlanks(QStringView text, qsizetype pos)
{
    while (pos < text.size() && isBlank(text[pos])) {
        ++pos;
    }
    return pos;
}

QString quoted(QStringView text)
{
    return u'"' + text.toString() + u'"';
}

// The fields' texts between "[" and "]", or why the text is not eight of them.
QString splitFields(QStringView text, std::array<QStringView, FieldCount> &fields)
{
    qsizetype pos = skipBlanks(text, 0);
    for (qsizetype k = 0; k < FieldCount; ++k) {
        if (pos >= text.size()) {
            return k == 0 ? QStringLiteral("it is empty")
                          : QStringLiteral("it holds %1 fields, not %2").arg(k).arg(FieldCount);
        }
        if (text[pos] != u'[') {
            if (k == 0) {
                return QStringLiteral("it does not begin with \"[\"");
            }
            // The stray text runs up to the next "[" or to the end: in "[1]x[2]" the message
            // quotes "x" and names field 1.
            const qsizetype next = text.indexOf(u'[', pos);
            return QStringLiteral("%1 stands after field %2")
                .arg(quoted(next < 0 ? text.mid(pos) : text.mid(pos, next - pos)))
                .arg(k);
        }
        const qsizetype close = text.indexOf(u']', pos + 1);
        const qsizetype open = text.indexOf(u'[', pos + 1);
        // A "[" that comes before the next "]" means this field was left open. Without that test
        // "[1[2]" would pass as one field holding "1[2".
        if (close < 0 || (open >= 0 && open < close)) {
            return QStringLiteral("field %1 (%2) has no closing \"]\"")
                .arg(k + 1)
                .arg(FieldNames.at(std::size_t(k)));
        }
        // The stored views point into text, so they are good only as long as the caller's string
        // lives.
        fields.at(std::size_t(k)) = text.mid(pos + 1, close - pos - 1);
        pos = skipBlanks(text, close + 1);
    }
    if (pos < text.size()) {
        // All eight fields are filled at this point; a further "[" anywhere in the rest is
        // reported as too many fields, other text as a trailing remainder.
        return text.indexOf(u'[', pos) >= 0
                   ? QStringLiteral("it holds more than %1 fields").arg(FieldCount)
                   : QStringLiteral("%1 follows the last \"]\"").arg(quoted(text.mid(pos)));
    }
    return {};
}

QString fieldName(qsizetype k)
{
    return QStringLiteral("field %1 (%2)").arg(k + 1).arg(FieldNames.at(std::size_t(k)));
}

// Why a field's text is not a whole number the parser reads as a whole. The name is made
// only for a fault: a file's every field is checked before it is loaded.
QString numberFault(qsizetype k, QStringView field)
{
    const QStringView number = field.trimmed();
    if (number.isEmpty()) {
        return fieldName(k) + QStringLiteral(" is empty");
    }
    // One sign is taken off before the digit test, so "-5" and "+5" pass, while "-" alone and
    // "--5" do not.
    const QStringView digits = number.front() == u'-' || number.front() == u'+' ? number.mid(1) : number;
    if (digits.isEmpty() ||
        !std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        return QStringLiteral("%1 is %2, not a whole number").arg(fieldName(k), quoted(field));
    }
    // The parser reads three characters of a field: what stands beyond them is lost.
    if (!field.mid(FieldWidth).trimmed().isEmpty()) {
        // The width counts from the bracket, blanks included: " 100" is refused because its last 0
        // is the fourth character, but "100 " passes since only a blank lies beyond the third.
        return QStringLiteral("%1 is %2, longer than the %3 characters read of a field (-99 to 999)")
            .arg(fieldName(k), quoted(field))
            .arg(FieldWidth);
    }
    return {};
}

QString bracketed(std::initializer_list<qint64> numbers)
{
    QString text;
    for (const qint64 n : numbers) {
        text += QLatin1Char('[') + QString::number(n) + QLatin1Char(']');
    }
    return text;
}
} // namespace

RouteFields ParseRouteString(QStringView text)
{
    // The zeros set here are what fields without a "[" of their own keep.
    std::array<int16_t, FieldCount> f{};
    qsizetype k = 0;
    // The scan moves on by one character, not by a whole field, so a "[" right after another one
    // opens the next field even when no "]" stands between them.
    for (qsizetype i = 0; i < text.size() && k < FieldCount; ++i) {
        if (text[i] == QLatin1Char('[')) {
            f[std::size_t(k)] = RoundToInt16(LeadingNumber(text.mid(i + 1).left(FieldWidth)));
            ++k;
        }
    }
    return RouteFields{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
}

QString RouteStringFault(QStringView text)
{
    std::array<QStringView, FieldCount> fields;
    if (QString fault = splitFields(text, fields); !fault.isEmpty()) {
        return fault;
    }
    for (qsizetype k = 0; k < FieldCount; ++k) {
        if (QString fault = numberFault(k, fields.at(std::size_t(k))); !fault.isEmpty()) {
            return fault;
        }
    }
    // Parsing is meaningful only now that every field has passed as a number the parser reads in
    // full. The limit applies to the output unit alone; an input unit of 0 or less is accepted.
    if (ParseRouteString(text).outUnit <= 0) {
        return QStringLiteral("field 1 (output unit) is %1: no output has a unit below 1")
            .arg(quoted(fields.at(0).trimmed()));
    }
    return {};
}

QString RouteRecordFault(QStringView text)
{
    if (QString fault = RouteStringFault(text); !fault.isEmpty()) {
        return fault;
    }
    // The checks above must have passed, otherwise a field the parser reads as 0 for want of a
    // number would look like a valid 0 here.
    const RouteFields f = ParseRouteString(text);
    if (f.mapEnable != 0 && f.mapEnable != 1) {
        return QStringLiteral("field 5 (map enable) is %1, not 0 or 1").arg(f.mapEnable);
    }
    if (f.boolMode < 0 || f.boolMode > 2) {
        return QStringLiteral("field 8 (boolean mode) is %1, not 0 (single), 1 (AND) or 2 (OR)")
            .arg(f.boolMode);
    }
    return {};
}

QString ComposeSingleRoute(int16_t outUnit, int16_t outChannel, int16_t inUnit, int16_t inChannel)
{
    // The fifth field, map enable, is written as 1, and the second input and mode as 0.
    return bracketed({outUnit, outChannel, inUnit, inChannel, 1, 0, 0, 0});
}

QString ComposeBoolRoute(int16_t outUnit, int16_t outChannel, int16_t inUnit, int16_t inChannel,
                         int16_t boolInUnit, int16_t boolInChannel, int boolMode)
{
    return bracketed({outUnit, outChannel, inUnit, inChannel, 1, boolInUnit, boolInChannel, boolMode});
}

bool RouteUsesInput(QStringView route, int16_t unit, int16_t channel)
{
    const RouteFields f = ParseRouteString(route);
    if (f.inUnit == unit && f.inChannel == channel) {
        return true;
    }
    // The second input counts only in modes 1 and 2, so addresses left over in a single route's
    // fields 6 and 7 do not match.
    return (f.boolMode == 1 || f.boolMode == 2) && f.boolInUnit == unit && f.boolInChannel == channel;
}
