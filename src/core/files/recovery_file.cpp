/*
 * Puts route records into a new file in the first folder that will take them, and turns the
 * reasons into text when no folder does. WriteRecoveryFile builds the file's bytes once, then
 * walks the folders in the order given and tries numbered names in each. A folder that fails
 * leaves one reason in the result and the walk goes on. RecoveryFailureText takes those reasons
 * together with the same records, so the routes can still be shown.
 */
#include "core/files/recovery_file.h"

#include "core/files/tally_records.h"
#include "core/platform/terminal_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

// Names tried in one folder before it counts as full of recovery files of this second.
constexpr int AttemptsPerFolder = 100;

// Writes bytes into a file that must not exist yet; "" when written and on disk, else why not.
QString WriteNewFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return file.errorString();
    }
    // flush hands QFile's own buffer to the system before fsync; the other way round, fsync could
    // finish while bytes still sat in the buffer.
    const bool written = file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
    if (!written) {
        // Read before close and remove, since both can reset the file's error.
        const QString reason = file.errorString();
        file.close();
        file.remove();
        return reason.isEmpty() ? QStringLiteral("the file could not be written to disk") : reason;
    }
    file.close();
    return {};
}

} // namespace

// Both paths are made absolute so that they compare as text; a data directory that is also the
// file's folder is listed once and not tried twice. Two empty arguments give an empty list.
QStringList RecoveryFolders(const QString &lastTallyFile, const QString &dataDir)
{
    QStringList folders;
    if (!lastTallyFile.isEmpty()) {
        folders.append(QFileInfo(lastTallyFile).absolutePath());
    }
    if (!dataDir.isEmpty()) {
        const QString data = QDir(dataDir).absolutePath();
        if (!folders.contains(data)) {
            folders.append(data);
        }
    }
    return folders;
}

QString RecoveryFileName(const QString &lastTallyFile, const QDateTime &when, int attempt)
{
    // Only the last suffix is dropped: "hall.main.vn6" gives "hall.main", and attempt 2 then ends
    // in "-2.vn6".
    const QString base = lastTallyFile.isEmpty() ? QStringLiteral("tally-matrix")
                                                 : QFileInfo(lastTallyFile).completeBaseName();
    const QString again = attempt > 1 ? QStringLiteral("-%1").arg(attempt) : QString();
    return base + QLatin1String("-recovered-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + again +
           QLatin1String(".vn6");
}

RecoveryWrite WriteRecoveryFile(const QStringList &folders, const QString &lastTallyFile,
                                const QStringList &records, const QDateTime &when)
{
    RecoveryWrite result;
    const QByteArray bytes = TallyFileBytes(records);
    for (const QString &folder : folders) {
        if (!QDir().mkpath(folder)) {
            result.failures.append(folder + QLatin1String(": the folder cannot be made"));
            continue;
        }
        QString reason;
        for (int attempt = 1; attempt <= AttemptsPerFolder; ++attempt) {
            const QString path = QDir(folder).filePath(RecoveryFileName(lastTallyFile, when, attempt));
            if (QFileInfo::exists(path)) {
                reason = QStringLiteral("every recovery file name of this second is taken");
                continue;
            }
            reason = WriteNewFile(path, bytes);
            if (reason.isEmpty()) {
                result.path = path;
                return result;
            }
            // Made by someone else between the look and the write: the next name.
            if (!QFileInfo::exists(path)) {
                // WriteNewFile has removed whatever it began, so no file at the path means the
                // folder itself refused the write, and 99 more names would hardly fare better.
                break;
            }
        }
        result.failures.append(folder + QLatin1String(": ") + reason);
    }
    return result;
}

QString RecoveryFailureText(const QStringList &failures, const QStringList &records)
{
    QStringList lines{QStringLiteral("the routes changed offline and not saved could not be written to a "
                                     "recovery file (") +
                      TerminalText(failures.isEmpty() ? QStringLiteral("no folder to write it in")
                                                      : failures.join(QLatin1String("; "))) +
                      QStringLiteral("); they follow, one route a line:")};
    for (const QString &record : records) {
        // Each record passes through TerminalText alone, before the join, so the line breaks
        // between records are added afterwards.
        lines.append(TerminalText(record));
    }
    return lines.join(u'\n');
}
