#include "support/test_files.h"
#include "support/window_fixture.h"

#include "core/files/tally_records.h"
#include "window/files/frm_compare.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QUndoStack>

#include <functional>

using namespace Qt::Literals::StringLiterals;

// Long operations of many commands against the simulator: what is pressed meanwhile is
// dropped, "Cancel", "X" and a termination signal are honoured between two commands, the
// first unanswered command stops them, and the operator is told where. Output row k is
// 3/k+2 (RoutingConfig); input 1 is 2/1.
class tst_LongWork : public QObject
{
    Q_OBJECT

private slots:
    void enterDuringALoadIsDropped();
    void cancelStopsAFullLoad_data();
    void cancelStopsAFullLoad();
    void hangUpOnRecord500();
    void stepUndoStops_data();
    void stepUndoStops();
};

namespace {

// Records routing input 1 to outputs 1..count.
QByteArray routesToInput1(int count)
{
    QByteArray bytes;
    for (int k = 1; k <= count; ++k) {
        bytes += "[3][" + QByteArray::number(k + 2) + "][2][1][1][0][0][0]\r\n";
    }
    return bytes;
}

// Runs what once the simulator has received at least lines lines since its mark, from a
// timer that ticks while the window's long operation runs events.
void whenReceived(WindowFixture &h, qsizetype lines, std::function<void()> what)
{
    auto *timer = new QTimer(&h.w());
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [&h, timer, lines, what = std::move(what)] {
        if (h.lines().size() >= lines) {
            timer->stop();
            what();
            timer->deleteLater();
        }
    });
    timer->start();
}

QStringList linesStartingWith(const QStringList &lines, const QString &word)
{
    QStringList found;
    for (const QString &line : lines) {
        if (line.startsWith(word)) {
            found.append(line);
        }
    }
    return found;
}

} // namespace

// At 9600 baud a partial load of 30 records takes about a second: Enter twice in the output
// list meanwhile (the input list on "Unassigned") must not clear outputs afterwards.
void tst_LongWork::enterDuringALoadIsDropped()
{
    WindowFixture h(RoutingConfig(40, 4), {u"--baud"_s, u"9600"_s});
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    const QString path = h.dir.filePath(u"thirty.vn6"_s);
    QVERIFY(writeBytes(path, routesToInput1(30)));
    h.dialogs.chooseFile(path);
    bool pressed = false;
    whenReceived(h, 5, [&] {
        QTest::keyClick(w.List1, Qt::Key_Return);
        QTest::keyClick(w.List1, Qt::Key_Return);
        pressed = true;
    });

    QTest::mouseClick(w.cmdPartLoadMatrix, Qt::LeftButton);

    QVERIFY(pressed);
    const QStringList lines = h.lines();
    QCOMPARE(lines.size(), 30);
    QCOMPARE(linesStartingWith(lines, u"Map "_s).size(), 30);
    QCOMPARE(h.sim.tableEntries().size(), 30);
    QCOMPARE(w.lblError->text(), u"Input ignored while busy"_s);
    QCOMPARE(w.List1->rowText(0), u"Out 1\t 1\t\t"_s);
    QCOMPARE(w.lblFileName->text(), u"thirty.vn6"_s);
    QVERIFY(w.cmdMapIt->isEnabled());
    // Nothing queued comes afterwards either.
    QTest::qWait(200);
    QCOMPARE(h.lines().size(), 30);
}

void tst_LongWork::cancelStopsAFullLoad_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("the Cancel button") << false;
    QTest::newRow("Escape") << true;
}

