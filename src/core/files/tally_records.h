#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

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

// How strictly the records of a file are checked (core/routing/route_string.h): as a load sends
// them (RouteRecordFault), or, where nothing is sent, in their form (RouteStringFault).
enum class RecordCheck : uint8_t
{
    Sendable,
    Form,
};

// The first record (its line counted from 1) that fails the check, with the reason; line 0
// when every record passes.
struct FaultyRecord
{
    int line = 0;
    QString record;
    QString reason;
};
[[nodiscard]] FaultyRecord FirstFaultyRecord(const QByteArray &bytes, RecordCheck check);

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
// binary files, files with a record that fails the check (FirstFaultyRecord) and files
// without any route are refused with a reason rather than read.
[[nodiscard]] TallyFileContents ReadTallyFile(const QString &path, RecordCheck check = RecordCheck::Sendable);

// The records written as WriteWholeFile (core/files/safe_write.h) writes: whole or not at all,
// over a regular file only, which keeps its permissions.
[[nodiscard]] QString WriteTallyFile(const QString &path, const QStringList &records);
