#include "core/link/device_link.h"

#include "core/link/answer_line.h"
#include "core/platform/clock.h"
#include "core/platform/serial_port.h"

#include <QDeadlineTimer>

DeviceLink::DeviceLink(SerialPort &port, Clock &clock, int answerTimeoutMs, QObject *parent)
    : QObject(parent), m_port(port), m_clock(clock), m_answerTimeoutMs(answerTimeoutMs)
{
}

const Exchange &DeviceLink::exchange(const QString &command)
{
    emit exchangeStarted();
    m_last = Exchange();
    const QByteArray late = m_port.read(m_port.bytesWaiting());
    if (!late.isEmpty() && m_trafficLog.isActive()) {
        writeLog(TrafficLogLateEntry(m_clock.now(), QString::fromLatin1(late)));
    }
    // A line lost earlier (adapter unplugged, connection dropped) is tried once more, so
    // that the command after a replug or a device server's restart gets through.
    m_port.reopenLost();
    m_last.sent = m_port.isOpen();
    // One byte per character on the line.
    const QString line = command + QLatin1String("\r\n");
    // The time of day costs a look at the zone file: only a traffic log needs it.
    const QDateTime sentAt = m_trafficLog.isActive() ? m_clock.now() : QDateTime();
    m_port.write(line.toLatin1());
    collectAnswer();
    m_last.line = GetResponse(m_last.raw);
    m_last.answered = !m_last.raw.isEmpty();
    if (m_trafficLog.isActive()) {
        writeLog(TrafficLogEntry(sentAt, line, m_clock.now(), m_last.raw, m_last.complete));
    }
    const Exchange ended = m_last;
    emit exchangeEnded(ended);
    // A reaction may have made exchanges of its own (ending a test once the line answers
    // again): the caller reads its own command's answer.
    m_last = ended;
    return m_last;
}

// Up to and including the first "." within one deadline; no busy loop, no event run.
void DeviceLink::collectAnswer()
{
    const QDeadlineTimer deadline(m_answerTimeoutMs, Qt::PreciseTimer);
    for (;;) {
        const qint64 waiting = m_port.bytesWaiting();
        if (waiting > 0) {
            const QByteArray chunk = m_port.peek(waiting);
            const qsizetype dot = chunk.indexOf('.');
            const qsizetype take = dot < 0 ? chunk.size() : dot + 1;
            m_last.raw += QString::fromLatin1(m_port.read(take));
            if (dot >= 0) {
                m_last.complete = true;
                return;
            }
            // A device that never stops sending still ends at the deadline.
            if (deadline.hasExpired()) {
                return;
            }
            continue;
        }
        if (deadline.hasExpired()) {
            return;
        }
        m_port.waitForData(int(deadline.remainingTime()));
    }
}

void DeviceLink::writeLog(const QString &entry)
{
    const QString file = m_trafficLog.path();
    const QString reason = m_trafficLog.write(entry);
    if (!reason.isEmpty()) {
        emit trafficLogChanged();
        emit trafficLogFailed(file, reason);
    }
}

QString DeviceLink::startTrafficLog(const QString &path, qint64 maxSize)
{
    QString reason = m_trafficLog.start(path, maxSize);
    emit trafficLogChanged();
    return reason;
}

void DeviceLink::stopTrafficLog()
{
    m_trafficLog.stop();
    emit trafficLogChanged();
}
