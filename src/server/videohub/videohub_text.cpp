/*
 * Writes the protocol's blocks as bytes and prepares text for the log. The functions keep no
 * state: each block builder gathers its lines and lets Block() add the header and the closing
 * empty line, and PreludeText strings the blocks together.
 */
#include "server/videohub/videohub_text.h"

#include "core/common/shown_name.h"
#include "server/videohub/videohub_blocks.h"

#include <QCryptographicHash>

namespace {

// Each line must bring its own line feed; the one added here makes the empty line that ends the
// block, even when there are no lines.
QByteArray Block(const char *header, const QByteArray &lines)
{
    return QByteArray(header) + '\n' + lines + '\n';
}

// ShownName blanks control characters, so a line feed in a name cannot split the line or end the
// block early.
QByteArray Line(const QString &text)
{
    return ShownName(text).toUtf8() + '\n';
}

} // namespace

QByteArray AckText()
{
    return QByteArrayLiteral("ACK\n\n");
}

QByteArray NakText()
{
    return QByteArrayLiteral("NAK\n\n");
}

QByteArray PreambleBlock()
{
    return Block(PreambleHeader, QByteArray("Version: ") + VideohubProtocolVersion + '\n');
}

QByteArray DeviceBlock(const DeviceFacts &device)
{
    QByteArray lines;
    lines += QByteArray("Device present: ") + (device.present ? "true" : "false") + '\n';
    lines += QByteArray("Model name: ") + VideohubModelName + '\n';
    lines += Line(QStringLiteral("Friendly name: ") + device.friendlyName);
    lines += Line(QStringLiteral("Unique ID: ") + device.uniqueId);
    lines += "Video inputs: " + QByteArray::number(device.videoInputs) + '\n';
    lines += "Video processing units: 0\n";
    lines += "Video outputs: " + QByteArray::number(device.videoOutputs) + '\n';
    lines += "Video monitoring outputs: 0\n";
    lines += "Serial ports: 0\n";
    return Block(DeviceHeader, lines);
}

QByteArray LabelsBlock(const char *header, const QStringList &labels)
{
    QByteArray lines;
    for (qsizetype port = 0; port < labels.size(); ++port) {
        // The position is the port: labels "CAM 1", "CAM 2" become "0 CAM 1" and "1 CAM 2".
        lines += QByteArray::number(port) + ' ' + Line(labels.at(port));
    }
    return Block(header, lines);
}

QByteArray LocksBlock(const QList<LockLine> &locks)
{
    QByteArray lines;
    for (const LockLine &lock : locks) {
        lines += QByteArray::number(lock.output) + ' ' + lock.state + '\n';
    }
    return Block(LocksHeader, lines);
}

QByteArray RoutingBlock(const QList<RoutingLine> &routes)
{
    QByteArray lines;
    for (const RoutingLine &route : routes) {
        lines += QByteArray::number(route.output) + ' ' + QByteArray::number(route.input) + '\n';
    }
    return Block(RoutingHeader, lines);
}

QByteArray ConfigurationBlock()
{
    return Block(ConfigurationHeader, "Take Mode: false\n");
}

QByteArray EndPreludeBlock()
{
    return Block(EndPreludeHeader, {});
}

QByteArray PreludeText(const Prelude &prelude)
{
    // The end block goes last, since it marks the initial state as complete.
    return PreambleBlock() + DeviceBlock(prelude.device) +
           LabelsBlock(InputLabelsHeader, prelude.inputLabels) +
           LabelsBlock(OutputLabelsHeader, prelude.outputLabels) + LocksBlock(prelude.locks) +
           RoutingBlock(prelude.routes) + ConfigurationBlock() + EndPreludeBlock();
}

QString VideohubUniqueId(const QByteArray &identity)
{
    const QByteArray digest = QCryptographicHash::hash(identity, QCryptographicHash::Sha256);
    // Six of the digest's 32 bytes give the twelve hex digits.
    return QString::fromLatin1(digest.left(6).toHex().toUpper());
}

QString LoggedText(const QString &clientText)
{
    constexpr qsizetype Longest = 80;
    QString shown = ShownName(clientText);
    // Text of 80 characters stays whole; 81 are cut to 80 plus three dots, 85 with the quotes.
    if (shown.size() > Longest) {
        shown = shown.left(Longest) + QStringLiteral("...");
    }
    return u'"' + shown + u'"';
}
