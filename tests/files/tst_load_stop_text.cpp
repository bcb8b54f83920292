/*
 * Pins down the exact wording of the texts for a load that ended early, for the label of the
 * loaded file and for the age of the table. Each check is a pair of slots: the one ending in _data
 * fills a table of arguments and expected text, and Qt Test runs its partner once for each row.
 * The rows share no state, so they can be reordered or extended freely.
 */
#include "core/files/load_stop_text.h"
#include "core/files/table_time_text.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// What a stopped load says, and what the comparison says about the table it compares.
class tst_LoadStopText : public QObject
{
    Q_OBJECT

private slots:
    void loadStopped_data();
    void loadStopped();
    void fileLabel_data();
    void fileLabel();
    void tableTime_data();
    void tableTime();
};

void tst_LoadStopText::loadStopped_data()
{
    // The count of records known to be loaded. The record in trouble is therefore done + 1: 499
    // gives "stopped at record 500" and "Records 1 to 499 were loaded".
    QTest::addColumn<int>("done");
    QTest::addColumn<WorkStop>("stop");
    QTest::addColumn<QString>("text");

    // The record named is the one the device saw last: sent and not answered, or after a lost
    // line the first one not sent.
    QTest::newRow("unanswered")
        << 499 << WorkStop::Unanswered
        << u"Loading /s/a.vn6 stopped at record 500 of 600, which the device did not "
           u"confirm: [R]\nIt gave no whole answer, so it may hold this route or the one before; the "
           u"output shows \"?\" until the device is asked.\nRecords 1 to 499 were loaded; the rest of the file was not."_s;
    QTest::newRow("line lost after record 500")
        << 500 << WorkStop::LineLost
        << u"Loading /s/a.vn6 stopped after record 500 of 600: the line to the tally system was lost, and "
           u"record 501 ([R]) and the rest of the file were not sent.\nRecords 1 to 500 were loaded; the "
           u"rest "
           u"of the file was not."_s;
    // With a count of 0 there is no range to give, so the closing sentence changes too. Neither
    // this row nor the next expects the record text [R].
    QTest::newRow("cancelled before the first")
        << 0 << WorkStop::Cancelled
        << u"Loading /s/a.vn6 was cancelled before its first record.\nNo record was loaded."_s;
    QTest::newRow("program ending")
        << 7 << WorkStop::Ending
        << u"Loading /s/a.vn6 was stopped by the end of the program after record 7 "
           u"of 600.\nRecords 1 to 7 were loaded; the rest of the file was not."_s;
}

void tst_LoadStopText::loadStopped()
{
    QFETCH(int, done);
    QFETCH(WorkStop, stop);
    QFETCH(QString, text);
    QCOMPARE(LoadStoppedText(u"/s/a.vn6"_s, WorkRun{done, stop}, 600, u"[R]"_s), text);
}

void tst_LoadStopText::fileLabel_data()
{
    QTest::addColumn<int>("loaded");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QString>("label");

    QTest::newRow("all of it") << 12 << true << u"a.vn6"_s;
    // The label turns the count into a range from 1, so 500 gives "1–500". The count does not show
    // when the file is whole, as the 12 above shows.
    QTest::newRow("part of it") << 500 << false << u"stopped: a.vn6, records 1\u2013500"_s;
    QTest::newRow("nothing") << 0 << false << u"stopped: a.vn6, no record"_s;
}

void tst_LoadStopText::fileLabel()
{
    QFETCH(int, loaded);
    QFETCH(bool, whole);
    QFETCH(QString, label);
    QCOMPARE(LoadedFileLabel(u"a.vn6"_s, loaded, whole), label);
}

void tst_LoadStopText::tableTime_data()
{
    QTest::addColumn<QDateTime>("readAt");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QDateTime>("changedAt");
    QTest::addColumn<QString>("text");

    const QDateTime early(QDate(2026, 3, 1), QTime(1, 3, 22));
    const QDateTime late(QDate(2026, 3, 1), QTime(1, 9, 5));
    const QString read = u"This table was last read from the device at 2026-03-01 01:03:22."_s;
    const QString never = u"This table has not been read from the device since the program started."_s;
    // A default QDateTime is invalid and stands for "never happened", here for the change and
    // further down for the reading.
    QTest::newRow("read, nothing since") << early << QString() << QDateTime() << read;
    QTest::newRow("replaced after the reading")
        << early << u"replaced by the load of a.vn6"_s << late
        << read + u" At 2026-03-01 01:09:05 it was replaced by the load of a.vn6."_s;
    // The change at 01:03:22 is older than the reading at 01:09:05, so the reading already covers
    // it and the text leaves it out.
    QTest::newRow("read again after the change")
        << late << u"cleared by Clear All"_s << early
        << u"This table was last read from the device at 2026-03-01 01:09:05."_s;
    QTest::newRow("never read, changed") << QDateTime() << u"cleared by Clear All"_s << early
                                         << never + u" At 2026-03-01 01:03:22 it was cleared by Clear All."_s;
}

void tst_LoadStopText::tableTime()
{
    QFETCH(QDateTime, readAt);
    QFETCH(QString, change);
    QFETCH(QDateTime, changedAt);
    QFETCH(QString, text);
    QCOMPARE(TableTimeText(readAt, change, changedAt), text);
}

// These functions work on plain values, so the tests run without an application object.
QTEST_APPLESS_MAIN(tst_LoadStopText)
#include "tst_load_stop_text.moc"
