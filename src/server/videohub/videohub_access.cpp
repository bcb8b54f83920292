/*
 * Reads the listen address and the allow list from text, giving either a value or a message that
 * quotes the refused part, and decides which client addresses a list admits. Matching goes through
 * PlainAddress(), so that IPv4 clients of a dual-stack socket meet IPv4 entries.
 */
#include "server/videohub/videohub_access.h"

#include <QStringList>

namespace {

std::optional<quint16> PortNumber(const QString &text)
{
    bool ok = false;
    const uint port = text.toUInt(&ok);
    // toUInt() takes a leading plus sign, so that is refused here; 65536 parses but must not reach
    // the cast, which would make it 0.
    if (!ok || port == 0 || port > 65535 || text.startsWith(u'+')) {
        return std::nullopt;
    }
    return static_cast<quint16>(port);
}

} // namespace

ListenAddressParse ParseListenAddress(const QString &text)
{
    ListenAddress listen;
    QString portText = text;
    // The last colon, as an IPv6 address has colons of its own; text without one is a port alone
    // and keeps the default address.
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon >= 0) {
        QString host = text.left(colon);
        portText = text.mid(colon + 1);
        const bool bracketed = host.startsWith(u'[') && host.endsWith(u']');
        if (bracketed) {
            host = host.mid(1, host.size() - 2);
        }
        const QHostAddress address(host);
        // Brackets and IPv6 must come together: a bare IPv6 address and an IPv4 address in
        // brackets are both refused.
        if (address.isNull() || bracketed != (address.protocol() == QAbstractSocket::IPv6Protocol)) {
            return {std::nullopt, QStringLiteral("%1: not an IPv4 address or an IPv6 address in brackets")
                                      .arg(text.left(colon))};
        }
        listen.address = address;
    }
    const std::optional<quint16> port = PortNumber(portText);
    if (!port) {
        return {std::nullopt, QStringLiteral("%1: not a port from 1 to 65535").arg(portText)};
    }
    listen.port = *port;
    return {listen, {}};
}

bool AllowList::admits(const QHostAddress &address) const
{
    if (subnets.isEmpty()) {
        return true;
    }
    const QHostAddress plain = PlainAddress(address);
    for (const auto &subnet : subnets) {
        // The address as it came is tried too, for entries written in the IPv4-mapped form, which
        // the plain address cannot match.
        if (plain.isInSubnet(subnet) || address.isInSubnet(subnet)) {
            return true;
        }
    }
    return false;
}

AllowListParse ParseAllowList(const QString &text)
{
    AllowList allow;
    for (const QString &entry : text.split(u',')) {
        const QString trimmed = entry.trimmed();
        QPair<QHostAddress, int> subnet;
        if (trimmed.contains(u'/')) {
            subnet = QHostAddress::parseSubnet(trimmed);
        } else if (const QHostAddress address(trimmed); !address.isNull()) {
            subnet = {address, address.protocol() == QAbstractSocket::IPv6Protocol ? 128 : 32};
        }
        // An empty entry refuses the whole list. Empty text splits into one such entry, so it
        // never becomes an empty list, which would admit everyone.
        if (subnet.first.isNull() || trimmed.isEmpty()) {
            return {std::nullopt, QStringLiteral("\"%1\": not an address or ADDRESS/PREFIX").arg(trimmed)};
        }
        allow.subnets.append(subnet);
    }
    return {allow, {}};
}

QHostAddress PlainAddress(const QHostAddress &address)
{
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    // toIPv4Address() also succeeds for an address that is IPv4 already; that one is returned
    // unchanged.
    if (mapped && address.protocol() == QAbstractSocket::IPv6Protocol) {
        return QHostAddress(ipv4);
    }
    return address;
}
