#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>

// A file's bytes as they are on disk, or "<unreadable>".
inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Every name in a folder, hidden ones and FIFOs and devices included, in byte order.
inline QStringList folderEntries(const QString &path)
{
    QStringList names =
        QDir(path).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden);
    names.sort(Qt::CaseSensitive);
    return names;
}

// Makes a target of a kind at path: "fifo", "device" (a character device node like
// /dev/full), "folder", or a regular file holding bytes with the mode written in octal
// ("0640"). Returns why it could not be made on this machine, "" when made.
inline QString makeTarget(const QString &kind, const QString &path, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("fifo")) {
        return ::mkfifo(name.constData(), 0644) == 0 ? QString() : qt_error_string(errno);
    }
    if (kind == QLatin1String("device")) {
        return ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 7)) == 0
                   ? QString()
                   : QStringLiteral("this machine does not let the test make a device node: ") +
                         qt_error_string(errno);
    }
    if (kind == QLatin1String("folder")) {
        return QDir().mkpath(path) ? QString() : QStringLiteral("the folder could not be made");
    }
    bool octal = false;
    const uint mode = kind.toUInt(&octal, 8);
    if (!octal || !writeBytes(path, bytes) || ::chmod(name.constData(), mode) != 0) {
        return QStringLiteral("the file could not be made");
    }
    return {};
}
