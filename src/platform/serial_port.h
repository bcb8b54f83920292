#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <cstdint>

// The one serial line to the main CPU (9600 baud, 8 data bits, no parity, one stop bit,
// no flow control), opened by full path. A port that is closed, never opened or lost
// reads and writes nothing, and a wait on it sleeps to its end, so every command still
// ends by its time-out.
class SerialPort final : public QObject
{
    Q_OBJECT

public:
    enum class Wait
    {
        DataArrived,
        TimedOut,
        Lost
    };

    explicit SerialPort(QObject *parent = nullptr);
    ~SerialPort() override;

    // Port n is /dev/ttyS{n-1} unless a device path has been set.
    void setPortNumber(uint8_t number);
    void setDevicePath(const QString &path);
    [[nodiscard]] QString devicePath() const;

    bool open();
    void close();
    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] QString errorString() const;
    // Why the last open failed and what the user can do, in one line; "" after a good open.
    [[nodiscard]] QString failureReason() const;

    // Counts what the system holds for the port as well, also when no event has run
    // since it arrived (a blocking pause leaves it unread by the adapter).
    [[nodiscard]] qint64 bytesWaiting();
    QByteArray read(qint64 count);
    [[nodiscard]] QByteArray peek(qint64 count);
    void write(const QByteArray &data);

    // Blocks until bytes are waiting or msecs have passed; runs no user-interface event.
    Wait waitForData(int msecs);

signals:
    // Bytes have arrived. Emitted inside waitForData too: nothing connected may read.
    void received();

private:
    void markLost();

    QSerialPort m_port;
    uint8_t m_number = 1;
    QString m_path;
    QString m_lastError;
    QString m_failureReason;
};
