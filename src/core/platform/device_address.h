#pragma once

#include <QString>

#include <optional>

// Where the tally line is: a local serial device path, a raw TCP port of a device server
// ("tcp://HOST:PORT") or its RFC 2217 telnet port ("rfc2217://HOST:PORT").
struct DeviceAddress
{
    enum class Kind
    {
        Path,
        RawTcp,
        Rfc2217
    };

    Kind kind = Kind::Path;
    // Path: the absolute device path.
    QString path;
    // Network kinds: a host name, an IPv4 or an IPv6 address (without brackets).
    QString host;
    quint16 port = 0;

    [[nodiscard]] static DeviceAddress localPath(const QString &devicePath);
    [[nodiscard]] bool isNetwork() const { return kind != Kind::Path; }
    // The address as the operator writes it: the path, or scheme://host:port with an
    // IPv6 host in brackets.
    [[nodiscard]] QString text() const;
    bool operator==(const DeviceAddress &) const = default;
};

struct DeviceAddressParse
{
    std::optional<DeviceAddress> address;
    // Why the text is no address, when there is none.
    QString problem;
};

// text: a device path (a relative one is taken from baseDir), tcp://HOST:PORT or
// rfc2217://HOST:PORT; HOST a name, an IPv4 address or an IPv6 address in brackets,
// PORT 1 to 65535. The scheme is read in any case. Nothing here looks at the system.
[[nodiscard]] DeviceAddressParse ParseDeviceAddress(const QString &text, const QString &baseDir);
