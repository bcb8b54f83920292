#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A tally matrix file: plain 8-bit text, one route string per record, every record
// followed by CR LF, no header.

// The filter of the save and open dialogs: the description, "|", the pattern.
inline const QString TallyFileFilter = QStringLiteral("Vorn Six Tally(*.vn6)|*.vn6");

// The records of a file's bytes. Lines end with LF or CR LF; leading blanks of a record
// are skipped, a comma ends a record (the rest of the line is the next one), a record in
// double quotes is read without them. Empty records, blank lines among them, are skipped:
// they name no route.
[[nodiscard]] QStringList TallyRecords(const QByteArray &bytes);

// The bytes of a file holding the records in order: each one, unchanged, then CR LF.
[[nodiscard]] QByteArray TallyFileBytes(const QStringList &records);

// True for a record in the form Save writes: it begins with "[" and its first field, the
// output unit, is a whole number above 0 (blanks around it allowed, as in a hand edit).
[[nodiscard]] bool IsSavedRouteForm(const QString &record);

// The first line (counted from 1) holding a record that is not in the form Save writes;
// number 0 when every record is.
struct ForeignLine
{
    int number = 0;
    QString text;
};
[[nodiscard]] ForeignLine FirstForeignLine(const QByteArray &bytes);

// True when the bytes hold control characters that no text file has (NUL and the like).
[[nodiscard]] bool HoldsBinaryData(const QByteArray &bytes);

// A load takes the first 1000 records of a file: RawMaps holds them in slots 0..999.
constexpr qsizetype MaxLoadRecords = 1000;

struct TallyFileContents
{
    QStringList records;
    QString error; // why the file could not be read; empty when it was
};

// Reads a whole tally matrix file, then closes it. Folders, devices, over-large files,
// binary files, files with a record that is not a route string and files without any
// route are refused with a reason rather than read.
[[nodiscard]] TallyFileContents ReadTallyFile(const QString &path);

// The records written as WriteWholeFile (files/safe_write.h) writes: whole or not at all,
// over a regular file only, which keeps its permissions.
[[nodiscard]] QString WriteTallyFile(const QString &path, const QStringList &records);