void tst_LongWork::cancelStopsAFullLoad()
{
    QFETCH(bool, escape);
    WindowFixture h(RoutingConfig(40, 4), {u"--baud"_s, u"9600"_s});
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    const QString path = h.dir.filePath(u"thirty.vn6"_s);
    QVERIFY(writeBytes(path, routesToInput1(30)));
    h.dialogs.chooseFile(path);
    h.dialogs.answer(MsgAnswer::Ok);
    h.dialogs.answer(MsgAnswer::Ok);
    bool shown = false;
    whenReceived(h, 10, [&] {
        shown = w.cmdCancelDownload->isVisible();
        if (escape) {
            QTest::keyClick(w.List1, Qt::Key_Escape);
        } else {
            QTest::mouseClick(w.cmdCancelDownload, Qt::LeftButton);
        }
    });

    QTest::mouseClick(w.cmdLoadMatrix, Qt::LeftButton);

    QVERIFY(shown);
    QVERIFY(!w.cmdCancelDownload->isVisible());
    const int loaded = int(linesStartingWith(h.lines(), u"Map "_s).size());
    QVERIFY2(loaded > 0 && loaded < 30, qPrintable(QString::number(loaded)));
    QCOMPARE(h.sim.tableEntries().size(), loaded);
    QCOMPARE(h.dialogs.shown().size(), 2);
    const MessageBoxRequest &box = h.dialogs.shown().at(1);
    QCOMPARE(box.title, u"Load Stopped"_s);
    QCOMPARE(box.text,
             u"Loading %1 was cancelled after record %2 of 30.\nRecords 1 to %2 were loaded; the rest of "
             u"the file was not."_s.arg(path)
                 .arg(loaded));
    QCOMPARE(w.lblFileName->text(), u"stopped: thirty.vn6, records 1\u2013%1"_s.arg(loaded));
    QCOMPARE(w.List1->rowText(loaded - 1), u"Out %1\t 1\t\t"_s.arg(loaded));
    QCOMPARE(w.List1->rowText(loaded), u"Out %1\t\t\t"_s.arg(loaded + 1));
}

// The device hangs up half-way through its answer to record 500: that is the last record
// it saw, the one the box names; the label names the records loaded, and the comparison
// says what replaced the table it compares.
void tst_LongWork::hangUpOnRecord500()
{
    WindowFixture h(RoutingConfig(600, 4), {u"--hangup-after"_s, u"500"_s, u"--only"_s, u"Map"_s},
                    ShortWaitTimes);
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    w.SyncWithVornSix();
    const QString path = h.dir.filePath(u"six hundred.vn6"_s);
    QVERIFY(writeBytes(path, routesToInput1(600)));
    h.dialogs.chooseFile(path);
    h.dialogs.answer(MsgAnswer::Ok);
    h.dialogs.answer(MsgAnswer::Ok);

    QTest::mouseClick(w.cmdLoadMatrix, Qt::LeftButton);

    const QStringList maps = linesStartingWith(h.lines(), u"Map "_s);
    QCOMPARE(maps.size(), 500);
    QCOMPARE(maps.last(), u"Map 3 502 2 1\\r\\n"_s);
    QCOMPARE(h.dialogs.shown().size(), 2);
    const MessageBoxRequest &box = h.dialogs.shown().at(1);
    QCOMPARE(box.title, u"Load Stopped"_s);
    QCOMPARE(box.text,
             u"Loading %1 stopped at record 500 of 600, which the device did not confirm: "
             u"[3][502][2][1][1][0][0][0]\nIt gave no whole answer, so it may hold this route or the one "
             u"before; the output shows \"?\" until the device is asked.\nRecords 1 to 499 were loaded; the "
             u"rest of the file was not."_s.arg(path));
    QCOMPARE(w.lblFileName->text(), u"stopped: six hundred.vn6, records 1\u2013499"_s);
    QCOMPARE(w.List1->rowText(498), u"Out 499\t 1\t\t"_s);
    QCOMPARE(w.List1->rowText(499), u"Out 500\t?\t\t"_s);
    QCOMPARE(w.List1->rowText(500), u"Out 501\t\t\t"_s);

    const QString other = h.dir.filePath(u"other.vn6"_s);
    QVERIFY(writeBytes(other, routesToInput1(2)));
    h.dialogs.chooseFile(other);
    QTest::keyClick(w.List1, Qt::Key_D, Qt::ControlModifier);
    QVERIFY(w.CompareWindow);
    const QString told = w.CompareWindow->lblTableRead->text();
    QVERIFY2(told.startsWith(u"This table was last read from the device at "_s), qPrintable(told));
    QVERIFY2(told.contains(u" it was replaced by the load of six hundred.vn6, which stopped."_s),
             qPrintable(told));
}

