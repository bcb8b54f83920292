/*
 * Words the messages shown when a load, a load of differences or an undo or redo step ends early.
 * Each of the three picks a sentence by the run's stop reason and fills in how far it came from
 * run.done. An unanswered command is told apart from the other reasons throughout, because there
 * the route was sent and the device's state is unknown. LoadedFileLabel gives the short form for
 * the file label.
 */
#include "core/files/load_stop_text.h"

namespace {

// Enough of a record to recognise it in the message.
constexpr qsizetype ShownRecordLength = 80;

// A count of 0 needs its own sentence, as "Records 1 to 0" would make no sense.
QString loadedText(int loaded)
{
    return loaded == 0
               ? QStringLiteral("No record was loaded.")
               : QStringLiteral("Records 1 to %1 were loaded; the rest of the file was not.").arg(loaded);
}

// "after record 500 of 999", or "before its first record".
QString stopPoint(int loaded, qsizetype inFile)
{
    return loaded == 0 ? QStringLiteral("before its first record")
                       : QStringLiteral("after record %1 of %2").arg(loaded).arg(inFile);
}

} // namespace

QString LoadStoppedText(const QString &file, const WorkRun &run, qsizetype inFile,
                        const QString &stoppedRecord)
{
    // The number of records finished, so the record it stopped at is k + 1: after 4 done, the
    // message names record 5.
    const int k = run.done;
    switch (run.stop) {
    case WorkStop::Unanswered:
        // One arg() call fills all the places in a single pass, so a "%1" inside the file name or
        // the record is not replaced in turn. That form takes strings, hence QString::number.
        return QStringLiteral(
                   "Loading %1 stopped at record %2 of %3, which the device did not confirm: %4\nIt gave no "
                   "whole answer, so it may hold this route or the one before; the output shows \"?\" until "
                   "the device is asked.\n%5")
            .arg(file, QString::number(k + 1), QString::number(inFile), stoppedRecord.left(ShownRecordLength),
                 loadedText(k));
    case WorkStop::LineLost:
        // With 500 of 999 done this says "after record 500 of 999" and names record 501 as not
        // sent.
        return QStringLiteral(
                   "Loading %1 stopped %2: the line to the tally system was lost, and record %3 (%4) "
                   "and the rest of the file were not sent.\n%5")
            .arg(file, stopPoint(k, inFile), QString::number(k + 1), stoppedRecord.left(ShownRecordLength),
                 loadedText(k));
    case WorkStop::Cancelled:
        return QStringLiteral("Loading %1 was cancelled %2.\n%3")
            .arg(file, stopPoint(k, inFile), loadedText(k));
    case WorkStop::Ending:
        return QStringLiteral("Loading %1 was stopped by the end of the program %2.\n%3")
            .arg(file, stopPoint(k, inFile), loadedText(k));
    // Listed by name, without a default, so that a compiler can warn when a new stop reason has no
    // text here. A run that was not stopped gives an empty text.
    case WorkStop::None:
        break;
    }
    return QString();
}

QString DifferencesStoppedText(const QString &file, const WorkRun &run, const QString &stoppedAt,
                               qsizetype differing)
{
    // Counts outputs that differed, not records of the file: 3 done of 8 reads "3 of the 8
    // differing outputs were loaded".
    const QString loaded = QStringLiteral("%1 of the %2 differing outputs were loaded; the rest were not.")
                               .arg(run.done)
                               .arg(differing);
    switch (run.stop) {
    // Only this case says "stopped at"; the others say "before", since the output named was not
    // yet touched.
    case WorkStop::Unanswered:
        return QStringLiteral(
                   "Loading the differences from %1 stopped at %2, which the device did not confirm: it gave "
                   "no whole answer, so it may hold either route; the output shows \"?\" until the device "
                   "is asked.\n%3")
            .arg(file, stoppedAt, loaded);
    case WorkStop::LineLost:
        return QStringLiteral(
                   "Loading the differences from %1 stopped before %2: the line to the tally system was "
                   "lost.\n%3")
            .arg(file, stoppedAt, loaded);
    case WorkStop::Cancelled:
        return QStringLiteral("Loading the differences from %1 was cancelled before %2.\n%3")
            .arg(file, stoppedAt, loaded);
    case WorkStop::Ending:
        return QStringLiteral(
                   "Loading the differences from %1 was stopped by the end of the program before %2.\n%3")
            .arg(file, stoppedAt, loaded);
    case WorkStop::None:
        break;
    }
    return QString();
}

QString StepStoppedText(bool undo, const QString &step, const QString &stoppedAt, const WorkRun &run,
                        int routes)
{
    const QString what = (undo ? QStringLiteral("Undo of ") : QStringLiteral("Redo of ")) + step;
    // Shared by all the stop reasons below. An undo with 2 of 5 routes done reads "2 of its 5
    // routes were set back"; a redo says "set again".
    const QString done =
        QStringLiteral("%1 of its %2 routes were %3; the others are as they were, and the step is no "
                       "longer in the undo history.")
            .arg(run.done)
            .arg(routes)
            .arg(undo ? QStringLiteral("set back") : QStringLiteral("set again"));
    switch (run.stop) {
    // The output in doubt is named apart from the count, which covers just the routes in run.done.
    case WorkStop::Unanswered:
        return QStringLiteral("%1 stopped at %2, which the device did not confirm: it gave no whole answer, "
                              "so it may hold either route; the output shows \"?\" until the device is "
                              "asked.\n%3")
            .arg(what, stoppedAt, done);
    case WorkStop::LineLost:
        return QStringLiteral("%1 stopped before %2: the line to the tally system was lost.\n%3")
            .arg(what, stoppedAt, done);
    case WorkStop::Cancelled:
        return QStringLiteral("%1 was cancelled before %2.\n%3").arg(what, stoppedAt, done);
    case WorkStop::Ending:
        return QStringLiteral("%1 was stopped by the end of the program before %2.\n%3")
            .arg(what, stoppedAt, done);
    case WorkStop::None:
        break;
    }
    return QString();
}

QString LoadedFileLabel(const QString &name, int loaded, bool whole)
{
    // A whole load shows the bare name, and the count is then not looked at.
    if (whole) {
        return name;
    }
    return loaded == 0 ? QStringLiteral("stopped: %1, no record").arg(name)
                       : QStringLiteral("stopped: %1, records 1\u2013%2").arg(name).arg(loaded);
}
