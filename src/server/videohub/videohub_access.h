#pragma once

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

inline constexpr quint16 DefaultVideohubPort = 9990;

// Where the server listens: an address (loopback unless one is named) and a port.
struct ListenAddress
{
    QHostAddress address{QHostAddress::LocalHost};
    quint16 port = DefaultVideohubPort;
};

struct ListenAddressParse
{
    std::optional<ListenAddress> listen;
    // Why the text is no address, when there is none.
    QString problem;
};

// "[ADDRESS:]PORT": PORT 1 to 65535; ADDRESS an IPv4 address or an IPv6 address in
// brackets, 127.0.0.1 when left out. Names are not looked up.
[[nodiscard]] ListenAddressParse ParseListenAddress(const QString &text);

// The client addresses admitted; an empty list admits every address.
struct AllowList
{
    QList<QPair<QHostAddress, int>> subnets;

    [[nodiscard]] bool admits(const QHostAddress &address) const;
};

struct AllowListParse
{
    std::optional<AllowList> allow;
    QString problem;
};

// "CIDR[,CIDR...]": each an IPv4 or IPv6 address with an optional prefix length
// ("10.0.0.0/8", "192.168.1.7", "fd00::/8"); an address alone is that one address.
[[nodiscard]] AllowListParse ParseAllowList(const QString &text);

// An IPv4 address as itself also when it came as an IPv4-mapped IPv6 address.
[[nodiscard]] QHostAddress PlainAddress(const QHostAddress &address);
