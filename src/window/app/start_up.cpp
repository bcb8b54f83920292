/*
 * Brings the main window up, switches its controls between idle and busy, and ends its work on a
 * close or a signal. StartUp() runs from the configuration through placement to the line and the
 * first table reading, and gives up before showing the window if the configuration fails.
 * EnableControls() brackets long work together with the input filter. Both ways of ending set
 * m_programEnding, which a running operation sees at its next check.
 */
#include "window/app/frm_vorn6_main.h"

#include "core/common/control_pictures.h"
#include "core/common/number_text.h"
#include "core/files/system_config.h"
#include "core/platform/dialogs.h"
#include "core/platform/serial_port.h"
#include "core/platform/terminal.h"
#include "window/app/window_placement.h"
#include "window/files/frm_compare.h"
#include "window/link/frm_verbose.h"
#include "window/panels/multi_column_list.h"
#include "window/units/frm_unit_bits.h"
#include "window/widgets/busy_progress.h"
#include "window/widgets/screen_placement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {
constexpr int InputListHeightTwips = 4110;
}

bool frmVorn6Main::StartUp(TableAtStartUp reading)
{
    // The mask must be in place before the centring below, which takes the visible panel from it.
    setMask(MakeWindowRegion(1.0F, 1.0F, 0, 0));
    MainCPUVersion.clear();
    lblError->setText(QString());
    DownloadActive = false;
    MapStrings = 0;
    lblFileName->setText(QString());

    if (!IniRead()) {
        // With a refusal text only the box appears; without one the search line also goes to the
        // terminal.
        if (m_configRefusal.isEmpty()) {
            ReportOnTerminal(
                ConfigSearchLine(m_configSearch, InstalledExampleConfig(m_platform.config.programDir)));
        }
        m_platform.dialogs->messageBox(ConfigFailureBox());
        return false;
    }

    List1->selectRow(0);
    list2->selectRow(0);
    list3->selectRow(0);
    // At 96 dpi there are 15 twips per pixel, so 4110 twips give 274 pixels.
    list2->setHeight(RoundToInt16(InputListHeightTwips / twipsPerPixelY()));

    // Centred by its panel on the pointer's screen (the window reaches past the outline on
    // the right), the panel clear of the screen's own panels, its top-left corner in view
    // on a screen too small for it.
    if (const QScreen *display = PointerScreen()) {
        const QRect available = AvailableArea(display);
        const QRect panel = mask().boundingRect();
        move(PlaceOnScreen(available, panel, available.center() - panel.center()));
    }
    show();

    if (!m_configWarning.isEmpty()) {
        m_platform.dialogs->messageBox({m_configWarning, QStringLiteral("Configuration Warning"),
                                        MsgButtons::Ok, MsgAnswer::Ok, MsgIcon::Information});
    }

    m_session->openLine();

    if (GoOnline()) {
        if (reading == TableAtStartUp::Read) {
            SyncWithVornSix();
        }
        // The answer's own line end is no part of what the label shows.
        lblError->setText(ControlPictures(MainCPUVersion.trimmed(), false));
    }
    List1->setFocus();
    // Staying offline is no failure: the window then opens without a table reading.
    return true;
}

MessageBoxRequest frmVorn6Main::ConfigFailureBox() const
{
    // The leading :: picks the free function; the plain name would find this member, which takes
    // no arguments.
    return ::ConfigFailureBox(m_configRefusal, m_configSearch, m_platform.config.programDir);
}

void frmVorn6Main::EnableControls(bool Enabled)
{
    if (Enabled) {
        // Lifting the hold handles the waiting events first, so it must come while the controls
        // are still disabled and the filter still drops stray presses.
        HoldInputWhileBusy(false);
    }
    lblTallyOutputs->setVisible(Enabled);
    lblDownloading->setVisible(!Enabled);
    if (Enabled) {
        prgWork->hide();
    }
    list2->setEnabled(Enabled);
    cmdMapIt->setEnabled(Enabled);
    txtInput->setEnabled(Enabled);
    cmdInit->setEnabled(Enabled);
    // Offline these three are left as they are, so the end of a long operation that lost the line
    // does not enable them.
    if (Online) {
        cmdTest->setEnabled(Enabled);
        chkTest->setEnabled(Enabled);
        cmdRefresh->setEnabled(Enabled);
    }
    if (!Enabled) {
        // This handles events at once, so it comes last, when the controls already show their busy
        // state.
        HoldInputWhileBusy(true);
    }
}

void frmVorn6Main::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    List1->setFocus();
}

// Any close request but "X": the secondary windows go first.
void frmVorn6Main::closeEvent(QCloseEvent *event)
{
    // A refused close leaves everything untouched: no reading is stopped and no test ended.
    if (!MayEndProgram()) {
        event->ignore();
        return;
    }
    m_programEnding = true;
    m_session->stopReading(TableReadOutcome::Cause::ProgramEnding);
    ShowUnendedTests(EndAllTests());
    if (Verbose) {
        Verbose->close();
    }
    if (UnitBitsWindow) {
        UnitBitsWindow->close();
    }
    if (CompareWindow) {
        CompareWindow->close();
    }
    event->accept();
}

int frmVorn6Main::EndOnSignal()
{
    // A long operation that is running stops after its current command.
    m_programEnding = true;
    // Unlike closeEvent(), nothing is asked here; the caller passes the returned status on as the
    // program's exit status.
    const int status = m_session->endOnSignal(m_lastTallyFile, m_platform.dataDir);
    ShowLatchState();
    return status;
}
