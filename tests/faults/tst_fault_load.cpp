#include "fault_matrix.h"

using namespace FaultMatrix;

// The online full load (LoadMatrixMappings: "Init", the units enabled, each record sent)
// of a tally file, against a device whose answers to "Map" misbehave. The fault's table
// is the file; the device starts empty.
class tst_FaultLoad : public QObject
{
    Q_OBJECT

private slots:
    void answers_data() { AddRows(Family::Answers); }
    void answers() { cell(); }
    void silence_data() { AddRows(Family::Silence); }
    void silence() { cell(); }
    void slow_data() { AddRows(Family::Slow); }
    void slow() { cell(); }
    void unfinished_data() { AddRows(Family::Unfinished); }
    void unfinished() { cell(); }

private:
    void cell();
};

namespace {
// RawMaps holds a load's records in slots 0..999.
constexpr qsizetype LoadCapacity = 1000;
} // namespace

void tst_FaultLoad::cell()
{
    QFETCH(int, fault);
    const DeviceFault &f = Faults().at(fault);
    Cell cell(f, QStringLiteral("Map"), 0, false);
    QVERIFY(cell.harness->goOnline());
    // Each line of the file is one record.
    const QString path = cell.writeFile(QStringLiteral("load.vn6"), Texts(f.table));
    const QList<TableEntry> &records = f.table;
    const bool tooMany = records.size() > LoadCapacity;
    // A file with lines that are not route strings is refused before anything is sent.
    if (std::any_of(records.cbegin(), records.cend(),
                    [](const TableEntry &entry) { return !entry.fileRecord; })) {
        cell.dialogs().answer(MsgAnswer::Ok);
        QVERIFY(!cell.w().LoadMatrixMappings(path, QStringLiteral("Full")));
        QCOMPARE(cell.dialogs().shown().value(0).title, QStringLiteral("File Error"));
        QVERIFY(cell.sim().linesSinceMark().isEmpty());
        cell.checkStillAnswers();
        cell.checkRouteGoesOut();
        QVERIFY(cell.dialogs().allAnswersUsed());
        return;
    }
    // The question before the system is cleared.
    cell.dialogs().answer(MsgAnswer::Ok);
    if (f.stopsLoad || tooMany) {
        cell.dialogs().answer(MsgAnswer::Ok);
    }
    const int commands = 1 + cell.w().EnabledUnitCount + 2 * int(std::min(records.size(), LoadCapacity));
    cell.timed(commands, 0,
               [&cell, &path] { QVERIFY(cell.w().LoadMatrixMappings(path, QStringLiteral("Full"))); });
    QCOMPARE(cell.dialogs().shown().value(0).title, QStringLiteral("Load Tally Matrix"));

    // The records the load took: the longest run from the first whose routes the program
    // now shows. A stopped load took fewer than the file holds, a finished one all it can.
    qsizetype loaded = std::min(records.size(), LoadCapacity);
    const auto matches = [&cell, &records](qsizetype count) {
        const QList<TableEntry> taken = records.mid(0, count);
        for (int k = 1; k <= cell.w().OutputCount; ++k) {
            const Output output{cell.w().OutUnits.value(k), cell.w().OutChannels.value(k)};
            if (cell.w().LocalMaps.value(k) != LastRouteOf(taken, output)) {
                return false;
            }
        }
        return true;
    };
    while (loaded > 0 && !matches(loaded)) {
        --loaded;
    }
    QVERIFY2(matches(loaded), "the program shows routes that no prefix of the file holds");
    if (f.stopsLoad) {
        QVERIFY2(loaded < records.size(), qPrintable(QString::number(loaded)));
        QCOMPARE(cell.dialogs().shown().value(1).title, QStringLiteral("Load Stopped"));
    } else {
        QCOMPARE(loaded, std::min(records.size(), LoadCapacity));
    }
    // What the program shows as routed, the device holds: the record's very text, since
    // these files hold their routes as the device writes them.
    const QStringList device = cell.sim().tableEntries();
    for (int k = 1; k <= cell.w().OutputCount; ++k) {
        const QString shown = cell.w().LocalMaps.value(k);
        QVERIFY2(shown.isEmpty() || device.contains(shown), qPrintable(shown));
    }
    cell.checkStillAnswers();
    cell.checkRouteGoesOut();
    QVERIFY(cell.dialogs().allAnswersUsed());
}

QTEST_MAIN(tst_FaultLoad)
#include "tst_fault_load.moc"
