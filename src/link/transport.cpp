#include "app/frm_vorn6_main.h"

#include "app/shape_lamp.h"
#include "common/control_pictures.h"
#include "link/answer_line.h"
#include "link/frm_verbose.h"
#include "link/traffic_log.h"
#include "platform/clock.h"
#include "platform/serial_port.h"
#include "widgets/colours.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

bool frmVorn6Main::SendCommand(const QString &CommandString)
{
    // Drawn at once, as the wait runs no events; a lamp still red from the last command
    // is not drawn again (a table read would spend its time painting it).
    if (Shape1->fillColour() != Colours::Red) {
        Shape1->setFillColour(Colours::Red);
        Shape1->repaint();
    }
    Timer2->start();
    lblError->setText(QString());
    FlushQueue();
    // A line lost earlier (adapter unplugged, connection dropped) is tried once more, so
    // that the command after a replug or a device server's restart gets through.
    m_platform.port->reopenLost();
    // One byte per character on the line.
    const QString line = CommandString + QLatin1String("\r\n");
    // The time of day costs a look at the zone file: only a traffic log needs it.
    const QDateTime sentAt = m_trafficLog->isActive() ? m_platform.clock->now() : QDateTime();
    m_platform.port->write(line.toLatin1());
    WaitForResponse();
    LogExchange(sentAt, line);
    ShowLinkState();
    Response = GetResponse(IBuffer);
    const bool arrived = !IBuffer.isEmpty();
    // The line answers again: the routes it left unconfirmed are asked for once the
    // operation that made this exchange has ended, before the operator's next one.
    if (m_answerComplete && !m_unconfirmedReadQueued && !m_readingUnconfirmed && HasUnconfirmedRoutes()) {
        m_unconfirmedReadQueued = true;
        QTimer::singleShot(0, this, &frmVorn6Main::ReadUnconfirmedRoutes);
    }
    if (arrived) {
        EndUnendedTests();
    }
    if (Check2->isChecked() && Verbose) {
        ClearTxtIbuffer();
        const QString note = ExchangeNote(arrived, m_answerComplete);
        Verbose->txtIBuffer->setPlainText(m_platform.clock->timeOfDay() +
                                          (note.isEmpty() ? QString() : QLatin1String("  ") + note) +
                                          QLatin1String("\r\n") + ControlPictures(IBuffer, true));
    }
    return arrived;
}

// Collects the answer up to and including the first "." within one deadline (2 s in the
// program).
// The wait blocks on the port (no CPU while nothing arrives) and runs no user-interface
// event; bytes after the "." stay at the port for the next FlushQueue.
void frmVorn6Main::WaitForResponse()
{
    const QDeadlineTimer deadline(m_platform.answerTimeoutMs, Qt::PreciseTimer);
    lblError->setText(QString());
    m_answerComplete = false;
    SerialPort &port = *m_platform.port;
    for (;;) {
        const qint64 waiting = port.bytesWaiting();
        if (waiting > 0) {
            const QByteArray chunk = port.peek(waiting);
            const qsizetype dot = chunk.indexOf('.');
            const qsizetype take = dot < 0 ? chunk.size() : dot + 1;
            IBuffer += QString::fromLatin1(port.read(take));
            if (dot >= 0) {
                m_answerComplete = true;
                return;
            }
            // A device that never stops sending still ends at the deadline.
            if (deadline.hasExpired()) {
                break;
            }
            continue;
        }
        if (deadline.hasExpired()) {
            break;
        }
        port.waitForData(int(deadline.remainingTime()));
    }
    lblError->setText(QStringLiteral("Comm Error!"));
    lblError->repaint();
    QApplication::beep();
}

void frmVorn6Main::FlushQueue()
{
    IBuffer.clear();
    SerialPort &port = *m_platform.port;
    const QByteArray late = port.read(port.bytesWaiting());
    if (!late.isEmpty()) {
        LogLateBytes(late);
    }
}

void frmVorn6Main::ClearTxtIbuffer()
{
    if (Verbose) {
        Verbose->txtIBuffer->clear();
    }
}

void frmVorn6Main::ShowIncoming()
{
    Shape2->setFillColour(Colours::Red);
    Timer4->start();
}
