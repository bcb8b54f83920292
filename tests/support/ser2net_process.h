#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Debian's ser2net in front of one device path, listening on a free TCP port of 127.0.0.1
// only, with a configuration written into a directory of its own; stopped with the object.
// Started again after kill(), it listens on the same port.
class Ser2netProcess
{
public:
    enum class Mode
    {
        Raw,
        Rfc2217
    };

    // How ser2net passes the device's bytes on. Its defaults hold them for two character
    // times after the last one (chardelay) and coalesce small writes (Nagle): each answer
    // comes a few milliseconds late. LowLatency, as the README's configuration: nodelay on
    // the accepter and chardelay off, each byte goes out as it comes.
    enum class Tuning
    {
        Defaults,
        LowLatency
    };

    // devicePath: the simulator's pty (a link is followed: ser2net wants the real path).
    Ser2netProcess(const QString &devicePath, Mode mode, Tuning tuning = Tuning::LowLatency);
    ~Ser2netProcess();
    Ser2netProcess(const Ser2netProcess &) = delete;
    Ser2netProcess &operator=(const Ser2netProcess &) = delete;

    // Starts it and waits until it listens; false with the reason in error().
    bool start();
    // Ends it at once, as a device server that crashes or loses power: its clients'
    // connections drop and its port refuses until it starts again.
    void kill();
    [[nodiscard]] qint64 processId() const { return m_process.processId(); }

    // "tcp://127.0.0.1:PORT" or "rfc2217://127.0.0.1:PORT".
    [[nodiscard]] QString address() const;
    // Why start() failed, with what ser2net said.
    [[nodiscard]] QString error() const { return m_error; }

private:
    bool writeConfig() const;
    [[nodiscard]] bool listening() const;
    void stop();

    QTemporaryDir m_dir;
    QString m_devicePath;
    Mode m_mode;
    Tuning m_tuning;
    quint16 m_port = 0;
    QProcess m_process;
    QString m_error;
};
