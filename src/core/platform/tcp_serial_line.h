#pragma once

#include "core/platform/serial_line.h"

#include <QTcpSocket>

// The tally line through a device server's raw TCP port: the bytes of the line, nothing
// else. The connection is made when the line opens; a connection that drops is a lost line.
class TcpSerialLine : public SerialLine
{
    Q_OBJECT

public:
    TcpSerialLine(QString host, quint16 port, QObject *parent = nullptr);

    bool open(int connectMsecs) override;
    void close() override;
    [[nodiscard]] bool isOpen() const override;
    [[nodiscard]] QString reason() const override;
    qint64 bytesWaiting() override;
    QByteArray read(qint64 count) override;
    QByteArray peek(qint64 count) override;
    bool write(const QByteArray &data) override;
    Wait waitForData(int msecs) override;

protected:
    // What goes out first on a new connection; nothing on a raw port.
    [[nodiscard]] virtual QByteArray greeting();
    // The line's bytes in what the server sent; on a raw port all of it.
    [[nodiscard]] virtual QByteArray takeIncoming(const QByteArray &received);
    // What the server is sent for the line's bytes; on a raw port the bytes themselves.
    [[nodiscard]] virtual QByteArray encodeOutgoing(const QByteArray &data);
    // Sends bytes that are no line data (telnet replies) at once.
    void sendRaw(const QByteArray &bytes);
    [[nodiscard]] QString addressText() const;

private:
    [[nodiscard]] bool connected() const;
    // Moves what the socket holds through takeIncoming into the line's buffer.
    void drainSocket();
    // The reason of a connection that did not come or went away.
    void noteSocketFailure();

    QTcpSocket m_socket;
    QString m_host;
    quint16 m_port;
    QByteArray m_incoming;
    QString m_reason;
};
