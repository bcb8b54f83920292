#include "window/app/frm_vorn6_main.h"

#include "core/files/file_name.h"
#include "core/files/safe_write.h"
#include "core/files/tally_records.h"
#include "core/link/device_link.h"
#include "core/platform/dialogs.h"
#include "window/panels/multi_column_list.h"

#include <QFileInfo>
#include <QLabel>

bool frmVorn6Main::cmdSaveMatrix_Click()
{
    // A save during a table download would read the table inside that reading.
    if (m_session->isBusy()) {
        return false;
    }
    if (Online) {
        MapTableCompress();
    }
    QString path;
    ShowSaveTallyDialog(path);
    bool saved = false;
    // Refused before the overwrite question and before the table is read for it.
    const QString refusal = path.isEmpty() ? QString() : FileWriteRefusal(path);
    if (!refusal.isEmpty()) {
        ShowSaveFailure(path, refusal);
    } else if (!path.isEmpty() && MayOverwrite(path)) {
        saved = SaveAllMappings(path);
        UpdateListBox1();
        if (saved) {
            lblFileName->setText(ParseFilename(path));
            m_lastTallyFile = path;
        }
    }
    List1->setFocus();
    return saved;
}

QString frmVorn6Main::ShowSaveTallyDialog(QString &FileName)
{
    FileName = m_platform.dialogs->saveFileName(QStringLiteral("Save Tally Matrix to File"), TallyFileFilter);
    return FileName;
}

bool frmVorn6Main::MayOverwrite(const QString &TallyFile)
{
    if (!QFileInfo(TallyFile).isFile()) {
        return true;
    }
    const MessageBoxRequest question{QStringLiteral("Do you want to Ovewrwrite existing file"),
                                     QStringLiteral("File Already Exists"), MsgButtons::YesNo, MsgAnswer::Yes,
                                     MsgIcon::None};
    return m_platform.dialogs->messageBox(question) == MsgAnswer::Yes;
}

bool frmVorn6Main::SaveAllMappings(const QString &TallyFile)
{
    QStringList records;
    if (Online) {
        // Part of the table written over a file would pass for the whole of it.
        const TableReadOutcome read = GetAllRawMappings();
        if (!read.complete()) {
            ShowFileMessage(QStringLiteral("Save Stopped"), SaveStoppedText(read, TallyFile));
            return false;
        }
        for (int k = 1; k <= MapStrings; ++k) {
            records.append(RawMaps.value(k));
        }
    } else {
        const int unknown = UnknownRouteCount();
        if (unknown > 0) {
            const MessageBoxRequest question{IncompleteSaveQuestion(unknown, TallyFile),
                                             QStringLiteral("Table Incomplete"), MsgButtons::YesNo,
                                             MsgAnswer::No, MsgIcon::None};
            if (m_platform.dialogs->messageBox(question) != MsgAnswer::Yes) {
                return false;
            }
        }
        records = OfflineRecords();
    }
    const QString reason = WriteTallyFile(TallyFile, records);
    if (!reason.isEmpty()) {
        ShowSaveFailure(TallyFile, reason);
        return false;
    }
    // The file holds the table now, or the device does after its reading.
    m_session->table().markSaved();
    if (Online && TableLongerThanFile()) {
        ShowFileMessage(
            QStringLiteral("File Incomplete"),
            QStringLiteral("The device holds more than 999 table entries; only the first 999 were "
                           "saved to %1.")
                .arg(TallyFile));
    }
    return true;
}

QStringList frmVorn6Main::OfflineRecords() const
{
    // Outputs whose routes are not known hold none here: the file leaves them out.
    QStringList records = WindowTableRecords();
    records.removeAll(QString());
    return records;
}

bool frmVorn6Main::TableLongerThanFile()
{
    return m_session->tableLongerThanFile();
}

void frmVorn6Main::ShowSaveFailure(const QString &TallyFile, const QString &Reason)
{
    ShowFileMessage(QStringLiteral("File Error"),
                    QStringLiteral("The tally matrix was not saved to %1: %2.\nNo file was changed.")
                        .arg(TallyFile, Reason));
}

void frmVorn6Main::ShowFileMessage(const QString &Title, const QString &Text)
{
    m_platform.dialogs->messageBox({Text, Title, MsgButtons::Ok, MsgAnswer::Ok, MsgIcon::Information});
}
