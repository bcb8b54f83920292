#include "core/files/safe_write.h"

#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// What an existing target that is neither a regular file nor a folder is.
QString kindOf(mode_t mode)
{
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return QStringLiteral("a device");
    }
    if (S_ISFIFO(mode)) {
        return QStringLiteral("a FIFO");
    }
    if (S_ISSOCK(mode)) {
        return QStringLiteral("a socket");
    }
    return QStringLiteral("not a regular file");
}

} // namespace

QString FileWriteRefusal(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat target = {};
    if (::stat(name.constData(), &target) != 0) {
        if (errno != ENOENT) {
            return qt_error_string(errno);
        }
        const QFileInfo folder(QFileInfo(path).absolutePath());
        return folder.isDir() ? QString() : QStringLiteral("its folder does not exist");
    }
    if (S_ISDIR(target.st_mode)) {
        return QStringLiteral("a folder of that name is in the way");
    }
    if (!S_ISREG(target.st_mode)) {
        return QStringLiteral("it is %1, not a regular file").arg(kindOf(target.st_mode));
    }
    // Root may write any file; a file that nobody may write was made read-only on purpose.
    const bool writable = ::geteuid() == 0 ? (target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0
                                           : ::access(name.constData(), W_OK) == 0;
    if (!writable) {
        return QStringLiteral("it is read-only (no write permission)");
    }
    return {};
}

QString WriteWholeFile(const QString &path, const QByteArray &bytes)
{
    QString refusal = FileWriteRefusal(path);
    if (!refusal.isEmpty()) {
        return refusal;
    }
    struct stat before = {};
    const bool replacing = ::stat(QFile::encodeName(path).constData(), &before) == 0;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    if (file.write(bytes) != bytes.size()) {
        QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (replacing) {
        // The new file takes the place of the old one with its rights: a file shared with a
        // group stays shared, and one root writes for another user stays that user's.
        // The owner first: a change of owner drops the set-ID bits that the mode then restores.
        const bool kept = (::geteuid() != 0 || ::fchown(file.handle(), before.st_uid, before.st_gid) == 0) &&
                          ::fchmod(file.handle(), before.st_mode & 07777) == 0;
        if (!kept) {
            const QString reason = qt_error_string(errno);
            file.cancelWriting();
            return QStringLiteral("its permissions could not be kept: %1").arg(reason);
        }
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return {};
}
