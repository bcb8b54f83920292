#pragma once

#include <QByteArray>
#include <QString>

// Why a file cannot be written at path, or "" when it can: an existing target must be a
// regular file ("it is a FIFO, not a regular file") that the user may write, also when
// the user is root ("it is read-only"), in a folder that exists.
[[nodiscard]] QString FileWriteRefusal(const QString &path);

// Writes the bytes whole or not at all: refused as FileWriteRefusal says, else into a
// temporary file in the same folder, flushed to disk, then renamed over the target. A file
// it replaces keeps its permission bits, and its owner and group when run as root. Returns
// why it failed, or "" when written; on failure an existing file keeps every byte.
[[nodiscard]] QString WriteWholeFile(const QString &path, const QByteArray &bytes);
