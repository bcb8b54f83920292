#include "window/app/frm_vorn6_main.h"

#include "core/common/control_pictures.h"
#include "core/link/answer_line.h"
#include "core/link/device_link.h"
#include "core/platform/clock.h"
#include "window/app/shape_lamp.h"
#include "window/link/frm_verbose.h"
#include "window/widgets/colours.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

bool frmVorn6Main::SendCommand(const QString &CommandString)
{
    return m_session->link().exchange(CommandString).answered;
}

void frmVorn6Main::ShowExchangeStarted()
{
    // Drawn at once, as the wait runs no events; a lamp still red from the last command
    // is not drawn again (a table read would spend its time painting it).
    if (Shape1->fillColour() != Colours::Red) {
        Shape1->setFillColour(Colours::Red);
        Shape1->repaint();
    }
    Timer2->start();
    lblError->setText(QString());
}

void frmVorn6Main::ShowExchangeEnded(const Exchange &Ended)
{
    IBuffer = Ended.raw;
    Response = Ended.line;
    if (!Ended.complete) {
        lblError->setText(QStringLiteral("Comm Error!"));
        lblError->repaint();
        QApplication::beep();
    }
    ShowLinkState();
    // The line answers again: the routes it left unconfirmed are asked for once the
    // operation that made this exchange has ended, before the operator's next one.
    if (Ended.complete && !m_unconfirmedReadQueued && !m_readingUnconfirmed &&
        m_session->table().hasUnconfirmedRoutes()) {
        m_unconfirmedReadQueued = true;
        QTimer::singleShot(0, this, &frmVorn6Main::ReadUnconfirmedRoutes);
    }
    if (Check2->isChecked() && Verbose) {
        ClearTxtIbuffer();
        const QString note = ExchangeNote(Ended.answered, Ended.complete);
        Verbose->txtIBuffer->setPlainText(m_platform.clock->timeOfDay() +
                                          (note.isEmpty() ? QString() : QLatin1String("  ") + note) +
                                          QLatin1String("\r\n") + ControlPictures(Ended.raw, true));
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
