#include "app/frm_vorn6_main.h"

#include "common/number_text.h"
#include "files/file_name.h"
#include "files/tally_records.h"
#include "panels/multi_column_list.h"
#include "platform/dialogs.h"

#include <QFileInfo>
#include <QLabel>
#include <QUndoStack>

namespace {
// Enough of a refused record to recognise it in the message.
constexpr qsizetype ShownRecordLength = 80;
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
    if (m_readingTable) {
        return;
    }
    QString path;
    ShowOpenTallyDialog(path);
    if (!path.isEmpty()) {
        if (QFileInfo::exists(path)) {
            if (LoadMatrixMappings(path, LoadMode)) {
                lblFileName->setText(ParseFilename(path));
                m_lastTallyFile = path;
            }
        } else {
            ShowFileMessage(QStringLiteral("File Error"), QStringLiteral("File does not exist"));
        }
    }
    List1->setFocus();
}

int16_t frmVorn6Main::SendLoadRecords(const QStringList &Records)
{
    int16_t k = 0;
    for (const QString &record : Records) {
        RawMaps.set(k, record);
        ParseGetMap(record);
        bool ok = true;
        if (Online) {
            // A route command that draws no answer at all leaves the device's table unknown:
            // the load stops there as for a refused route, rather than store routes the
            // device never heard and wait for each record of a device that is gone.
            ok = SetMapping(CurrentOutUnit, CurrentOutChannel, CurrentInUnit, CurrentInChannel);
            if (ok && CurrentBooleanMode.toInt() != 0) {
                ok =
                    SetBoolMapping(CurrentOutUnit, CurrentOutChannel, CurrentInUnit, CurrentInChannel,
                                   CurrentBooleanInUnit, CurrentBooleanInChannel, CurrentBooleanMode.toInt());
            }
        }
        const int16_t row = FindOutputMapping();
        if (!ok) {
            // The device may hold the record or its route before: the row shows "?".
            if (RouteCertainties.value(row) == RouteCertainty::Unconfirmed) {
                LocalMaps.set(row, QString());
            }
            break;
        }
        lblDownloading->setText(QStringLiteral("Mapping ") + NumberText(k));
        LocalMaps.set(row, record);
        MarkTableChanged();
        Z = FindInputSourceMapping();
        OutMaps.set(row, QString::number(Z));
        ++k;
    }
    return k;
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
    lblDownloading->setText(QString());
    EnableControls(false);
    const qsizetype recordsInFile = Records.size();
    const QStringList records = Records.mid(0, MaxLoadRecords);

    if (LoadMode == QLatin1String("Full")) {
        if (Online) {
            if (!SystemInit()) {
                EnableControls(true);
                ShowFileMessage(
                    QStringLiteral("Load Stopped"),
                    QStringLiteral("Loading %1 stopped before its first record: the tally system did "
                                   "not answer when it was asked to clear its routes.\nNo record was "
                                   "loaded; the list still shows the routes it showed before.")
                        .arg(TallyFile));
                return LoadEnd::NotStarted;
            }
            EnableUnits();
        } else {
            ClearLocalMaps();
            MarkTableChanged();
        }
    }

    // Undoing a change made before the load would overwrite the file's route.
    RouteUndo->clear();
    const int16_t k = SendLoadRecords(records);
    const bool refused = k < records.size();

    UpdateListBox1();
    EnableControls(true);

    // Without these the operator could not tell a partly loaded table from a whole one.
    if (refused) {
        const QString loaded =
            k == 0 ? QStringLiteral("No record was loaded.")
                   : QStringLiteral("Records 1 to %1 were loaded; the rest of the file was not.").arg(k);
        ShowFileMessage(
            QStringLiteral("Load Stopped"),
            QStringLiteral("Loading %1 stopped at record %2 of %3, which the device did not confirm: %4\nIt "
                           "gave no whole answer, so it may hold this route or the one before; the output "
                           "shows \"?\" until the device is asked.\n%5")
                .arg(TallyFile, QString::number(k + 1), QString::number(recordsInFile),
                     records.at(k).left(ShownRecordLength), loaded));
    } else if (recordsInFile > MaxLoadRecords) {
        ShowFileMessage(QStringLiteral("Load Incomplete"),
                        QStringLiteral("%1 holds %2 records; only the first %3 were loaded.")
                            .arg(TallyFile, QString::number(recordsInFile), QString::number(MaxLoadRecords)));
    }
    return refused ? LoadEnd::Stopped : LoadEnd::Loaded;
}
