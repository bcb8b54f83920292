/*
 * Sends raw command lines and shows what came of them. A line goes from the box through a check
 * and the history to the main window's SendCommand; the answer does not return here but is written
 * into txtIBuffer by the main window's ShowExchangeEnded, and only while Check2 is checked. The
 * log button likewise only asks the main window, whose trafficLogChanged signal then redraws
 * button and label. The key filter starts and moves m_walk; typing and sending reset it.
 */
#include "window/link/frm_verbose.h"

#include "core/link/answer_line.h"
#include "window/app/frm_vorn6_main.h"
#include "window/panels/multi_column_list.h"
#include "window/widgets/focus_ring.h"
#include "window/widgets/screen_placement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

frmVerbose::frmVerbose(frmVorn6Main &main) : QWidget(nullptr, Qt::Window), m_main(main)
{
    setObjectName(QStringLiteral("frmVerbose"));
    setWindowTitle(QStringLiteral("Vorn 6 Advanced Config"));
    // The window has no parent that would delete it, so closing it has to.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(480, 392);

    txtDirectCommand = new QLineEdit(this);
    txtDirectCommand->setObjectName(QStringLiteral("txtDirectCommand"));
    txtDirectCommand->setGeometry(12, 12, 360, 26);
    txtDirectCommand->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtDirectCommand->setAccessibleName(QStringLiteral("Command line"));

    cmdDirectCommand = new QPushButton(QStringLiteral("send"), this);
    cmdDirectCommand->setObjectName(QStringLiteral("cmdDirectCommand"));
    cmdDirectCommand->setGeometry(384, 12, 84, 26);
    cmdDirectCommand->setAutoDefault(false);

    txtIBuffer = new QPlainTextEdit(this);
    txtIBuffer->setObjectName(QStringLiteral("txtIBuffer"));
    txtIBuffer->setGeometry(12, 48, 456, 300);
    txtIBuffer->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtIBuffer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtIBuffer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtIBuffer->setReadOnly(true);
    txtIBuffer->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtIBuffer->setAccessibleName(QStringLiteral("Last exchange"));

    cmdLogToFile = new QPushButton(this);
    cmdLogToFile->setObjectName(QStringLiteral("cmdLogToFile"));
    cmdLogToFile->setGeometry(12, 356, 110, 26);
    cmdLogToFile->setAutoDefault(false);
    lblLogFile = new QLabel(this);
    lblLogFile->setObjectName(QStringLiteral("lblLogFile"));
    // A file name that looks like markup is shown as it is.
    lblLogFile->setTextFormat(Qt::PlainText);
    lblLogFile->setGeometry(132, 356, 336, 26);

    setTabOrder(txtDirectCommand, cmdDirectCommand);
    setTabOrder(cmdDirectCommand, txtIBuffer);
    setTabOrder(txtIBuffer, cmdLogToFile);
    new FocusRing(this);

    connect(cmdDirectCommand, &QPushButton::clicked, this, &frmVerbose::cmdDirectCommand_Click);
    connect(txtDirectCommand, &QLineEdit::returnPressed, this, &frmVerbose::cmdDirectCommand_Click);
    // textEdited comes from the user's editing alone, not from the setText in eventFilter, so a
    // step through the history does not end its own walk.
    connect(txtDirectCommand, &QLineEdit::textEdited, this, [this] { m_walk.reset(); });
    txtDirectCommand->installEventFilter(this);
    connect(cmdLogToFile, &QPushButton::clicked, this, &frmVerbose::cmdLogToFile_Click);
    connect(&m_main, &frmVorn6Main::trafficLogChanged, this, &frmVerbose::showTrafficLog);
    // A log may be running already when the console opens; the signal tells only of later changes.
    showTrafficLog();

    const QScreen *display = PointerScreen();
    // rect() starts at 0,0 with the size set above. In an available area of 1920 by 1080 at 0,0
    // the centred 480 by 392 gets its top left corner at 720,344.
    QRect frame = rect();
    frame.moveCenter(AvailableArea(display).center());
    MoveIntoScreen(this, display, frame.topLeft());
}

// The line goes out exactly as typed and stays in the box for repeating or editing; one
// with a line break (a paste) is not sent at all.
void frmVerbose::cmdDirectCommand_Click()
{
    // An empty text means the line is accepted. A refused one reaches neither the history nor the
    // link.
    const QString refusal = ConsoleLineRefusal(txtDirectCommand->text());
    if (!refusal.isEmpty()) {
        txtIBuffer->setPlainText(refusal);
        return;
    }
    m_walk.reset();
    // Added before the exchange, whatever its outcome, so a line that got no answer is handed to
    // the history too.
    m_main.ConsoleHistory().add(txtDirectCommand->text());
    m_main.SendCommand(txtDirectCommand->text());
}

void frmVerbose::cmdLogToFile_Click()
{
    // A file name stands for a running log, an empty one for none.
    if (!m_main.TrafficLogFile().isEmpty()) {
        m_main.StopTrafficLog();
        return;
    }
    m_main.ChooseTrafficLog();
    txtDirectCommand->setFocus();
}

void frmVerbose::showTrafficLog()
{
    const QString file = m_main.TrafficLogFile();
    cmdLogToFile->setText(file.isEmpty() ? QStringLiteral("Log to File…") : QStringLiteral("Stop Log"));
    lblLogFile->setText(file.isEmpty() ? QString() : QStringLiteral("Logging to ") + file);
    lblLogFile->setToolTip(file);
}

// Up and Down walk the earlier lines; every other key is ordinary text entry.
bool frmVerbose::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtDirectCommand && event->type() == QEvent::KeyPress) {
        const int key = static_cast<const QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            if (!m_walk.isWalking()) {
                if (key == Qt::Key_Down) {
                    // Outside a walk there is nothing newer than the text being typed: Down is
                    // swallowed and the text stays.
                    return true;
                }
                // The unfinished text goes along with the entries, since setText below replaces it
                // in the box.
                m_walk.start(m_main.ConsoleHistory().entries(), txtDirectCommand->text());
            }
            txtDirectCommand->setText(key == Qt::Key_Up ? m_walk.older() : m_walk.newer());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmVerbose::closeEvent(QCloseEvent *event)
{
    // Clearing Check2 also stops ShowExchangeEnded from writing here, and its toggled signal runs
    // the main window's Check2_Click. Once the event is accepted the window is deleted.
    m_main.List1->setFocus();
    m_main.Check2->setChecked(false);
    event->accept();
}
