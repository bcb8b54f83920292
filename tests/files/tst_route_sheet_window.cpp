/*
 * Drives the table's export, import and print through a real window with scripted dialogs, and
 * checks what the operator is shown as well as what the device is sent. Export and print use a
 * window started offline, with routes set by ApplyRoute; the imports use OnlineStudio, whose
 * device already holds three routes. Files, printers and answers are queued before the action is
 * triggered, because the dialogs come up inside that call. The results are judged from outside:
 * the CSV through pythonReadsCsv, the PDF through the text pdftotext finds in it. The last test
 * skips the window and feeds RouteSheetPdf directly.
 */
#include "support/window_fixture.h"

#include "core/files/route_sheet.h"
#include "print/route_sheet_print.h"
#include "support/python_oracle.h"
#include "support/test_files.h"

#include <QAction>
#include <QMenu>
#include <QPdfWriter>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

// "Export to CSV…", "Import from CSV…" and "Print…" of the real window, through the output
// list's menu. Cam 1..5 are 3/4, 3/5, 3/6, 4/1, 4/2; Mic 1..4 are 1/1, 1/2, 2/1, 2/2.
class tst_RouteSheetWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests, in this order; a slot ending in _data only supplies
    // the rows for the test whose name it extends.
    void exportWritesTheWindowsTable();
    void importLoadsTheSheetPartly();
    void importThatCannotBeCheckedSaysSo();
    void faultyImportIsRefusedWhole();
    void printsTheSheetOnThePrinterChosen();
    void sheetIsReadableOnA4AndLetter_data();
    void sheetIsReadableOnA4AndLetter();
};

