#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// One way of carrying the tally line's bytes: a local serial device, raw TCP or RFC 2217.
// A line only moves bytes and says when it is gone; what every line keeps (a closed line
// reads nothing, a lost one is closed once and waits sleep out their time) is SerialPort's.
class SerialLine : public QObject
{
    Q_OBJECT

public:
    enum class Wait
    {
        DataArrived,
        TimedOut,
        Lost
    };

    using QObject::QObject;

    // connectMsecs > 0: blocks until the line is usable or that time has passed.
    // 0: starts opening without waiting; a line still connecting queues what is
    // written and finishes inside the next wait.
    virtual bool open(int connectMsecs) = 0;
    virtual void close() = 0;
    [[nodiscard]] virtual bool isOpen() const = 0;
    // Why the last open failed or the line was lost, for the operator.
    [[nodiscard]] virtual QString reason() const = 0;

    // Bytes ready to read, counting what the system holds for the line; -1 when the
    // line turned out to be gone.
    virtual qint64 bytesWaiting() = 0;
    virtual QByteArray read(qint64 count) = 0;
    virtual QByteArray peek(qint64 count) = 0;
    // False when the line turned out to be gone.
    virtual bool write(const QByteArray &data) = 0;
    // Blocks until bytes are waiting or msecs have passed; runs no user-interface event.
    virtual Wait waitForData(int msecs) = 0;

signals:
    // Bytes have arrived. Emitted inside waitForData too: nothing connected may read.
    void received();
    // The line went away (device unplugged, connection closed) as the event loop found it,
    // also while nothing waited on it. Emitted inside waitForData too: connect it queued.
    void lost();
};
