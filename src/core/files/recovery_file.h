#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Routes changed offline and not saved when the program is ended by a signal (a kill, a
// logout) go into a recovery file: a tally matrix file as Save writes it, so that it can
// be loaded back.

// Where a recovery file is written, in order of preference: the folder of the last tally
// matrix file used, then the user's data directory. Either is left out when unknown ("").
[[nodiscard]] QStringList RecoveryFolders(const QString &lastTallyFile, const QString &dataDir);

// "<last file's name>-recovered-<yyyyMMdd-HHmmss>.vn6", "tally-matrix-..." without a last
// file; from the second attempt on "-2", "-3" ... before ".vn6".
[[nodiscard]] QString RecoveryFileName(const QString &lastTallyFile, const QDateTime &when, int attempt);

struct RecoveryWrite
{
    QString path;         // the file written; "" when no folder took one
    QStringList failures; // why each folder tried did not, "folder: reason"
};

// Writes the records into a new file of the first folder that takes one whole, never over
// a file that exists; a file left unfinished by a failed write is removed again.
[[nodiscard]] RecoveryWrite WriteRecoveryFile(const QStringList &folders, const QString &lastTallyFile,
                                              const QStringList &records, const QDateTime &when);

// For stderr when no recovery file could be written: why, then the records themselves, one
// a line, made safe for a terminal, so that they can still be copied into a file.
[[nodiscard]] QString RecoveryFailureText(const QStringList &failures, const QStringList &records);
