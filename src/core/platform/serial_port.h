#pragma once

#include "core/platform/device_address.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class SerialLine;

// The one tally line to the main CPU, whatever carries it (a local device, raw TCP or
// RFC 2217, chosen by its address). A line that is closed, never opened or lost reads and
// writes nothing, and a wait on it sleeps to its end, so every command still ends by its
// time-out. A lost line is closed once and stays lost until it opens again.
class SerialPort final : public QObject
{
    Q_OBJECT

public:
    // How long opening a network line may wait for the connection.
    static constexpr int ConnectTimeoutMs = 3000;

    explicit SerialPort(QObject *parent = nullptr);
    ~SerialPort() override;

    // Port n is /dev/ttyS{n-1} unless an address has been set.
    void setPortNumber(uint8_t number);
    void setAddress(const std::optional<DeviceAddress> &address);
    [[nodiscard]] DeviceAddress address() const;

    // Blocks until the line is usable (a network line: connected, or given up after
    // ConnectTimeoutMs); false with failureReason().
    bool open();
    // The line was lost: opens it again once, without waiting (a missing path or a refused
    // connection fails at once; a connection still being made finishes in the next wait).
    void reopenLost();
    void close();
    [[nodiscard]] bool isOpen() const;
    // Closed because the device or the connection went away, and not opened since.
    [[nodiscard]] bool isLost() const { return m_lost; }
    // Why the last open failed or the line was lost, and what the user can do, in one
    // line; "" after a good open.
    [[nodiscard]] QString failureReason() const;

    // Counts what the system holds for the line as well, also when no event has run
    // since it arrived (a blocking pause leaves it unread by the adapter).
    [[nodiscard]] qint64 bytesWaiting();
    QByteArray read(qint64 count);
    [[nodiscard]] QByteArray peek(qint64 count);
    void write(const QByteArray &data);

    // Blocks until bytes are waiting or msecs have passed; runs no user-interface event.
    void waitForData(int msecs);

signals:
    // Bytes have arrived. Emitted inside waitForData too: nothing connected may read.
    void received();
    // The line was found lost while no command waited on it (isLost() is true now).
    void lostWhileIdle();

private:
    // A loss the line reported from the event loop, for the line opened as generation.
    void noteLineLost(quint64 generation);

    bool openLine(int connectMsecs);
    void markLost();

    std::unique_ptr<SerialLine> m_line;
    uint8_t m_number = 1;
    std::optional<DeviceAddress> m_address;
    QString m_failureReason;
    bool m_lost = false;
    // Counts opens and closes: a loss reported by a line closed since is not this line's.
    quint64 m_generation = 0;
};
