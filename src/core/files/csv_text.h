#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Comma-separated values as RFC 4180 lays them out and spreadsheet programs write them.

// One record of the text: its fields, and the line (from 1) where it begins; a field may
// hold line breaks, so the next record can begin several lines further on.
struct CsvRecord
{
    int line = 0;
    QStringList fields;
};

struct CsvTable
{
    QChar separator = u',';
    QList<CsvRecord> records;
    QString error; // why the text is not CSV; "" when it is
};

// The text of a file's bytes: UTF-8, its byte-order mark dropped; bytes that are not
// valid UTF-8 are read as Windows-1252, the code page older spreadsheet programs save in.
[[nodiscard]] QString CsvFileText(const QByteArray &bytes);

// The separator of the first line: the one of comma, semicolon and TAB that stands most
// often outside quotes there (comma when there is none), as a header row shows it.
[[nodiscard]] QChar CsvSeparator(QStringView text);

// The records of the text, separated as its first line says. Records end at CR LF, LF
// or CR outside quotes; a field that begins with a double quote runs to the next lone
// one, "" standing for one quote and line breaks kept; a quote inside an unquoted field
// is a character like any other. Records whose fields are all empty (a blank line, or
// the ";;;" a spreadsheet writes for an empty row) are left out. A quoted field that is
// never closed makes the text not CSV, naming the line it opens on.
[[nodiscard]] CsvTable ParseCsv(QStringView text);

// The records of a whole CSV file, read and then closed. Folders, devices, over-large
// files and files holding NUL bytes (no spreadsheet's text) are refused with a reason.
[[nodiscard]] CsvTable ReadCsvFile(const QString &path);

// One field written for a file: in double quotes, its quotes doubled, when it holds the
// separator, a quote, CR or LF; as it is otherwise.
[[nodiscard]] QString CsvField(const QString &field, QChar separator = u',');

// The rows as a comma-separated UTF-8 file: fields joined by commas, every row ended by
// CR LF; with byteOrderMark, the UTF-8 byte-order mark first.
[[nodiscard]] QByteArray CsvFileBytes(const QList<QStringList> &rows, bool byteOrderMark);
