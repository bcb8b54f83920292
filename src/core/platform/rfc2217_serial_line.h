#pragma once

#include "core/platform/tcp_serial_line.h"
#include "core/platform/telnet.h"

// The tally line through a device server's RFC 2217 port: telnet with the COM-PORT-OPTION.
// The line is set to 9600 baud 8N1 without flow control once the server takes the option;
// nothing waits for the server's answers, and no modem line is asked for.
class Rfc2217SerialLine final : public TcpSerialLine
{
    Q_OBJECT

public:
    using TcpSerialLine::TcpSerialLine;

protected:
    QByteArray greeting() override;
    QByteArray takeIncoming(const QByteArray &received) override;
    QByteArray encodeOutgoing(const QByteArray &data) override;

private:
    TelnetSession m_session;
};