namespace {

// The device's table: Cam 1 Mic 1, Cam 2 Mic 1 & Mic 2, Cam 4 Mic 3.
const QByteArray DeviceTable = "[3][4][1][1][1][0][0][0]\r\n[3][5][1][1][1][1][2][1]\r\n"
                               "[4][1][2][1][1][0][0][0]\r\n";

// Compares the whole visible text, so the "…" character must match too. Gives nullptr when no
// entry has that text, which callers check before they trigger it.
QAction *menuEntry(frmVorn6Main &w, const QString &text)
{
    for (QAction *action : w.OutputListMenu()->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// The window online with DeviceTable read, and a folder for the test's files.
struct OnlineStudio
{
    // The simulator gets the table file's path as an argument, so the file has to be written
    // before h is built. The member order sees to that: dir, then device, then h.
    explicit OnlineStudio(const QStringList &simArgs = {})
        : device(writeDevice()),
          h(StudioConfig(), QStringList{u"--table"_s, device} + simArgs, ShortWaitTimes)
    {
    }

    // Gives an empty path when the file cannot be written.
    QString writeDevice()
    {
        const QString path = dir.filePath(u"device.vn6"_s);
        return writeBytes(path, DeviceTable) ? path : QString();
    }

    // Brings the window up and has it read the device's table. The mark comes last, so that
    // lines() in the tests holds the import's traffic and not that of the start-up.
    bool start()
    {
        if (!h.start(true)) {
            return false;
        }
        h.w().SyncWithVornSix();
        h.mark();
        return true;
    }

    // Declared first because writeDevice() already uses it while device is initialised; being
    // destroyed last, the folder also outlives the window and the simulator.
    QTemporaryDir dir;
    QString device;
    WindowFixture h;
};

// Gives the text of the whole PDF, laid out in columns as on paper, with a form feed at the end of
// each page. A pdftotext that is absent, hangs for a minute or fails gives a marker text instead,
// so the caller's check fails and prints the cause.
QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    return process.waitForFinished(60000) && process.exitCode() == 0
               ? QString::fromUtf8(process.readAllStandardOutput())
               : u"<pdftotext failed>"_s;
}

} // namespace

void tst_RouteSheetWindow::exportWritesTheWindowsTable()
{
    WindowFixture h(StudioConfig());
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    // Names as no Vorn6.ini can hold them: the file carries whatever the table names.
    w.OutNames.set(1, u"Cam 1, \"left\"\nrow 2"_s);
    w.InNames.set(2, u"Mic 2 – Bühne"_s);
    // Cam 1 gets the single input 1/2, Mic 2. The next route has mode 2, an OR of 1/1 and 2/2, so
    // Cam 3 gets Mic 1 OR Mic 4. Cam 2 stays without a route.
    w.ApplyRoute(1, u"[3][4][1][2][1][0][0][0]"_s);
    w.ApplyRoute(3, u"[3][6][1][1][1][2][2][2]"_s);
    const QString csv = h.dir.filePath(u"window.csv"_s);
    h.dialogs.chooseFile(csv);

    QAction *entry = menuEntry(w, u"Export to CSV…"_s);
    QVERIFY(entry);
    QCOMPARE(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    entry->trigger();

    // value(0) gives an empty request if no dialog came up, so the comparison fails rather than
    // the index.
    QCOMPARE(h.dialogs.fileDialogs().value(0).title, u"Export Routing Table to CSV"_s);
    QCOMPARE(h.dialogs.fileDialogs().value(0).filter, u"CSV file(*.csv)|*.csv"_s);
    const CsvRows rows = pythonReadsCsv(fileBytes(csv));
    // A header and one row for each of the five outputs, routed or not; rows.at(n) is therefore
    // output n. The line break inside Cam 1's name must not count as a row.
    QCOMPARE(rows.size(), 6);
    // Number, name, unit and channel of the output, the kind of route, the same four for the first
    // and the second input, then the route string. A single route leaves the second input's four
    // fields empty.
    QCOMPARE(rows.at(1), (QStringList{u"1"_s,
                                      u"Cam 1, \"left\"\nrow 2"_s,
                                      u"3"_s,
                                      u"4"_s,
                                      u"single"_s,
                                      u"2"_s,
                                      u"Mic 2 – Bühne"_s,
                                      u"1"_s,
                                      u"2"_s,
                                      {},
                                      {},
                                      {},
                                      {},
                                      u"[3][4][1][2][1][0][0][0]"_s}));
    QCOMPARE(rows.at(2).mid(0, 6), (QStringList{u"2"_s, u"Cam 2"_s, u"3"_s, u"5"_s, u"none"_s, {}}));
    QCOMPARE(rows.at(3),
             (QStringList{u"3"_s, u"Cam 3"_s, u"3"_s, u"6"_s, u"OR"_s, u"1"_s, u"Mic 1"_s, u"1"_s, u"1"_s,
                          u"4"_s, u"Mic 4"_s, u"2"_s, u"2"_s, u"[3][6][1][1][1][2][2][2]"_s}));
    // Exporting sends the device nothing.
    QCOMPARE(h.lines(), QStringList());
}

void tst_RouteSheetWindow::importLoadsTheSheetPartly()
{
    OnlineStudio studio;
    QVERIFY(studio.start());
    WindowFixture &h = studio.h;
    frmVorn6Main &w = h.w();
    // Semicolons and a byte-order mark, as a spreadsheet program saves: Cam 1 gets Mic 4,
    // Cam 2 the OR of Mic 3 and Mic 1, Cam 4 no route; Cam 3 and Cam 5 are not named.
    const QString csv = studio.dir.filePath(u"plan.csv"_s);
    // The sheet has only some of the export's columns. An empty Route beside one input name is
    // read as a single route, and "none" takes the output's route away.
    QVERIFY(writeBytes(csv, "\xef\xbb\xbfOutput Name;Route;Input Name;Second Input Name\n"
                            "Cam 1;;Mic 4;\nCam 2;OR;Mic 3;Mic 1\nCam 4;none;;\n"));
    h.dialogs.chooseFile(csv);

    QAction *entry = menuEntry(w, u"Import from CSV…"_s);
    QVERIFY(entry);
    entry->trigger();

    QCOMPARE(h.dialogs.fileDialogs().value(0).title, u"Import Routing Table from CSV"_s);
    // Loaded as a partial load, then read back and found as the sheet says.
    QCOMPARE(h.lines(), (QStringList{u"Map 3 4 2 2\\r\\n"_s, u"Map 3 5 2 1\\r\\n"_s, u"OR 3 5 1 1\\r\\n"_s,
                                     u"Res 4  1\\r\\n"_s, u"ClrMap 4  1\\r\\n"_s, u"Comp\\r\\n"_s,
                                     u"RawMap 1\\r\\n"_s, u"RawMap 2\\r\\n"_s, u"RawMap 3\\r\\n"_s}));
    // A row's text is the name, first input, operator and second input, parted by tabs. Rows count
    // from 0, so Cam 4 is row 3.
    QCOMPARE(w.List1->rowText(0), u"Cam 1\t 4\t\t"_s);
    QCOMPARE(w.List1->rowText(1), u"Cam 2\t 3\t||\t 1"_s);
    QCOMPARE(w.List1->rowText(3), u"Cam 4\t\t\t"_s);
    QCOMPARE(h.dialogs.shown().size(), 0);
    QCOMPARE(h.sim.tableEntries(),
             (QStringList{u"[3][4][2][2][1][0][0][0]"_s, u"[3][5][2][1][1][1][1][2]"_s}));
}

void tst_RouteSheetWindow::importThatCannotBeCheckedSaysSo()
{
    // The device answers the start-up's reading (four "RawMap" lines), then no "RawMap".
    OnlineStudio studio({u"--only"_s, u"RawMap"_s, u"--silent-after"_s, u"4"_s});
    QVERIFY(studio.start());
    WindowFixture &h = studio.h;
    const QString csv = studio.dir.filePath(u"plan.csv"_s);
    // Here the sheet names both sides by number: output 5 is 4/2 and input 4 is 2/2, hence "Map 4
    // 2 2 2".
    QVERIFY(writeBytes(csv, "Output Number,Input Number\r\n5,4\r\n"));
    h.dialogs.chooseFile(csv);
    h.dialogs.answer(MsgAnswer::Ok);

    QTest::keyClick(h.w().List1, Qt::Key_I, Qt::ControlModifier);

    // Only the first three lines are compared; what follows the unanswered "RawMap 1" is left
    // open.
    QCOMPARE(h.lines().mid(0, 3),
             (QStringList{u"Map 4 2 2 2\\r\\n"_s, u"Comp\\r\\n"_s, u"RawMap 1\\r\\n"_s}));
    QCOMPARE(h.dialogs.shown().size(), 1);
    QCOMPARE(h.dialogs.shown().at(0).title, u"Import Unchecked"_s);
    QVERIFY2(h.dialogs.shown().at(0).text.startsWith(u"The routes of "_s + csv +
                                                     u" were sent, but the table could not be read back"_s),
             qPrintable(h.dialogs.shown().at(0).text));
}

void tst_RouteSheetWindow::faultyImportIsRefusedWhole()
{
    OnlineStudio studio;
    QVERIFY(studio.start());
    WindowFixture &h = studio.h;
    frmVorn6Main &w = h.w();
    // Cam 1, Cam 2 and Cam 4, the outputs that DeviceTable routes.
    const QStringList before{w.List1->rowText(0), w.List1->rowText(1), w.List1->rowText(3)};
    const QString csv = studio.dir.filePath(u"plan.csv"_s);
    QVERIFY(writeBytes(csv, "Output Number,Input Name\r\n1,Mic 4\r\n9,Mic 1\r\n1,Mic 2\r\n"));
    h.dialogs.chooseFile(csv);
    h.dialogs.answer(MsgAnswer::Ok);

    QTest::keyClick(w.List1, Qt::Key_I, Qt::ControlModifier);

    QCOMPARE(h.dialogs.shown().size(), 1);
    const MessageBoxRequest box = h.dialogs.shown().at(0);
    QCOMPARE(box.title, u"Import Refused"_s);
    QCOMPARE(box.text, csv +
                           u" was not imported: 2 of its rows cannot be.\nNothing was sent and no route was "
                           "changed.\n\nline 3: there is no output 9: the configuration numbers them 1 to 5\n"
                           "line 4: output 1 \"Cam 1\" (3:4) is given again; it is first given on line 2"_s);
    QCOMPARE(h.lines(), QStringList());
    QCOMPARE((QStringList{w.List1->rowText(0), w.List1->rowText(1), w.List1->rowText(3)}), before);
}

void tst_RouteSheetWindow::printsTheSheetOnThePrinterChosen()
{
    WindowFixture h(StudioConfig());
    QVERIFY(h.start(false));
    frmVorn6Main &w = h.w();
    w.ApplyRoute(2, u"[3][5][1][1][1][2][1][1]"_s);
    const QString pdf = h.dir.filePath(u"sheet.pdf"_s);
    {
        // The writer has to live until the print has run, and be gone before pdfText() reads the
        // file; the block sets both limits.
        QPdfWriter printer(pdf);
        h.dialogs.choosePrinter(&printer);
        QAction *entry = menuEntry(w, u"Print…"_s);
        QVERIFY(entry);
        QCOMPARE(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
        entry->trigger();
    }
    QCOMPARE(h.dialogs.printDialogs(), QStringList{u"Print Routing Sheet"_s});
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(w.SystemName), qPrintable(text));
    QVERIFY2(text.contains(u"from the table edited offline"_s), qPrintable(text));
    // The row must stand alone on its line. Mode 1 is AND, and the inputs 1/1 and 2/1 are Mic 1
    // and Mic 3.
    QVERIFY2(QRegularExpression(u"^\\s*2\\s+Cam 2\\s+3:5\\s+Mic 1 AND Mic 3\\s*$"_s,
                                QRegularExpression::MultilineOption)
                 .match(text)
                 .hasMatch(),
             qPrintable(text));
    QVERIFY(
        QRegularExpression(u"^\\s*5\\s+Cam 5\\s+4:2\\s+no route\\s*$"_s, QRegularExpression::MultilineOption)
            .match(text)
            .hasMatch());
    QVERIFY(text.contains(u"Page 1 of 1"_s));
}

void tst_RouteSheetWindow::sheetIsReadableOnA4AndLetter_data()
{
    QTest::addColumn<QPageSize>("paper");
    QTest::newRow("A4") << QPageSize(QPageSize::A4);
    QTest::newRow("Letter") << QPageSize(QPageSize::Letter);
}

void tst_RouteSheetWindow::sheetIsReadableOnA4AndLetter()
{
    QFETCH(QPageSize, paper);
    RouteSheetPrintout sheet{
        u"Studio 3"_s, u"the device at /dev/ttyUSB0"_s, QDateTime(QDate(2026, 12, 19), QTime(4, 5)), {}};
    // Enough rows to fill several pages, so that page breaks and repeated headings are put to the
    // test on both papers.
    for (int k = 1; k <= 120; ++k) {
        sheet.lines.append(
            {QString::number(k), u"Output %1"_s.arg(k), u"3:%1"_s.arg(k), u"Mixer PGM %1"_s.arg(k)});
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"sheet.pdf"_s);
    QVERIFY(writeBytes(pdf, RouteSheetPdf(sheet, paper)));

    const QString text = pdfText(pdf);
    // The last page ends with a form feed too, which would otherwise count as one more, empty
    // page.
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    QVERIFY2(pages.size() >= 3, qPrintable(text));
    for (qsizetype p = 0; p < pages.size(); ++p) {
        QVERIFY(pages.at(p).contains(u"Studio 3"_s));
        QVERIFY(
            pages.at(p).contains(u"Routing sheet of 2026-12-19 04:05, from the device at /dev/ttyUSB0"_s));
        QVERIFY(pages.at(p).contains(u"Page %1 of %2"_s.arg(p + 1).arg(pages.size())));
    }
    for (int k = 1; k <= 120; ++k) {
        // arg() fills in every %1 at once: for k = 7 the line must read 7, Output 7, 3:7, Mixer
        // PGM 7. Searching for all 120 shows that no row is lost or cut at a page break.
        QVERIFY2(QRegularExpression(u"^\\s*%1\\s+Output %1\\s+3:%1\\s+Mixer PGM %1\\s*$"_s.arg(k),
                                    QRegularExpression::MultilineOption)
                     .match(text)
                     .hasMatch(),
                 qPrintable(u"row %1"_s.arg(k)));
    }
}

QTEST_MAIN(tst_RouteSheetWindow)
#include "tst_route_sheet_window.moc"
