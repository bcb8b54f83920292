#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A free TCP port of 127.0.0.1 at the time of asking, for a server the test starts.
[[nodiscard]] quint16 FreePort();

// The built "vorn6 serve" with a Vorn6.ini of the test's own (its section's lines given,
// CommDevice the test's simulator), a runtime directory of its own for the single-instance
// lock, and every line it writes on stderr kept. A test that uses it names the program's path
// in VORN6_PATH.
class ServeProcess
{
public:
    ServeProcess(const QString &device, const QStringList &iniLines);
    ~ServeProcess();
    ServeProcess(const ServeProcess &) = delete;
    ServeProcess &operator=(const ServeProcess &) = delete;

    // Starts it with the Videohub face on a free port and these options besides.
    void start(const QStringList &options = {});
    [[nodiscard]] quint16 videohubPort() const { return m_videohubPort; }
    [[nodiscard]] QString configPath() const;
    [[nodiscard]] QString runtimeDir() const { return m_runtime.path(); }
    [[nodiscard]] QProcessEnvironment environment() const;

    // The first line from index `from` on that matches, waiting for it; "" when none comes.
    [[nodiscard]] QString waitForLine(const QRegularExpression &pattern, int msecs = 10000,
                                      qsizetype from = 0);
    [[nodiscard]] QStringList lines();
    [[nodiscard]] QProcess &process() { return m_process; }
    // SIGTERM, and the exit status once it has ended (-1 when it did not end in time).
    int terminate(int msecs = 10000);

private:
    void collect();

    QTemporaryDir m_dir;
    QTemporaryDir m_runtime;
    QProcess m_process;
    quint16 m_videohubPort = 0;
    QByteArray m_partial;
    QStringList m_lines;
};
