#include "window/app/frm_vorn6_main.h"

#include "core/common/number_text.h"
#include "core/files/file_name.h"
#include "core/files/load_stop_text.h"
#include "core/files/tally_records.h"
#include "core/platform/dialogs.h"
#include "core/routing/route_string.h"
#include "window/panels/multi_column_list.h"
#include "window/widgets/busy_progress.h"

#include <QFileInfo>
#include <QLabel>
#include <QUndoStack>

namespace {

// A full load whose "Init" was answered and whose enabling of the units stopped.
QString UnitsNotEnabledText(const QString &file, const WorkRun &units)
{
    const QString why = units.stop == WorkStop::Unanswered ? QStringLiteral("the tally system did not answer")
                        : units.stop == WorkStop::LineLost
                            ? QStringLiteral("the line to the tally system was lost")
                        : units.stop == WorkStop::Cancelled ? QStringLiteral("it was cancelled")
                                                            : QStringLiteral("the program is ending");
    return QStringLiteral(
               "Loading %1 stopped before its first record: the tally system's routes were cleared, "
               "and while its units were enabled again %2 (%3 unit(s) enabled).\nNo record was "
               "loaded.")
        .arg(file, why)
        .arg(units.done);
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
            if (LoadMatrixMappings(path, LoadMode)) {
                m_lastTallyFile = path;
            }
        } else {
            ShowFileMessage(QStringLiteral("File Error"), QStringLiteral("File does not exist"));
        }
    }
    List1->setFocus();
}

WorkRun frmVorn6Main::SendLoadRecords(const QStringList &Records)
{
    WorkRun run;
    BeginWorkProgress(int(Records.size()));
    for (const QString &record : Records) {
        if (!MayGoOnWorking()) {
            run.stop = LongWorkStop();
            break;
        }
        const auto k = int16_t(run.done);
        RawMaps.set(k, record);
        const RouteFields route = ParseRouteString(record);
        bool ok = true;
        if (Online) {
            // A route command that draws no answer at all leaves the device's table unknown:
            // the load stops there as for a refused route, rather than store routes the
            // device never heard and wait for each record of a device that is gone.
            ok = SetMapping(route.outUnit, route.outChannel, route.inUnit, route.inChannel).taken;
            if (ok && route.boolMode != 0) {
                ok = SetBoolMapping(route.outUnit, route.outChannel, route.inUnit, route.inChannel,
                                    route.boolInUnit, route.boolInChannel, route.boolMode)
                         .taken;
            }
        }
        const int16_t row = m_session->table().outputRow(route.outUnit, route.outChannel);
        if (!ok) {
            // The device may hold the record or its route before: the row shows "?".
            if (RouteCertainties.value(row) == RouteCertainty::Unconfirmed) {
                LocalMaps.set(row, QString());
            }
            run.stop = FailedCommandStop();
            break;
        }
        lblDownloading->setText(QStringLiteral("Mapping ") + NumberText(k));
        LocalMaps.set(row, record);
        MarkTableChanged();
        OutMaps.set(row, QString::number(m_session->table().inputRow(route.inUnit, route.inChannel)));
        ++run.done;
        prgWork->advance(run.done);
    }
    return run;
}

// Online a full load clears the whole system first: the operator confirms it, Cancel
// being the default.
bool frmVorn6Main::MayReplaceAllRoutes(const QString &TallyFile, qsizetype Routes)
{
    const QString count = Routes == 1 ? QStringLiteral("1 route") : QStringLiteral("%1 routes").arg(Routes);
    const MessageBoxRequest question{
        QStringLiteral(
            "%1 holds %2.\nLoading it replaces every route of the tally system: all of its routes are "
            "cleared first. Cancel leaves the system as it is.")
            .arg(TallyFile, count),
        QStringLiteral("Load Tally Matrix"), MsgButtons::OkCancel, MsgAnswer::Cancel, MsgIcon::None};
    return m_platform.dialogs->messageBox(question) == MsgAnswer::Ok;
}

bool frmVorn6Main::LoadMatrixMappings(const QString &TallyFile, const QString &LoadMode)
{
    // The whole file is read before anything is changed, so that a file that cannot be
    // read leaves the device and the table as they were. Its refusal and the question
    // come over the window as it was, not over a window busy with a load that never ran.
    const TallyFileContents file = ReadTallyFile(TallyFile);
    if (!file.error.isEmpty()) {
        ShowFileMessage(
            QStringLiteral("File Error"),
            QStringLiteral(
                "The tally matrix file %1 cannot be loaded: %2.\nNothing was sent and no route was changed.")
                .arg(TallyFile, file.error));
        return false;
    }
    return LoadRouteRecords(TallyFile, file.records, LoadMode) != LoadEnd::NotStarted;
}

frmVorn6Main::LoadEnd frmVorn6Main::LoadRouteRecords(const QString &TallyFile, const QStringList &Records,
                                                     const QString &LoadMode)
{
    if (Online && LoadMode == QLatin1String("Full") && !MayReplaceAllRoutes(TallyFile, Records.size())) {
        return LoadEnd::NotStarted;
    }
    BeginLongWork(true);
    const qsizetype recordsInFile = Records.size();
    const QStringList records = Records.mid(0, MaxLoadRecords);
    const QString name = ParseFilename(TallyFile);

    if (LoadMode == QLatin1String("Full")) {
        if (Online) {
            if (!SystemInit()) {
                EndLongWork();
                ShowWorkStopped(
                    QStringLiteral("Load Stopped"),
                    QStringLiteral("Loading %1 stopped before its first record: the tally system did "
                                   "not answer when it was asked to clear its routes.\nNo record was "
                                   "loaded; the list still shows the routes it showed before.")
                        .arg(TallyFile));
                return LoadEnd::NotStarted;
            }
            // The routes are gone from the device and the window alike from here on.
            RouteUndo->clear();
            NoteTableReplaced(QStringLiteral("cleared by the load of ") + name);
            const WorkRun units = EnableUnits();
            if (units.stop != WorkStop::None) {
                UpdateListBox1();
                EndLongWork();
                lblFileName->setText(LoadedFileLabel(name, 0, false));
                ShowWorkStopped(QStringLiteral("Load Stopped"), UnitsNotEnabledText(TallyFile, units));
                return LoadEnd::Stopped;
            }
        } else {
            ClearLocalMaps();
            MarkTableChanged();
        }
    }

    // Undoing a change made before the load would overwrite the file's route.
    RouteUndo->clear();
    const WorkRun run = SendLoadRecords(records);
    const bool stopped = run.stop != WorkStop::None;
    NoteTableReplaced((LoadMode == QLatin1String("Full")
                           ? QStringLiteral("replaced by the load of ")
                           : QStringLiteral("changed by the partial load of ")) +
                      name + (stopped ? QStringLiteral(", which stopped") : QString()));

    UpdateListBox1();
    EndLongWork();
    lblFileName->setText(LoadedFileLabel(name, run.done, !stopped && recordsInFile <= MaxLoadRecords));

    // Without these the operator could not tell a partly loaded table from a whole one.
    if (stopped) {
        ShowWorkStopped(QStringLiteral("Load Stopped"),
                        LoadStoppedText(TallyFile, run, recordsInFile, records.at(run.done)));
    } else if (recordsInFile > MaxLoadRecords) {
        ShowFileMessage(QStringLiteral("Load Incomplete"),
                        QStringLiteral("%1 holds %2 records; only the first %3 were loaded.")
                            .arg(TallyFile, QString::number(recordsInFile), QString::number(MaxLoadRecords)));
    }
    return stopped ? LoadEnd::Stopped : LoadEnd::Loaded;
}
