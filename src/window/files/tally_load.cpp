/*
 * Sends a tally file, or records already in memory, to the matrix and shows how the load went. The
 * buttons pick the mode and a file, and the session does the sending while calling the pump from
 * LoadPump to keep the window alive. Its signals, connected in wireLoad, drive the progress
 * display and end in ShowLoadEnded, which updates the list, the undo stack and the file label for
 * every load that started.
 */
#include "window/app/frm_vorn6_main.h"

#include "core/common/number_text.h"
#include "core/files/file_name.h"
#include "core/files/load_stop_text.h"
#include "core/files/tally_records.h"
#include "core/platform/dialogs.h"
#include "window/panels/multi_column_list.h"
#include "window/widgets/busy_progress.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QUndoStack>

namespace {

// Any text other than exactly "Full" gives a partial load. The parameter hides the type of the
// same name, but a name before "::" is looked up among types and namespaces only, so
// LoadMode::Full still means the type.
LoadMode SessionLoadMode(const QString &LoadMode)
{
    return LoadMode == QLatin1String("Full") ? LoadMode::Full : LoadMode::Partial;
}

} // namespace

void frmVorn6Main::cmdLoadMatrix_Click()
{
    LoadChosenTallyFile(QStringLiteral("Full"));
}

void frmVorn6Main::cmdPartLoadMatrix_Click()
{
    LoadChosenTallyFile(QStringLiteral("Part"));
}

// The chosen path goes back both through FileName and as the result; it is empty when no file was
// chosen.
QString frmVorn6Main::ShowOpenTallyDialog(QString &FileName)
{
    FileName = m_platform.dialogs->openFileName(QStringLiteral("Open Tally file and upload to matrix"),
                                                TallyFileFilter);
    return FileName;
}

void frmVorn6Main::LoadChosenTallyFile(const QString &LoadMode)
{
    // A load during a table download would mix its routes into that reading.
    if (m_session->isBusy()) {
        return;
    }
    QString path;
    ShowOpenTallyDialog(path);
    if (!path.isEmpty()) {
        if (QFileInfo::exists(path)) {
            // True as soon as the load has started, so a load that stops half-way still makes this
            // the last tally file, the one TableSource names.
            if (LoadMatrixMappings(path, LoadMode)) {
                m_lastTallyFile = path;
            }
        } else {
            ShowFileMessage(QStringLiteral("File Error"), QStringLiteral("File does not exist"));
        }
    }
    List1->setFocus();
}

std::function<bool()> frmVorn6Main::LoadPump()
{
    // The window repaints and "Cancel", "X", a close from the desktop and a termination
    // signal are seen between two commands.
    const QPointer<frmVorn6Main> alive(this);
    // The lambda holds the guarded pointer and not the window itself, so it can still run after
    // the window is gone. Handling events may destroy the window; false then tells the session so.
    return [alive] {
        QCoreApplication::processEvents();
        return !alive.isNull();
    };
}

bool frmVorn6Main::LoadMatrixMappings(const QString &TallyFile, const QString &LoadMode)
{
    return m_session->load(TallyFile, SessionLoadMode(LoadMode), LoadPump()).started();
}

// Unlike LoadMatrixMappings, this tells a completed load from a stopped one, which the CSV import
// needs before it checks the device.
frmVorn6Main::LoadEnd frmVorn6Main::LoadRouteRecords(const QString &TallyFile, const QStringList &Records,
                                                     const QString &LoadMode)
{
    const LoadOutcome outcome =
        m_session->loadRecords(TallyFile, Records, SessionLoadMode(LoadMode), LoadPump());
    if (!outcome.started()) {
        return LoadEnd::NotStarted;
    }
    return outcome.stopped() ? LoadEnd::Stopped : LoadEnd::Loaded;
}

void frmVorn6Main::wireLoad()
{
    connect(m_session.get(), &TallySession::loadRecordsStarted, this, &frmVorn6Main::BeginWorkProgress);
    connect(m_session.get(), &TallySession::loadRouteSending, this, &frmVorn6Main::FlashMapButton);
    // The text runs one behind the count: for done = 1 it shows the number 0 while the progress
    // stands at 1.
    connect(m_session.get(), &TallySession::recordLoaded, this,
            [this](int done) { ShowWorkCount(QStringLiteral("Mapping ") + NumberText(done - 1), done); });
    connect(m_session.get(), &TallySession::loadEnded, this, &frmVorn6Main::ShowLoadEnded);
}

void frmVorn6Main::ShowLoadEnded(const LoadOutcome &Outcome)
{
    // A load that never started changed no route, so the list, the undo stack and the label stay
    // as they were.
    if (!Outcome.started()) {
        return;
    }
    const QString name = ParseFilename(Outcome.file);
    // The undo stack is kept here, unlike below, because LoadDifferences adds its own step that
    // can put the earlier routes back.
    if (Outcome.differences) {
        NoteTableReplaced(QStringLiteral("changed by Load Differences from ") + name +
                          (Outcome.stopped() ? QStringLiteral(", which stopped") : QString()));
        // A stop after 3 of 8 differences labels the window "stopped:", then the file name and "3
        // of 8 differences".
        UpdateListBox1();
        // The window's table now holds the file's routes, as far as they were loaded.
        lblFileName->setText(Outcome.stopped() ? QStringLiteral("stopped: %1, %2 of %3 differences")
                                                     .arg(name)
                                                     .arg(Outcome.records.done)
                                                     .arg(Outcome.recordsInFile)
                                               : name);
        return;
    }
    // The routes before the load are gone from the device and the window alike: undoing a
    // change made before it would overwrite the file's route.
    RouteUndo->clear();
    // This end is told apart because the table is then noted as cleared, not as holding some of
    // the file's routes.
    if (Outcome.end == LoadOutcome::End::UnitsStopped) {
        NoteTableReplaced(QStringLiteral("cleared by the load of ") + name);
    } else {
        NoteTableReplaced((Outcome.mode == LoadMode::Full
                               ? QStringLiteral("replaced by the load of ")
                               : QStringLiteral("changed by the partial load of ")) +
                          name + (Outcome.stopped() ? QStringLiteral(", which stopped") : QString()));
    }
    UpdateListBox1();
    lblFileName->setText(LoadedFileLabel(name, Outcome.records.done, Outcome.end == LoadOutcome::End::Done));
}
