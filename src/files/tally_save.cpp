#include "app/frm_vorn6_main.h"

#include "files/file_name.h"
#include "files/tally_records.h"
#include "panels/multi_column_list.h"
#include "platform/dialogs.h"

#include <QFileInfo>
#include <QLabel>

bool frmVorn6Main::cmdSaveMatrix_Click()
{
    // A save during a table download would read the table inside that reading.
    if (m_readingTable) {
        return false;
    }
    if (Online) {
        MapTableCompress();
    }
    QString path;
    ShowSaveTallyDialog(path);
    bool saved = false;
    if (!path.isEmpty() && MayOverwrite(path)) {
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
    QString reason;
    if (Online) {
        reason = ReadTableForSave();
        for (int k = 1; k <= MapStrings; ++k) {
            records.append(RawMaps.value(k));
        }
    } else {
        records = OfflineRecords();
    }
    if (reason.isEmpty()) {
        reason = WriteTallyFile(TallyFile, records);
    }
    if (!reason.isEmpty()) {
        ShowFileMessage(QStringLiteral("File Error"),
                        QStringLiteral("The tally matrix was not saved to %1: %2.\nNo file was changed.")
                            .arg(TallyFile, reason));
        return false;
    }
    // The file holds the table now, or the device does after its reading.
    m_tableChangedOffline = false;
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
    QStringList records = WindowTableRecords();
    records.removeAll(QString());
    return records;
}

QString frmVorn6Main::ReadTableForSave()
{
    if (!GetAllRawMappings()) {
        return QStringLiteral("the device did not answer when its table was asked for; the list keeps the "
                              "routes it showed");
    }
    // The reading ends at the device's end-of-table answer (or "Cancel"); one that ended
    // on a missing or unfinished answer holds part of the table at best, and writing it
    // would replace a whole file with that part.
    if (Response.isEmpty() || lblError->text() == QLatin1String("Comm Error!")) {
        return QStringLiteral("the device stopped answering while its table was read");
    }
    return {};
}

bool frmVorn6Main::TableLongerThanFile()
{
    // The reading stops at the 999 entries a file can hold; one more answer tells whether
    // the device held more, which the file then lacks.
    return MapStrings == 999 && !GetRawMapping(1000).isEmpty() && CurrentOutUnit != 0;
}

void frmVorn6Main::ShowFileMessage(const QString &Title, const QString &Text)
{
    m_platform.dialogs->messageBox({Text, Title, MsgButtons::Ok, MsgAnswer::Ok, MsgIcon::Information});
}
