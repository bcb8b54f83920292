/*
 * Reads and writes comma-separated text. ReadCsvFile checks and loads a file, CsvFileText decodes
 * its bytes, and ParseCsv picks the separator from the first line and then drives a CsvScanner
 * over the whole text. The scanner owns the position and line count; its caller alternates field()
 * and nextField(), and each relies on where the other stopped. Failures travel in the table's
 * error text, with no records beside it. CsvField and CsvFileBytes do the reverse for output.
 */
#include "core/files/csv_text.h"

#include "core/files/windows_1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace {

constexpr QChar ByteOrderMark(0xFEFF);
// Far more than a sheet of 999 outputs with long names takes.
constexpr qint64 MaxCsvFileBytes = qint64(4) * 1024 * 1024;

CsvTable refused(const QString &reason)
{
    CsvTable table;
    table.error = reason;
    return table;
}

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

} // namespace

QString CsvFileText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        // Decoding starts again from the bytes, because the failed text already holds replacement
        // characters.
        text = FromWindows1252(bytes);
    }
    if (text.startsWith(ByteOrderMark)) {
        text.remove(0, 1);
    }
    return text;
}

QChar CsvSeparator(QStringView text)
{
    constexpr std::array<QChar, 3> Candidates{u',', u';', u'\t'};
    std::array<int, 3> counts{};
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"') {
            // A doubled quote flips this twice and so changes nothing, and a line break inside a
            // quoted heading does not end the first line.
            quoted = !quoted;
        } else if (!quoted && isLineEnd(c)) {
            break;
        } else if (!quoted) {
            for (std::size_t i = 0; i < Candidates.size(); ++i) {
                counts[i] += c == Candidates[i] ? 1 : 0;
            }
        }
    }
    // max_element gives the first of equal counts, so a tie goes to the earlier candidate: one
    // comma and one semicolon mean comma. For "a;b;c" the counts are 0, 2, 0 and index 1 is the
    // semicolon.
    const auto most = std::max_element(counts.cbegin(), counts.cend());
    return *most == 0 ? u',' : Candidates[std::size_t(most - counts.cbegin())];
}

namespace {

// Walks the text once, field by field, counting lines.
class CsvScanner
{
public:
    CsvScanner(QStringView text, QChar separator) : m_text(text), m_separator(separator) {}

    [[nodiscard]] bool atEnd() const { return m_i >= m_text.size(); }
    [[nodiscard]] int line() const { return m_line; }

    // The next field; false when it opens a quote that is never closed.
    bool field(QString &field)
    {
        field.clear();
        // A quote matters only as the first character. quoted() fills the field and stops after
        // the closing quote; the loop below then adds what follows, so "ab"cd reads as abcd.
        if (!atEnd() && m_text.at(m_i) == u'"' && !quoted(field)) {
            return false;
        }
        // Unquoted text, or what follows a closing quote, up to the separator or line end.
        while (!atEnd() && m_text.at(m_i) != m_separator && !isLineEnd(m_text.at(m_i))) {
            field += m_text.at(m_i++);
        }
        return true;
    }

    // Past the separator after a field: true when another field of the record follows.
    bool nextField()
    {
        // After a trailing separator this is true even at the end of the text, so "a," yields "a"
        // and an empty second field.
        if (!atEnd() && m_text.at(m_i) == m_separator) {
            ++m_i;
            return true;
        }
        // field() stops only at a separator, a line end or the end of the text, so a line end is
        // all that can stand here.
        if (!atEnd()) {
            lineEnd(nullptr);
        }
        return false;
    }

private:
    bool quoted(QString &field)
    {
        ++m_i;
        while (!atEnd()) {
            const QChar c = m_text.at(m_i);
            // The pair must be tested before the lone quote, or the first half of "" would close
            // the field.
            if (c == u'"' && m_i + 1 < m_text.size() && m_text.at(m_i + 1) == u'"') {
                field += u'"';
                m_i += 2;
            } else if (c == u'"') {
                ++m_i;
                return true;
            } else if (isLineEnd(c)) {
                // Line breaks inside quotes go through lineEnd so that line numbers in later
                // records and errors stay right.
                lineEnd(&field);
            } else {
                field += c;
                ++m_i;
            }
        }
        return false;
    }

