#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The blocks the server writes, as a real device writes them: LF line ends only, every
// block ended by an empty line, text in UTF-8.

inline constexpr char VideohubModelName[] = "Vorn Six Tally Router";
inline constexpr char VideohubProtocolVersion[] = "2.8";

struct DeviceFacts
{
    bool present = false;
    QString friendlyName;
    QString uniqueId;
    int videoInputs = 0;
    int videoOutputs = 0;
};

// One line of a routing block, in the protocol's port numbers (from 0).
struct RoutingLine
{
    int output = 0;
    int input = 0;

    friend bool operator==(const RoutingLine &, const RoutingLine &) = default;
};

// One line of a locks block as one client sees it: 'O' its own, 'L' another's, 'U' none.
struct LockLine
{
    int output = 0;
    char state = 'U';

    friend bool operator==(const LockLine &, const LockLine &) = default;
};

[[nodiscard]] QByteArray AckText();
[[nodiscard]] QByteArray NakText();
[[nodiscard]] QByteArray PreambleBlock();
[[nodiscard]] QByteArray DeviceBlock(const DeviceFacts &device);
// Label i goes to port i; control characters become blanks, as the lists show names.
[[nodiscard]] QByteArray LabelsBlock(const char *header, const QStringList &labels);
[[nodiscard]] QByteArray LocksBlock(const QList<LockLine> &locks);
[[nodiscard]] QByteArray RoutingBlock(const QList<RoutingLine> &routes);
[[nodiscard]] QByteArray ConfigurationBlock();
[[nodiscard]] QByteArray EndPreludeBlock();

struct Prelude
{
    DeviceFacts device;
    QStringList inputLabels;
    QStringList outputLabels;
    QList<LockLine> locks;
    QList<RoutingLine> routes;
};

// Everything a client is sent on connecting, in a real device's order.
[[nodiscard]] QByteArray PreludeText(const Prelude &prelude);

// Twelve upper-case hex digits that stay the same for the same identity (host and system name).
[[nodiscard]] QString VideohubUniqueId(const QByteArray &identity);

// A client's text as it goes into a one-line log entry: quoted, control characters as
// blanks, cut to a readable length.
[[nodiscard]] QString LoggedText(const QString &clientText);
