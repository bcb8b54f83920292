/*
 * Converts between the bytes of a tally matrix file and its list of route records, and reads and
 * writes such files. ReadTallyFile puts a file through its checks in turn, from its kind and size
 * down to the single record, and returns either the records or a reason with an empty list. The
 * record check and TallyRecords split the bytes with the same two helpers, textLines and
 * readLineRecords, so what is checked is what is returned.
 */
#include "core/files/tally_records.h"

#include "core/files/safe_write.h"
#include "core/routing/route_string.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Far beyond 1000 records of route strings: anything larger is not a tally matrix file.
constexpr qint64 MaxTallyFileBytes = qint64(4) * 1024 * 1024;
// Enough of a refused record to recognise it in the message.
constexpr qsizetype ShownRecordLength = 80;

// Only the space character counts as a blank; a tab stays part of the record.
qsizetype skipBlanks(const QString &line, qsizetype pos)
{
    while (pos < line.size() && line.at(pos) == u' ') {
        ++pos;
    }
    return pos;
}

// The lines of the bytes without their line ends (LF or CR LF).
QStringList textLines(const QByteArray &bytes)
{
    QStringList lines;
    const QString text = QString::fromLatin1(bytes);
    qsizetype start = 0;
    // A blank line stays in the list as an empty string, because FirstFaultyRecord takes line
    // numbers from list positions. A line end at the very end of the text adds no further line.
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0) {
            end = text.size();
        }
        if (end > start && text.at(end - 1) == u'\r') {
            --end;
        }
        lines.append(text.mid(start, end - start));
        start = next;
    }
    return lines;
}

// Reads the records of one line (without its line end) into records.
void readLineRecords(const QString &line, QStringList &records)
{
    qsizetype pos = skipBlanks(line, 0);
    while (pos < line.size()) {
        QString record;
        if (line.at(pos) == u'"') {
            // Quotes protect commas, and text between the closing quote and the next comma is
            // dropped: "A,B" x, C gives A,B and then C. Without a closing quote the record runs to
            // the end of the line.
            const qsizetype close = line.indexOf(u'"', pos + 1);
            record = close < 0 ? line.mid(pos + 1) : line.mid(pos + 1, close - pos - 1);
            const qsizetype comma = close < 0 ? -1 : line.indexOf(u',', close + 1);
            pos = comma < 0 ? line.size() : comma + 1;
        } else {
            const qsizetype comma = line.indexOf(u',', pos);
            record = comma < 0 ? line.mid(pos) : line.mid(pos, comma - pos);
            pos = comma < 0 ? line.size() : comma + 1;
        }
        if (!record.isEmpty()) {
            records.append(record);
        }
        pos = skipBlanks(line, pos);
    }
}

} // namespace

QStringList TallyRecords(const QByteArray &bytes)
{
    QStringList records;
    for (const QString &line : textLines(bytes)) {
        readLineRecords(line, records);
    }
    return records;
}

FaultyRecord FirstFaultyRecord(const QByteArray &bytes, RecordCheck check)
{
    const QStringList lines = textLines(bytes);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringList records;
        readLineRecords(lines.at(i), records);
        for (const QString &record : std::as_const(records)) {
            QString reason =
                check == RecordCheck::Sendable ? RouteRecordFault(record) : RouteStringFault(record);
            if (!reason.isEmpty()) {
                return {int(i + 1), record, reason};
            }
        }
    }
    return {};
}

QByteArray TallyFileBytes(const QStringList &records)
{
    QByteArray bytes;
    for (const QString &record : records) {
        bytes += record.toLatin1();
        bytes += "\r\n";
    }
    return bytes;
}

bool HoldsBinaryData(const QByteArray &bytes)
{
    return std::any_of(bytes.cbegin(), bytes.cend(), [](char c) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n';
    });
}

TallyFileContents ReadTallyFile(const QString &path, RecordCheck check)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        return {{}, QStringLiteral("it is a folder, not a file")};
    }
    // The kind is settled before the open because opening a FIFO for reading can block until
    // something opens it for writing. A missing file passes these checks and gets its reason from
    // the failed open.
    if (info.exists() && !info.isFile()) {
        return {{}, QStringLiteral("it is not a regular file")};
    }
    if (info.size() > MaxTallyFileBytes) {
        return {{}, QStringLiteral("it is too large to be a tally matrix file")};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {{}, file.errorString()};
    }
    // One more byte than allowed shows a file that grew since it was looked at.
    const QByteArray bytes = file.read(MaxTallyFileBytes + 1);
    // A read that fails part way can still return bytes, so the error is looked at before they are
    // taken for the whole file.
    if (file.error() != QFileDevice::NoError) {
        return {{}, file.errorString()};
    }
    if (bytes.size() > MaxTallyFileBytes) {
        return {{}, QStringLiteral("it is too large to be a tally matrix file")};
    }
    if (HoldsBinaryData(bytes)) {
        return {{}, QStringLiteral("it holds binary data, not route strings")};
    }
    // A file of another kind, picked by mistake, must not clear the system.
    const FaultyRecord faulty = FirstFaultyRecord(bytes, check);
    if (faulty.line > 0) {
        return {{},
                QStringLiteral("line %1 is not a route string: \"%2\": %3")
                    .arg(QString::number(faulty.line), faulty.record.left(ShownRecordLength), faulty.reason)};
    }
    // A file of blank lines has no faulty record, so it gets this far and is refused below. The
    // list is not cut to MaxLoadRecords here.
    QStringList records = TallyRecords(bytes);
    if (records.isEmpty()) {
        return {{}, QStringLiteral("it holds no routes")};
    }
    return {records, {}};
}

QString WriteTallyFile(const QString &path, const QStringList &records)
{
    return WriteWholeFile(path, TallyFileBytes(records));
}
