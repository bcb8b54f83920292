#include "core/common/number_text.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace {

bool isIgnored(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

int digitValue(QChar c, int base)
{
    int v = -1;
    if (c >= u'0' && c <= u'9') {
        v = c.unicode() - u'0';
    } else if (c >= u'a' && c <= u'f') {
        v = c.unicode() - u'a' + 10;
    } else if (c >= u'A' && c <= u'F') {
        v = c.unicode() - u'A' + 10;
    }
    return v >= 0 && v < base ? v : -1;
}

// Reads hexadecimal or octal digits; the value is taken as unsigned and held to the
// range of a double, so that a long run of digits cannot overflow.
double radixNumber(const QString &s, qsizetype pos, int base)
{
    double value = 0;
    for (; pos < s.size(); ++pos) {
        const int d = digitValue(s[pos], base);
        if (d < 0) {
            break;
        }
        value = value * base + d;
    }
    return std::isfinite(value) ? value : std::numeric_limits<double>::max();
}

// The usual case, a plain whole number such as a route field or a unit number, read
// without building a copy of the text. Empty when the text needs the full reading: no
// digits, an ampersand, a fraction or an exponent, or more digits than a double holds
// exactly.
std::optional<double> plainWholeNumber(QStringView text)
{
    constexpr int MaxExactDigits = 15;
    qsizetype i = 0;
    const auto skipIgnored = [&] {
        while (i < text.size() && isIgnored(text[i])) {
            ++i;
        }
    };
    skipIgnored();
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    int digits = 0;
    for (skipIgnored(); i < text.size() && text[i] >= u'0' && text[i] <= u'9'; skipIgnored()) {
        if (++digits > MaxExactDigits) {
            return std::nullopt;
        }
        value = value * 10 + (text[i].unicode() - u'0');
        ++i;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (i < text.size()) {
        const char16_t next = text[i].unicode();
        if (next == u'.' || next == u'e' || next == u'E' || next == u'd' || next == u'D') {
            return std::nullopt;
        }
    }
    return negative ? -double(value) : double(value);
}

QString withoutIgnored(QStringView text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (!isIgnored(c)) {
            s.append(c);
        }
    }
    return s;
}

// "&H" followed by hexadecimal digits or "&O" by octal ones; any other letter reads 0.
double radixLiteral(const QString &s)
{
    const QChar kind = s[1].toUpper();
    if (kind == u'H') {
        return radixNumber(s, 2, 16);
    }
    if (kind == u'O') {
        return radixNumber(s, 2, 8);
    }
    return 0;
}

// The sign, whole digits and fraction at i as C-locale text; i ends past them. Empty
// when they hold no digit.
std::string decimalDigits(const QString &s, qsizetype &i)
{
    std::string number;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        number += char(s[i].unicode());
        ++i;
    }
    bool digits = false;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
        number += char(s[i++].unicode());
        digits = true;
    }
    if (i < s.size() && s[i] == u'.') {
        number += '.';
        ++i;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
            number += char(s[i++].unicode());
            digits = true;
        }
    }
    return digits ? number : std::string();
}

// The exponent at i (E or D, an optional sign, digits) as C-locale text; empty when
// there is none or it has no digit.
std::string exponentDigits(const QString &s, qsizetype i)
{
    if (i >= s.size() || (s[i].toUpper() != u'E' && s[i].toUpper() != u'D')) {
        return {};
    }
    std::string exponent = "e";
    qsizetype j = i + 1;
    if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) {
        exponent += char(s[j++].unicode());
    }
    bool digits = false;
    while (j < s.size() && s[j] >= u'0' && s[j] <= u'9') {
        exponent += char(s[j++].unicode());
        digits = true;
    }
    return digits ? exponent : std::string();
}

// The C-locale number text's value; beyond the range of a double, its largest value.
double finiteValue(const std::string &number)
{
    const double value = std::strtod(number.c_str(), nullptr);
    if (std::isinf(value)) {
        return value > 0 ? std::numeric_limits<double>::max() : std::numeric_limits<double>::lowest();
    }
    return value;
}

} // namespace

double LeadingNumber(QStringView text)
{
    if (const std::optional<double> plain = plainWholeNumber(text)) {
        return *plain;
    }
    const QString s = withoutIgnored(text);
    if (s.size() >= 2 && s[0] == u'&') {
        return radixLiteral(s);
    }
    qsizetype end = 0;
    const std::string number = decimalDigits(s, end);
    if (number.empty()) {
        return 0;
    }
    return finiteValue(number + exponentDigits(s, end));
}

bool ReadsAsNumber(QStringView text)
{
    static const QRegularExpression Number(QStringLiteral(
        "^(?:[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[EeDd][+-]?[0-9]+)?|&[Hh][0-9A-Fa-f]+|&[Oo][0-7]+)$"));
    return Number.match(withoutIgnored(text)).hasMatch();
}

namespace {

template <typename T> T roundHalfEvenClamped(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    const double lo = std::numeric_limits<T>::min();
    const double hi = std::numeric_limits<T>::max();
    if (value <= lo) {
        return std::numeric_limits<T>::min();
    }
    if (value >= hi) {
        return std::numeric_limits<T>::max();
    }
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<T>(std::nearbyint(value));
}

} // namespace

int16_t RoundToInt16(double value)
{
    return roundHalfEvenClamped<int16_t>(value);
}

uint8_t RoundToByte(double value)
{
    return roundHalfEvenClamped<uint8_t>(value);
}

QString NumberText(qint64 value)
{
    return value < 0 ? QString::number(value) : u' ' + QString::number(value);
}
