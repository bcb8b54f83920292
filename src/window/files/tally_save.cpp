/*
 * Saves the table to a tally file chosen by the operator and reports whether that succeeded, which
 * MayEndProgram relies on before closing. Also holds the plain message box shared by the file
 * commands.
 */
#include "window/app/frm_vorn6_main.h"

#include "core/files/file_name.h"
#include "core/files/tally_records.h"
#include "core/platform/dialogs.h"
#include "window/panels/multi_column_list.h"

#include <QLabel>
#include <QPointer>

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
    if (!path.isEmpty()) {
        const QPointer<frmVorn6Main> alive(this);
        const SaveOutcome outcome = m_session->save(path, ReadPump());
        // Saving runs the read pump, which may handle the closing of the window; no member may be
        // touched after that.
        if (!alive) {
            return false;
        }
        // Done even if the file was not written, since the table may have been read by then.
        if (outcome.reachedTable()) {
            UpdateListBox1();
        }
        saved = outcome.saved();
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

void frmVorn6Main::ShowFileMessage(const QString &Title, const QString &Text)
{
    m_platform.dialogs->messageBox({Text, Title, MsgButtons::Ok, MsgAnswer::Ok, MsgIcon::Information});
}
