#pragma once

#include <QString>
#include <QStringList>

// The option values that the window's, the jobs' and the server's command lines share.

// The exit status of a usage error, as the shell's own tools use it.
constexpr int UsageErrorExitCode = 2;

// A file named on the command line as an absolute path; "" stays "".
[[nodiscard]] QString AbsoluteArgumentPath(const QString &path);

// Why --device's value is no device address (a path, tcp://HOST:PORT or
// rfc2217://HOST:PORT), as a usage error; "" when it is one or is "".
[[nodiscard]] QString DeviceOptionError(const QString &device);

// --device's value as it is opened: a path made absolute, a network address as it is.
[[nodiscard]] QString DeviceArgument(const QString &device);

// The value of --log-max-size: bytes, or with K, M or G; why it is no size, as a usage error,
// or "" with size set.
[[nodiscard]] QString LogMaxSizeError(const QString &value, qint64 &size);

// argv as text, for ParseCommandLine before any application object exists.
[[nodiscard]] QStringList ArgumentList(int argc, char *argv[]);