void tst_LongWork::stepUndoStops_data()
{
    QTest::addColumn<bool>("silence");
    QTest::newRow("the device goes silent at route 100") << true;
    QTest::newRow("X") << false;
}

// A step of 300 routes (Load Differences) is undone, last route first, each back to no
// route ("Res", "ClrMap"). It stops at the first "ClrMap" left unanswered, or after the
// route in flight when "X" is pressed; a step stopped half-way leaves the history. (A
// termination signal: tst_signal_end_TERM_undo, on the program itself.)
void tst_LongWork::stepUndoStops()
{
    QFETCH(bool, silence);
    QStringList simArgs;
    if (silence) {
        simArgs = QStringList{u"--silent-after"_s, u"99"_s, u"--only"_s, u"ClrMap"_s};
    }
    WindowFixture h(RoutingConfig(300, 4), simArgs, ShortWaitTimes);
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    const QString path = h.dir.filePath(u"three hundred.vn6"_s);
    QVERIFY(writeBytes(path, routesToInput1(300)));
    const QList<RouteDifference> differences =
        CompareTables(w.WindowTableRecords(), ReadTallyFile(path).records, w.Table().layout());
    QCOMPARE(differences.size(), 300);
    QVERIFY(w.LoadDifferences(path, differences));
    QCOMPARE(w.RouteUndo->count(), 1);
    h.mark();

    QSignalSpy ended(&w, &frmVorn6Main::endProgram);
    qsizetype linesAtEnd = -1;
    if (!silence) {
        whenReceived(h, 60, [&] {
            linesAtEnd = h.lines().size();
            QTest::mouseClick(w.cmdClose, Qt::LeftButton);
        });
    } else {
        h.dialogs.answer(MsgAnswer::Ok);
    }

    w.actUndoRoute->trigger();

    const QStringList lines = h.lines();
    QCOMPARE(w.RouteUndo->count(), 0);
    QVERIFY(w.cmdMapIt->isEnabled());
    if (silence) {
        QCOMPARE(linesStartingWith(lines, u"ClrMap "_s).size(), 100);
        QCOMPARE(lines.last(), u"ClrMap 3  203\\r\\n"_s);
        QCOMPARE(h.dialogs.shown().size(), 1);
        const MessageBoxRequest &box = h.dialogs.shown().first();
        QCOMPARE(box.title, u"Undo Stopped"_s);
        QCOMPARE(box.text,
                 u"Undo of Load Differences stopped at Out 201, which the device did not confirm: it gave "
                 u"no whole answer, so it may hold either route; the output shows \"?\" until the device "
                 u"is asked.\n99 of "
                 u"its 300 routes were set back; the others are as they were, and the step is no longer "
                 u"in the undo history."_s);
        QCOMPARE(w.List1->rowText(200), u"Out 201\t?\t\t"_s);
        QCOMPARE(w.List1->rowText(201), u"Out 202\t\t\t"_s);
        QCOMPARE(w.List1->rowText(199), u"Out 200\t 1\t\t"_s);
        return;
    }
    QVERIFY(linesAtEnd > 0);
    // The route in flight when the end came is the last one sent.
    QVERIFY2(lines.size() - linesAtEnd <= 2, qPrintable(QString::number(lines.size() - linesAtEnd)));
    QVERIFY(h.dialogs.shown().isEmpty());
    QCOMPARE(ended.size(), 1);
    const int undone = int(linesStartingWith(lines, u"ClrMap "_s).size());
    QVERIFY(undone > 0 && undone < 300);
    QCOMPARE(w.List1->rowText(300 - undone), u"Out %1\t\t\t"_s.arg(300 - undone + 1));
    QCOMPARE(w.List1->rowText(300 - undone - 1), u"Out %1\t 1\t\t"_s.arg(300 - undone));
}

QTEST_MAIN(tst_LongWork)
#include "tst_long_work.moc"
