#pragma once

#include "core/link/traffic_log.h"

#include <QObject>
#include <QString>

class Clock;
class SerialPort;

// What one exchange with the device gave: every character received for the command up to
// and including the first "." (raw), its answer line, whether anything arrived at all and
// whether the answer ended in its "." before the deadline.
struct Exchange
{
    QString raw;
    QString line;
    bool answered = false;
    bool complete = false;
    // The command went out: the line was there to write it to.
    bool sent = false;
};

// The command/answer exchange over the tally line, with no widget: late bytes of the last
// answer dropped (and logged), a lost line tried once more, the command written with CR LF,
// the answer collected up to the first "." within one deadline (bytes after it stay at the
// port for the next exchange), the traffic log written. The wait blocks on the port and runs no event; the
// signals are emitted in the caller's thread and reach direct connections only inside it.
class DeviceLink final : public QObject
{
    Q_OBJECT

public:
    DeviceLink(SerialPort &port, Clock &clock, int answerTimeoutMs, QObject *parent = nullptr);

    const Exchange &exchange(const QString &command);
    [[nodiscard]] const Exchange &last() const { return m_last; }
    [[nodiscard]] SerialPort &port() const { return m_port; }

    // Appends every exchange to the file from now on, begun again at maxSize (the old one kept
    // as FILE.1); returns why it cannot be written, or "" when logging.
    [[nodiscard]] QString startTrafficLog(const QString &path, qint64 maxSize = TrafficLog::DefaultMaxSize);
    void stopTrafficLog();
    // The file being logged to, "" when there is none.
    [[nodiscard]] QString trafficLogFile() const { return m_trafficLog.path(); }

signals:
    // Before anything goes out: what is drawn now is seen during the wait.
    void exchangeStarted();
    // After the answer, the time-out or the loss of the line, and after the traffic log. A
    // reaction may exchange again; the caller still gets its own exchange.
    void exchangeEnded(const Exchange &exchange);
    void trafficLogChanged();
    // The log could not be written and has stopped; the exchange itself went on.
    void trafficLogFailed(const QString &file, const QString &reason);

private:
    void collectAnswer();
    void writeLog(const QString &entry);

    SerialPort &m_port;
    Clock &m_clock;
    int m_answerTimeoutMs;
    TrafficLog m_trafficLog;
    Exchange m_last;
};
