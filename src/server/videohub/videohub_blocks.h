#pragma once

#include <QString>
#include <QStringList>

// A block a client sent, by its header.
struct ClientBlock
{
    enum class Kind
    {
        Ping,
        Routing,
        Locks,
        InputLabels,
        OutputLabels,
        Device,
        Preamble,
        Configuration,
        // A header this server does not serve, or a first line that is no header.
        Unknown,
    };
    Kind kind = Kind::Unknown;
    QString header;
    // The lines after the header; none for a request of the block itself.
    QStringList lines;

    friend bool operator==(const ClientBlock &, const ClientBlock &) = default;
};

// The header names of the blocks this server writes and answers.
inline constexpr char PreambleHeader[] = "PROTOCOL PREAMBLE:";
inline constexpr char DeviceHeader[] = "VIDEOHUB DEVICE:";
inline constexpr char InputLabelsHeader[] = "INPUT LABELS:";
inline constexpr char OutputLabelsHeader[] = "OUTPUT LABELS:";
inline constexpr char LocksHeader[] = "VIDEO OUTPUT LOCKS:";
inline constexpr char RoutingHeader[] = "VIDEO OUTPUT ROUTING:";
inline constexpr char ConfigurationHeader[] = "CONFIGURATION:";
inline constexpr char EndPreludeHeader[] = "END PRELUDE:";
inline constexpr char PingHeader[] = "PING:";

// One framed block (its lines, header first) by its header.
[[nodiscard]] ClientBlock ParseClientBlock(const QStringList &blockLines);
