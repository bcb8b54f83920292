#include "core/platform/rfc2217_serial_line.h"

#include <QDebug>

QByteArray Rfc2217SerialLine::greeting()
{
    m_session = TelnetSession();
    return TelnetGreeting(m_session);
}

QByteArray Rfc2217SerialLine::takeIncoming(const QByteArray &received)
{
    const TelnetInput input = TelnetReceive(m_session, received);
    sendRaw(input.reply);
    // A server whose port runs at another rate is still used: the device may be set to
    // it as well. Whoever started the program is told once per answer.
    for (const ComPortAnswer &answer : input.answers) {
        if (const QString notice = ComPortNotice(answer); !notice.isEmpty()) {
            qWarning().noquote() << QStringLiteral("rfc2217://%1: %2").arg(addressText(), notice);
        }
    }
    return input.data;
}

QByteArray Rfc2217SerialLine::encodeOutgoing(const QByteArray &data)
{
    return TelnetSend(m_session, data);
}
