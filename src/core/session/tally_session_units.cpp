/*
 * Runs the output tests and the commands that address whole units, over the session's link.
 * m_testStates marks the outputs under test, and m_unendedTests lists those whose end the device
 * did not confirm, so that endUnendedTests can try them again. m_endingTests is set while an end
 * is being sent and keeps that retry from starting inside it. Clearing and enabling the units are
 * shared with the full load.
 */
#include "core/session/tally_session.h"

#include "core/common/number_text.h"
#include "core/platform/dialogs.h"
#include "core/routing/route_command_text.h"
#include "core/units/bit_string.h"
#include "core/units/test_end_text.h"

#include <utility>

TallySession::TestStart TallySession::testOn(int outputRow)
{
    // Row 0 is what callers pass with no output selected; it belongs to no output.
    if (outputRow < 1 || outputRow > m_table.outputCount || m_testStates.value(outputRow) ||
        !m_state.online) {
        return {};
    }
    // Marked before the first command goes out, so that endAllTests finds the output from the
    // moment it may be lit.
    m_testStates.set(outputRow, true);
    emit testChanged(outputRow);
    const int16_t unit = m_table.outUnits.value(outputRow);
    const int16_t channel = m_table.outChannels.value(outputRow);
    // GetMap goes first, so its answer is the route as it stood before the two commands that
    // follow.
    TestStart start{true, m_link->exchange(OutputCommandLine(QStringLiteral("GetMap"), unit, channel)).line};
    m_link->exchange(OutputCommandLine(QStringLiteral("mapdisab"), unit, channel));
    m_link->exchange(OutputCommandLine(QStringLiteral("Set"), unit, channel));
    return start;
}

// False means either that there was nothing to end or that the end was not confirmed; in the
// second case the output stays marked.
bool TallySession::testOff(int outputRow)
{
    if (outputRow < 1 || outputRow > m_table.outputCount || !m_state.online ||
        !m_testStates.value(outputRow)) {
        return false;
    }
    return endTest(outputRow);
}

bool TallySession::endTest(int outputRow)
{
    const int16_t unit = m_table.outUnits.value(outputRow);
    const int16_t channel = m_table.outChannels.value(outputRow);
    // The former value is put back afterwards instead of false, so a call made while the flag is
    // already set does not clear it for the outer one.
    const bool wasEnding = std::exchange(m_endingTests, true);
    // Only whole answers confirm the end; "MapEnab" after an unanswered "Res" would wait out
    // a second time-out for nothing.
    const auto confirmed = [this](const QString &line) {
        const Exchange &answer = m_link->exchange(line);
        return answer.answered && answer.complete;
    };
    const bool ended = confirmed(OutputCommandLine(QStringLiteral("Res"), unit, channel)) &&
                       confirmed(OutputCommandLine(QStringLiteral("MapEnab"), unit, channel));
    m_endingTests = wasEnding;
    if (!ended) {
        // Still lit as far as anyone knows: it stays marked, and the next answer ends it.
        if (!m_unendedTests.contains(outputRow)) {
            m_unendedTests.append(outputRow);
        }
        return false;
    }
    m_unendedTests.removeAll(outputRow);
    m_testStates.set(outputRow, false);
    emit testChanged(outputRow);
    return true;
}

// Returns the outputs whose tests were not confirmed as ended. With rows 2, 5 and 9 under test and
// no answer for 5, row 2 is ended, and 5 and 9 are returned, 9 without a command sent.
QStringList TallySession::endAllTests()
{
    QStringList unended;
    bool answered = true;
    for (int k = 1; k <= m_table.outputCount; ++k) {
        if (!m_testStates.value(k)) {
            continue;
        }
        // After the first silence the others are not tried: each would wait out its time-out.
        answered = answered && endTest(k);
        if (!answered) {
            // endTest has listed the row that failed; this adds the rows that were never tried.
            if (!m_unendedTests.contains(k)) {
                m_unendedTests.append(k);
            }
            unended.append(TestOutputText(m_table.outNames.value(k), m_table.outUnits.value(k),
                                          m_table.outChannels.value(k)));
        }
    }
    return unended;
}

