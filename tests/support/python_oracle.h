#pragma once

// Python's csv module as the oracle of the CSV files: it shares no code with the program.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

using CsvRows = QList<QStringList>;

// Runs a Python script with the bytes on its standard input; its standard output, or a
// text in angle brackets saying why there is none.
inline QByteArray runPython(const QString &script, const QByteArray &input)
{
    QProcess process;
    process.start(QStringLiteral("python3"), {QStringLiteral("-c"), script});
    if (!process.waitForStarted()) {
        return "<python3 did not start>";
    }
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        return "<python3 failed: " + process.readAllStandardError() + ">";
    }
    return process.readAllStandardOutput();
}

inline CsvRows rowsOfJson(const QByteArray &json)
{
    CsvRows rows;
    for (const QJsonValue row : QJsonDocument::fromJson(json).array()) {
        QStringList fields;
        for (const QJsonValue field : row.toArray()) {
            fields.append(field.toString());
        }
        rows.append(fields);
    }
    return rows;
}

inline QByteArray jsonOfRows(const CsvRows &rows)
{
    QJsonArray array;
    for (const QStringList &row : rows) {
        array.append(QJsonArray::fromStringList(row));
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// The rows of a CSV file's bytes as Python's csv module reads them (UTF-8, a byte-order
// mark dropped, the separator given).
inline CsvRows pythonReadsCsv(const QByteArray &bytes, const QString &separator = QStringLiteral(","))
{
    return rowsOfJson(
        runPython(QStringLiteral("import csv, io, json, sys\n"
                                 "text = sys.stdin.buffer.read().decode('utf-8-sig')\n"
                                 "rows = csv.reader(io.StringIO(text, newline=''), delimiter='%1')\n"
                                 "print(json.dumps(list(rows)))\n")
                      .arg(separator),
                  bytes));
}

// The bytes Python's csv module writes for the rows with the writer's options given
// ("delimiter=';', lineterminator='\\n'"), encoded as named ("utf-8-sig" writes a
// byte-order mark).
inline QByteArray pythonWritesCsv(const CsvRows &rows, const QString &options, const QString &encoding)
{
    return runPython(QStringLiteral("import csv, io, json, sys\n"
                                    "out = io.StringIO(newline='')\n"
                                    "csv.writer(out, %1).writerows(json.load(sys.stdin))\n"
                                    "sys.stdout.buffer.write(out.getvalue().encode('%2'))\n")
                         .arg(options, encoding),
                     jsonOfRows(rows));
}