    // Past a line end (CR LF is one), kept in the field when one is given.
    void lineEnd(QString *field)
    {
        // Taking CR LF as two ends would count the line twice and add a blank record after each
        // row.
        const bool crLf = m_text.at(m_i) == u'\r' && m_i + 1 < m_text.size() && m_text.at(m_i + 1) == u'\n';
        if (field != nullptr) {
            *field += m_text.mid(m_i, crLf ? 2 : 1);
        }
        m_i += crLf ? 2 : 1;
        ++m_line;
    }

    QStringView m_text;
    QChar m_separator;
    qsizetype m_i = 0;
    int m_line = 1;
};

} // namespace

CsvTable ParseCsv(QStringView text)
{
    CsvTable table;
    table.separator = CsvSeparator(text);
    CsvScanner scanner(text, table.separator);
    // Each pass takes at least one character, and a line end closing the last row starts no
    // further record.
    while (!scanner.atEnd()) {
        CsvRecord record;
        record.line = scanner.line();
        bool more = true;
        while (more) {
            // Kept before reading, since a field that is never closed moves the scanner to the end
            // of the text.
            const int opened = scanner.line();
            QString field;
            if (!scanner.field(field)) {
                // Records read so far are dropped, so a table with an error holds none.
                table.records.clear();
                table.error =
                    QStringLiteral("the quoted field that opens on line %1 is never closed").arg(opened);
                return table;
            }
            record.fields.append(field);
            more = scanner.nextField();
        }
        // A field of blanks is not empty, so a record holding just a space is kept.
        const bool empty = std::all_of(record.fields.cbegin(), record.fields.cend(),
                                       [](const QString &field) { return field.isEmpty(); });
        if (!empty) {
            table.records.append(record);
        }
    }
    return table;
}

CsvTable ReadCsvFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        return refused(QStringLiteral("it does not exist"));
    }
    if (info.isDir()) {
        return refused(QStringLiteral("it is a folder, not a file"));
    }
    // Asked before opening, since opening a pipe, for one, can wait for a writer.
    if (!info.isFile()) {
        return refused(QStringLiteral("it is not a regular file"));
    }
    if (info.size() > MaxCsvFileBytes) {
        return refused(QStringLiteral("it is too large to be a routing table"));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return refused(file.errorString());
    }
    // One more byte than allowed shows a file that grew since it was looked at.
    const QByteArray bytes = file.read(MaxCsvFileBytes + 1);
    // An empty result can come from an empty file or a failed read; error() tells them apart.
    if (file.error() != QFileDevice::NoError) {
        return refused(file.errorString());
    }
    if (bytes.size() > MaxCsvFileBytes) {
        return refused(QStringLiteral("it is too large to be a routing table"));
    }
    // Tested on the bytes because NUL is valid UTF-8 and would pass decoding; UTF-16 text with
    // Latin letters is refused here too.
    if (bytes.contains('\0')) {
        return refused(QStringLiteral("it holds binary data, not text"));
    }
    return ParseCsv(CsvFileText(bytes));
}

QString CsvField(const QString &field, QChar separator)
{
    const bool quote =
        field.contains(separator) || field.contains(u'"') || field.contains(u'\r') || field.contains(u'\n');
    if (!quote) {
        return field;
    }
    QString doubled = field;
    // The text 5" disk becomes "5"" disk", which the scanner reads back unchanged.
    doubled.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + doubled + u'"';
}

QByteArray CsvFileBytes(const QList<QStringList> &rows, bool byteOrderMark)
{
    QString text;
    if (byteOrderMark) {
        text += ByteOrderMark;
    }
    for (const QStringList &row : rows) {
        QStringList fields;
        fields.reserve(row.size());
        for (const QString &field : row) {
            // CsvField's default separator must stay the comma that joins the fields below, or a
            // field holding the joining character would go out unquoted.
            fields.append(CsvField(field));
        }
        text += fields.join(u',');
        text += QLatin1String("\r\n");
    }
    return text.toUtf8();
}