void TallySession::endUnendedTests()
{
    if (m_endingTests || m_unendedTests.isEmpty()) {
        return;
    }
    // A copy, because endTest and the removal below change the list during the loop.
    const QList<int> unended = m_unendedTests;
    for (const int k : unended) {
        if (!m_testStates.value(k)) {
            m_unendedTests.removeAll(k);
        } else if (!endTest(k)) {
            // The device is silent again: the remaining rows stay listed for the next attempt.
            break;
        }
    }
}

// Drops the marks only and sends nothing to the device; one signal covers all rows.
void TallySession::clearAllTests()
{
    for (int k = 1; k <= m_table.outputCount; ++k) {
        m_testStates.set(k, false);
    }
    m_unendedTests.clear();
    emit testsCleared();
}

// m_unitBits is replaced whatever came back, so the answered flag tells whether the bits mean
// anything.
TallySession::UnitAnswer TallySession::readUnitBits(int16_t unit)
{
    const Exchange &answer = m_link->exchange(QStringLiteral("BITS") + NumberText(unit));
    m_unitBits = ParseGetBits(answer.line);
    return {answer.answered, m_unitBits};
}

TallySession::UnitAnswer TallySession::readUnitStatus(int16_t unit)
{
    const Exchange &answer = m_link->exchange(QStringLiteral("GSTAT") + NumberText(unit));
    return {answer.answered, answer.line};
}

TallySession::UnitPoll TallySession::pollUnit(int16_t unit)
{
    UnitPoll poll;
    poll.bits = readUnitBits(unit);
    poll.status = readUnitStatus(unit);
    return poll;
}

// The table follows the device: without an answer its routes are kept.
bool TallySession::init()
{
    const bool answered = m_link->exchange(InitCommandLine()).answered;
    if (answered) {
        m_table.clearRoutes();
    }
    return answered;
}

void TallySession::refresh()
{
    clearAllTests();
    m_link->exchange(QStringLiteral("Refresh"));
}

// done counts the units that answered: if the third of four stays silent, it is 2. After a stop
// from stopCheck no member is touched, since the check may have run events that destroyed the
// session.
WorkRun TallySession::enableUnits(const std::function<WorkStop()> &stopCheck)
{
    WorkRun run;
    for (int k = 1; k <= m_enabledUnits.count; ++k) {
        const WorkStop stop = stopCheck ? stopCheck() : WorkStop::None;
        if (stop != WorkStop::None) {
            run.stop = stop;
            break;
        }
        const Exchange &answer = m_link->exchange(UenableCommandLine(m_enabledUnits.list.value(k)));
        if (!answer.answered) {
            run.stop = answer.sent ? WorkStop::Unanswered : WorkStop::LineLost;
            break;
        }
        ++run.done;
    }
    return run;
}

// Only asks; clearAll does not ask by itself, so its caller has to come here first.
bool TallySession::mayClearAll()
{
    return m_seams.dialogs->messageBox({QStringLiteral("Are you absolutely sure you want to Clear ALL ??"),
                                        QStringLiteral("Clear All"), MsgButtons::OkCancel, MsgAnswer::Cancel,
                                        MsgIcon::None}) == MsgAnswer::Ok;
}

TallySession::ClearAllOutcome TallySession::clearAll(const std::function<WorkStop()> &stopCheck)
{
    clearAllTests();
    ClearAllOutcome outcome;
    if (m_state.online) {
        if (!init()) {
            return outcome;
        }
        // A stop here does not undo the clearing: cleared still becomes true, and outcome.units
        // tells how far the enabling got.
        outcome.units = enableUnits(stopCheck);
    }
    m_table.clearRoutes();
    m_table.markChanged(m_state.online);
    outcome.cleared = true;
    return outcome;
}
