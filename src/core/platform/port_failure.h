#pragma once

#include <QList>
#include <QSerialPort>
#include <QString>

// A program that holds a device open.
struct PortHolder
{
    qint64 pid = 0;
    QString program;
};

// Why the serial device at path did not open, and what a Linux user can do about it, in
// one line: the device missing, no permission (with its group), or held by another
// program (named when its lock file or /proc shows it). error and errorText: what the open
// reported; the text stands in the line for any other failure.
[[nodiscard]] QString PortFailureReason(const QString &path, QSerialPort::SerialPortError error,
                                        const QString &errorText);

// What stands at the path of the lock that opening the device takes when it is not a
// lock file: a symbolic link, a directory, a pipe (whose reading would hang the open) or
// a device, with its owner; "" when the open may go ahead.
[[nodiscard]] QString LockPathProblem(const QString &path);

// Who holds the device: the owner named in its serial lock file, else every process with
// the device among its open files (of those this user may look at), in process order.
[[nodiscard]] QList<PortHolder> FindPortHolders(const QString &path);
