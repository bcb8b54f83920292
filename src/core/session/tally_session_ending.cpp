#include "core/session/tally_session.h"

#include "core/files/recovery_file.h"
#include "core/platform/clock.h"
#include "core/platform/terminal.h"
#include "core/units/test_end_text.h"

bool TallySession::hasUnsavedWork() const
{
    return !m_state.online && m_table.changedOffline();
}

bool TallySession::saveForRecovery(const QString &lastTallyFile, const QString &dataDir)
{
    if (!hasUnsavedWork()) {
        return true;
    }
    // Outputs whose routes are not known hold none here: the file leaves them out, as a save does.
    const QStringList records = m_table.offlineRecords();
    const RecoveryWrite written = WriteRecoveryFile(RecoveryFolders(lastTallyFile, dataDir), lastTallyFile,
                                                    records, m_seams.clock->now());
    if (written.path.isEmpty()) {
        ReportOnTerminal(RecoveryFailureText(written.failures, records));
        return false;
    }
    ReportOnTerminal(QStringLiteral("the routes changed offline and not saved were written to ") +
                     written.path);
    return true;
}

int TallySession::endOnSignal(const QString &lastTallyFile, const QString &dataDir)
{
    stopReading(TableReadOutcome::Cause::ProgramEnding);
    // No output stays lit on air after the program is gone.
    const QStringList unended = endAllTests();
    if (!unended.isEmpty()) {
        ReportOnTerminal(UnendedTestsText(unended));
    }
    return saveForRecovery(lastTallyFile, dataDir) ? 0 : 1;
}
