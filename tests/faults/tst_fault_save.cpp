#include "fault_matrix.h"

#include <QFile>

using namespace FaultMatrix;

// The online save ("Save": "Comp", the file dialog, the whole-table reading, the file)
// over an existing tally file, against a device whose answers to "RawMap" misbehave.
class tst_FaultSave : public QObject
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
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}
} // namespace

void tst_FaultSave::cell()
{
    QFETCH(int, fault);
    const DeviceFault &f = Faults().at(fault);
    Cell cell(f, QStringLiteral("RawMap"), 0, true);
    QVERIFY(cell.harness->goOnline());
    const QString path =
        cell.writeFile(QStringLiteral("studio.vn6"), {QStringLiteral("[1][4][2][1][1][0][0][0]"),
                                                      QStringLiteral("[2][1][1][3][1][0][0][0]")});
    const QByteArray before = FileBytes(path);
    const QString label = cell.w().lblFileName->text();
    cell.dialogs().chooseFile(path);
    cell.dialogs().answer(MsgAnswer::Yes);
    // A file holds 999 entries; the operator hears of the ones it lacks.
    const bool oversized = f.table.size() > 999;
    if (!f.savesOnline || oversized) {
        cell.dialogs().answer(MsgAnswer::Ok);
    }
    const int commands = 1 + int(ReadablePrefix(f.table).size()) + 1;
    cell.timed(commands, cell.harness->times.tableSettleMs, [&cell] { cell.w().cmdSaveMatrix_Click(); });

    QCOMPARE(cell.sim().linesSinceMark().value(0), QStringLiteral("Comp\\r\\n"));
    cell.checkReadCopy(true);
    if (f.savesOnline) {
        QStringList written;
        for (int n = 1; n <= cell.w().MapStrings; ++n) {
            written.append(cell.w().RawMaps.value(n));
        }
        QCOMPARE(FileBytes(path), FileBytesOf(written));
        QCOMPARE(cell.w().lblFileName->text(), QStringLiteral("studio.vn6"));
        QCOMPARE(cell.dialogs().shown().size(), oversized ? 2 : 1);
        if (oversized) {
            QCOMPARE(cell.dialogs().shown().at(1).title, QStringLiteral("File Incomplete"));
        }
    } else {
        // A reading the device broke off is not the table: the file keeps every byte.
        QCOMPARE(FileBytes(path), before);
        QCOMPARE(cell.dialogs().shown().size(), 2);
        QCOMPARE(cell.dialogs().shown().at(1).title, QStringLiteral("Save Stopped"));
        QCOMPARE(cell.w().lblFileName->text(), label);
    }
    cell.checkStillAnswers();
    cell.checkRouteGoesOut();
    QVERIFY(cell.dialogs().allAnswersUsed());
}

QTEST_MAIN(tst_FaultSave)
#include "tst_fault_save.moc"
