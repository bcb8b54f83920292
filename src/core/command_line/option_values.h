#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

class QCommandLineParser;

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

// An option of a job: with a value named valueName ("FILE"), or a flag when that is null.
struct JobOptionName
{
    const char *name = nullptr;
    const char *valueName = nullptr;
};

// Reads a job's line into parser as every job reads it: "--opt VALUE", "--opt=VALUE" and
// "-opt VALUE" alike, the job's name at jobIndex left out so that "--" before an argument
// that starts with "-" works. Qt's text for an unknown option or a missing value; "" when
// the line was read.
[[nodiscard]] QString ReadJobOptions(QCommandLineParser &parser, QStringList arguments, qsizetype jobIndex,
                                     const QList<JobOptionName> &options);

// The first of names given with an empty value ("--log="), which would quietly stand for
// "not given"; "" when there is none.
[[nodiscard]] QString FirstEmptyValue(const QCommandLineParser &parser,
                                      std::initializer_list<const char *> names);

// argv as text, for ParseCommandLine before any application object exists.
[[nodiscard]] QStringList ArgumentList(int argc, char *argv[]);
