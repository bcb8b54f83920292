#pragma once

// The built vorn6 run as a timer would run it (no display, nothing set in the
// environment), against a simulator of the test's own. A test that includes this names
// the program's path in VORN6_PATH.
#include "support/test_files.h"
#include "support/window_fixture.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

struct JobResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

// The built vorn6 with the test's Vorn6.ini, run with an empty environment but a runtime
// directory of its own, where the single-instance lock lives.
class JobProgram
{
public:
    explicit JobProgram(const QString &programDir)
        : m_config{QStringLiteral("--config"), QDir(programDir).filePath(QStringLiteral("Vorn6.ini"))}
    {
    }

    // A variable the program is run with, besides the runtime directory.
    void setVariable(const QString &name, const QString &value) { m_variables.insert(name, value); }

    [[nodiscard]] QProcessEnvironment environment() const
    {
        QProcessEnvironment env = m_variables;
        if (withRuntimeDir) {
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        }
        // The sanitizer build's settings (suppressions of Qt's own leaks) reach the program too.
        const QProcessEnvironment test = QProcessEnvironment::systemEnvironment();
        for (const QString &name : test.keys()) {
            if (name.endsWith(QLatin1String("SAN_OPTIONS"))) {
                env.insert(name, test.value(name));
            }
        }
        return env;
    }

    void start(QProcess &process, const QStringList &args) const
    {
        process.setProcessEnvironment(environment());
        if (asUser.isEmpty()) {
            process.start(QStringLiteral(VORN6_PATH), m_config + args);
        } else {
            process.start(QStringLiteral("setpriv"),
                          asUser + QStringList{QStringLiteral(VORN6_PATH)} + m_config + args);
        }
    }

    // Without XDG_RUNTIME_DIR, as cron runs it.
    bool withRuntimeDir = true;
    // setpriv's options to run the program as another user; empty: as this one.
    QStringList asUser;
    [[nodiscard]] QString runtimeDir() const { return m_runtime.path(); }

    [[nodiscard]] JobResult run(const QStringList &args) const
    {
        QProcess process;
        start(process, args);
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    // The window, with the same configuration, on the offscreen platform.
    void startWindow(QProcess &process) const
    {
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(VORN6_PATH), m_config);
    }

private:
    QStringList m_config;
    QTemporaryDir m_runtime;
    QProcessEnvironment m_variables;
};

// The simulator with a table file, a Vorn6.ini (the lines of section "VornSix" after its
// CommDevice line) that names it, and the program.
struct JobFixture
{
    JobFixture(const QStringList &iniKeys, const QByteArray &table, const QStringList &simArgs = {})
        : tablePath(tableDir.filePath(QStringLiteral("device.vn6"))),
          harness(iniKeys, tableArgs(table, simArgs)), program(harness.dir.path())
    {
    }

    QStringList tableArgs(const QByteArray &table, const QStringList &simArgs)
    {
        writeBytes(tablePath, table);
        return QStringList{QStringLiteral("--table"), tablePath} + simArgs;
    }

    [[nodiscard]] QString path(const QString &name) const { return harness.dir.filePath(name); }

    QTemporaryDir tableDir;
    QString tablePath;
    WindowFixture harness;
    JobProgram program;
};

// The lines a job sends to go online: the probe and the version query.
inline const QStringList OnlineLines{QStringLiteral("\\r\\n"),    QStringLiteral("\\r"),
                                     QStringLiteral("VER\\r\\n"), QStringLiteral("\\r\\n"),
                                     QStringLiteral("\\r\\n"),    QStringLiteral("VER\\r\\n"),
                                     QStringLiteral("\\r\\n"),    QStringLiteral("\\r\\n")};

// "Comp", then RawMap 1 to n + 1.
inline QStringList readingLines(int entries)
{
    QStringList lines{QStringLiteral("Comp\\r\\n")};
    for (int n = 1; n <= entries + 1; ++n) {
        lines.append(QStringLiteral("RawMap %1\\r\\n").arg(n));
    }
    return lines;
}
