#pragma once

#include "core/platform/serial_line.h"

#include <QSerialPort>

// A serial device opened by its full path (/dev/ttyUSB0, a /dev/serial/by-id link, a pty):
// 9600 baud, 8 data bits, no parity, one stop bit, no flow control.
class LocalSerialLine final : public SerialLine
{
    Q_OBJECT

public:
    explicit LocalSerialLine(const QString &path, QObject *parent = nullptr);

    bool open(int connectMsecs) override;
    void close() override;
    [[nodiscard]] bool isOpen() const override;
    [[nodiscard]] QString reason() const override;
    qint64 bytesWaiting() override;
    QByteArray read(qint64 count) override;
    QByteArray peek(qint64 count) override;
    bool write(const QByteArray &data) override;
    Wait waitForData(int msecs) override;

private:
    // A wait that failed for another reason than its time running out: the device is gone.
    [[nodiscard]] bool waitFailed();
    [[nodiscard]] static bool isGone(QSerialPort::SerialPortError error);
    void noteGone();

    QSerialPort m_port;
    QString m_path;
    QString m_reason;
};
