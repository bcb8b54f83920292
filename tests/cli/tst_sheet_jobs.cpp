// "vorn6 export" and "vorn6 import": the routing table in a spreadsheet and back, and the
// printed sheet, with Python's csv module and poppler's tools as the oracles.
#include "support/job_program.h"
#include "support/python_oracle.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {

// Names with quotes, semicolons and letters beyond ASCII; two outputs named alike.
const QStringList IniKeys{QStringLiteral("System=Studio \"B\""),
                          QStringLiteral("EnabledUnits=1,2"),
                          QStringLiteral("Output 1=Cam 1 \"Left\",3,4"),
                          QStringLiteral("Output 2=Bühne; Süd,3,5"),
                          QStringLiteral("Output 3=Spare,3,6"),
                          QStringLiteral("Output 4=Spare,4,1"),
                          QStringLiteral("Output 5=Kamera Ω,4,2"),
                          QStringLiteral("Input 1=Camera 1,1,1"),
                          QStringLiteral("Input 2=Camera \"2\",1,2"),
                          QStringLiteral("Input 3=Mixer; PGM,2,1"),
                          QStringLiteral("Input 4=Bühne,2,2")};

// Single, AND, OR from an input the configuration lacks, output 4 without a route, and a
// boolean mode the lists do not show; in output order, as an offline Save writes.
const QByteArray TableFile("[3][4][1][1][1][0][0][0]\r\n"
                           "[3][5][1][1][1][1][2][1]\r\n"
                           "[3][6][2][1][1][5][6][2]\r\n"
                           "[4][2][1][2][1][2][2][3]\r\n");

// The data rows of the import tests pick columns by their index in this list: 0 to 3 give the
// output, 4 the route, 5 to 8 the first input, 9 to 12 the second and 13 the route string. A
// column put in or moved here shifts those picks as well as the cells of TableSheet.
const QStringList Header{QStringLiteral("Output Number"),
                         QStringLiteral("Output Name"),
                         QStringLiteral("Output Unit"),
                         QStringLiteral("Output Channel"),
                         QStringLiteral("Route"),
                         QStringLiteral("Input Number"),
                         QStringLiteral("Input Name"),
                         QStringLiteral("Input Unit"),
                         QStringLiteral("Input Channel"),
                         QStringLiteral("Second Input Number"),
                         QStringLiteral("Second Input Name"),
                         QStringLiteral("Second Input Unit"),
                         QStringLiteral("Second Input Channel"),
                         QStringLiteral("Route String")};

// The sheet of TableFile, cell by cell.
const CsvRows TableSheet{
    Header,
    {u"1"_s, u"Cam 1 \"Left\""_s, u"3"_s, u"4"_s, u"single"_s, u"1"_s, u"Camera 1"_s, u"1"_s, u"1"_s, u""_s,
     u""_s, u""_s, u""_s, u"[3][4][1][1][1][0][0][0]"_s},
    {u"2"_s, u"Bühne; Süd"_s, u"3"_s, u"5"_s, u"AND"_s, u"1"_s, u"Camera 1"_s, u"1"_s, u"1"_s, u"2"_s,
     u"Camera \"2\""_s, u"1"_s, u"2"_s, u"[3][5][1][1][1][1][2][1]"_s},
    {u"3"_s, u"Spare"_s, u"3"_s, u"6"_s, u"OR"_s, u"3"_s, u"Mixer; PGM"_s, u"2"_s, u"1"_s, u""_s, u""_s,
     u"5"_s, u"6"_s, u"[3][6][2][1][1][5][6][2]"_s},
    {u"4"_s, u"Spare"_s, u"4"_s, u"1"_s, u"none"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s,
     u""_s},
    {u"5"_s, u"Kamera Ω"_s, u"4"_s, u"2"_s, u"unlisted"_s, u"2"_s, u"Camera \"2\""_s, u"1"_s, u"2"_s, u"4"_s,
     u"Bühne"_s, u"2"_s, u"2"_s, u"[4][2][1][2][1][2][2][3]"_s},
};

// The sheet as a person leaves it after editing: rows and columns picked and moved, a
// column added.
CsvRows edited(const QList<int> &rowsKept, const QList<int> &columns)
{
    CsvRows rows;
    for (const int r : rowsKept) {
        // Row 0 of TableSheet is the header, so index r is also the number of the output in that
        // row: {0, 1, 2, 4} keeps the header and outputs 1, 2 and 4. An index past the end fails
        // an assertion or worse, as at() does not grow the list.
        const QStringList &row = TableSheet.at(r);
        // The extra column goes in front, so each picked column stands one place further right
        // than its index in the argument. The header row is told by its first cell and not by its
        // position.
        QStringList cells{row.first() == Header.first() ? QStringLiteral("Notes")
                                                        : QStringLiteral("checked")};
        for (const int c : columns) {
            cells.append(row.at(c));
        }
        rows.append(cells);
    }
    return rows;
}

// The programs of poppler-utils on a PDF file; their output.
QString poppler(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    // waitForFinished also gives false when the program cannot be started, for instance when
    // poppler-utils is not installed, and after 60 seconds. The failure is returned as text, so
    // the caller's search for an expected string fails and prints the reason.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Each test builds its own JobFixture, closes the harness's port before it runs the program, and
// then judges the exit code, the files left behind and, in most tests, the lines the simulator
// received. No test depends on what another one left.
class tst_SheetJobs : public QObject
{
    Q_OBJECT

private slots:
    void exportFromAFileReadsBackInPython();
    void exportOfTheDevicesTable();
    // Qt Test pairs this with the slot of the same name without "_data" and runs that slot once
    // for each row added here, so the two names must change together.
    void importToAFileGivesTheSameBytes_data();
    void importToAFileGivesTheSameBytes();
    void importLoadsTheRoutesAndChecksThem();
    void fullImportAsksAndClearsFirst();
    void faultyRowsAreNamedAndNothingIsSent();
    void unlistedRouteIsWrittenButNotSent();
    void printedSheetShowsEveryOutput();
};

void tst_SheetJobs::exportFromAFileReadsBackInPython()
{
    // The simulator starts with an empty table, so the routes in the sheet can only come from the
    // file given with --from.
    JobFixture f(IniKeys, QByteArray());
    f.harness.port.close();
    const QString table = f.path(QStringLiteral("table.vn6"));
    QVERIFY(writeBytes(table, TableFile));
    const QString csv = f.path(QStringLiteral("table.csv"));

    const JobResult job = f.program.run({QStringLiteral("export"), csv, QStringLiteral("--from"), table});
    QCOMPARE(job.exitCode, 0);
    QCOMPARE(job.err, QString());
    const QByteArray bytes = fileBytes(csv);
    QVERIFY(!bytes.startsWith("\xef\xbb\xbf"));
    // TableSheet has 6 rows with its header and no cell holds a line break, so 6 line ends are
    // due. The same count for CRLF and for LF alone shows that no line ends in a bare LF.
    QCOMPARE(bytes.count("\r\n"), TableSheet.size());
    QCOMPARE(bytes.count('\n'), TableSheet.size());
    QCOMPARE(pythonReadsCsv(bytes), TableSheet);
    // No device was needed.
    QCOMPARE(f.harness.sim.receivedLines(), QStringList());

    // The second export goes to the same path, so it also has to replace the first file. The bytes
    // kept from the first run are what it is compared with: the mark may add three bytes in front
    // and change nothing else.
    const JobResult bom = f.program.run(
        {QStringLiteral("export"), csv, QStringLiteral("--bom"), QStringLiteral("--from"), table});
    QCOMPARE(bom.exitCode, 0);
    QCOMPARE(fileBytes(csv), "\xef\xbb\xbf" + bytes);
}

void tst_SheetJobs::exportOfTheDevicesTable()
{
    // The device holds the table in another order, one output twice, and an output the
    // configuration lacks.
    JobFixture f(IniKeys,
                 "[4][2][1][2][1][2][2][3]\r\n[3][6][1][1][1][0][0][0]\r\n[9][9][1][1][1][0][0][0]\r\n"
                 "[3][5][1][1][1][1][2][1]\r\n[3][4][1][1][1][0][0][0]\r\n[3][6][2][1][1][5][6][2]\r\n");
    f.harness.port.close();
    const QString csv = f.path(QStringLiteral("device.csv"));
    // An older file is put in the way, which the export must replace whole: leftover bytes would
    // show up in the parsed rows.
    QVERIFY(writeBytes(csv, "old"));

    const JobResult job = f.program.run({QStringLiteral("export"), csv});
    QCOMPARE(job.exitCode, 0);
    // Output 3:6 comes twice from the device, first as a single route from 1:1 and last as the OR
    // of 2:1 and 5:6. The sheet holds the OR, so the later entry counts. The entry for 9:9 gets no
    // row, and the rows follow the output numbers, not the order of the device.
    QCOMPARE(pythonReadsCsv(fileBytes(csv)), TableSheet);
    // All 6 entries are read, with the repeated one and the one for 9:9, although only 4 of them
    // end up as routes in the sheet.
    QCOMPARE(f.harness.sim.receivedLines(), OnlineLines + readingLines(6));
}

void tst_SheetJobs::importToAFileGivesTheSameBytes_data()
{
    // An empty sheet stands for a file that the test makes with the export job. "routes" tells how
    // many entries, counted from the start of TableFile, the import must write.
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<int>("routes");

    const QString utf8 = QStringLiteral("utf-8");
    QTest::newRow("the export itself") << QByteArray() << 4;
    // Python writes what a spreadsheet program saves: semicolons, a byte-order mark, LF.
    QTest::newRow("semicolons, byte-order mark, LF")
        << pythonWritesCsv(TableSheet, QStringLiteral("delimiter=';', lineterminator='\\n'"),
                           QStringLiteral("utf-8-sig"))
        << 4;
    // All 14 columns are here in a new order next to "Notes", so the import has to find them by
    // their headings and pass over one it does not know.
    QTest::newRow("columns reordered, an extra column")
        << pythonWritesCsv(edited({0, 1, 2, 3, 4, 5}, {13, 4, 6, 5, 7, 8, 0, 1, 2, 3, 12, 11, 10, 9}), {},
                           utf8)
        << 4;
    // Rows that give the output and the inputs each one way only, without the route
    // string: the rows that one way cannot settle are left out (the OR route's second
    // input has no number, the outputs named "Spare" are two, the unlisted route needs
    // its route string).
    QTest::newRow("by number only") << pythonWritesCsv(edited({0, 1, 2, 4}, {0, 4, 5, 9}), {}, utf8) << 2;
    // The columns are the output name, the route and the names of both inputs. Only outputs 1 and
    // 2 are kept, as "Spare" would not settle which of outputs 3 and 4 is meant.
    QTest::newRow("by name only") << pythonWritesCsv(edited({0, 1, 2}, {1, 4, 6, 10}), {}, utf8) << 2;
    // Four outputs give three routes, since output 4 is "none" and adds no entry. The OR route of
    // output 3 can be kept here: its second input, 5:6, has no number or name in the configuration
    // but is settled by unit and channel.
    QTest::newRow("by unit and channel only")
        << pythonWritesCsv(edited({0, 1, 2, 3, 4}, {2, 3, 4, 7, 8, 11, 12}), {}, utf8) << 3;
}

void tst_SheetJobs::importToAFileGivesTheSameBytes()
{
    QFETCH(QByteArray, sheet);
    QFETCH(int, routes);
    JobFixture f(IniKeys, QByteArray());
    f.harness.port.close();
    const QString table = f.path(QStringLiteral("table.vn6"));
    QVERIFY(writeBytes(table, TableFile));
    const QString csv = f.path(QStringLiteral("table.csv"));
    // For the row without a sheet the test is a round trip: table.vn6 to table.csv by export, then
    // table.csv to back.vn6 by import.
    if (sheet.isEmpty()) {
        QCOMPARE(f.program.run({QStringLiteral("export"), csv, QStringLiteral("--from"), table}).exitCode, 0);
    } else {
        QVERIFY(writeBytes(csv, sheet));
    }
    // The first routes of the file, in output order.
    const QByteArray expected = TableFile.first(qsizetype(routes) * 26);
    // The result goes to a file of its own, so the comparison cannot pass on the bytes of
    // table.vn6. An entry is 8 fields of 3 characters and CRLF, thus 26 bytes, which holds only
    // while each number has one digit; 2 routes are the first 52 bytes.
    const QString back = f.path(QStringLiteral("back.vn6"));

    const JobResult job = f.program.run({QStringLiteral("import"), csv, QStringLiteral("--to"), back});
    QVERIFY2(job.exitCode == 0, qPrintable(job.err));
    QCOMPARE(fileBytes(back), expected);
    QCOMPARE(f.harness.sim.receivedLines(), QStringList());
}

void tst_SheetJobs::importLoadsTheRoutesAndChecksThem()
{
    // The device starts with routes for outputs 1, 4 and 5, one for each case: changed, removed
    // and left alone.
    JobFixture f(IniKeys,
                 "[3][4][2][2][1][0][0][0]\r\n[4][1][1][1][1][0][0][0]\r\n[4][2][1][1][1][0][0][0]\r\n");
    f.harness.port.close();
    const QString csv = f.path(QStringLiteral("plan.csv"));
    // Output 1 gets another input, output 4 loses its route, output 5 is not in the sheet.
    QVERIFY(writeBytes(csv, "Output Number;Input Name;Route\r\n1;\"Mixer; PGM\";\r\n4;;none\r\n"));

    // The sheet is split at semicolons, so the input name with a semicolon in it has to be quoted.
    // Its row leaves Route empty, which with one input given is loaded as a single route.
    const JobResult job = f.program.run({QStringLiteral("import"), csv});
    QVERIFY2(job.exitCode == 0, qPrintable(job.err));
    // The opening lines are cut off by their count and not compared here.
    const QStringList sent = f.harness.sim.receivedLines().mid(OnlineLines.size());
    // Output 1 (3:4) is mapped to "Mixer; PGM" (2:1). Output 4 (4:1) takes two commands to lose
    // its route. The table is then read back, and it has 2 entries by that time, hence
    // readingLines(2). The double spaces are part of the expected text.
    QCOMPARE(sent, QStringList({QStringLiteral("Map 3 4 2 1\\r\\n"), QStringLiteral("Res 4  1\\r\\n"),
                                QStringLiteral("ClrMap 4  1\\r\\n")}) +
                       readingLines(2));
    // The route of output 5 is still there: without --full, an output that the sheet does not
    // mention keeps what it had.
    QCOMPARE(f.harness.sim.tableEntries(), QStringList({QStringLiteral("[3][4][2][1][1][0][0][0]"),
                                                        QStringLiteral("[4][2][1][1][1][0][0][0]")}));
}

void tst_SheetJobs::fullImportAsksAndClearsFirst()
{
    // The one route on the device belongs to output 4, which the sheet sets to "none", so its
    // removal can be seen in the final table.
    JobFixture f(IniKeys, "[4][1][1][1][1][0][0][0]\r\n");
    f.harness.port.close();
    const QString csv = f.path(QStringLiteral("plan.csv"));
    QVERIFY(writeBytes(csv, "Output Number,Input Number,Route\r\n2,3,\r\n4,,none\r\n"));

    const JobResult job = f.program.run({QStringLiteral("import"), csv, QStringLiteral("--full")});
    QVERIFY2(job.exitCode == 0, qPrintable(job.err));
    // The question is looked for in the error output, apart from the job's normal output, and the
    // job still has to end with exit code 0.
    QVERIFY2(job.err.contains(QStringLiteral("Load Tally Matrix: ")), qPrintable(job.err));
    const QStringList sent = f.harness.sim.receivedLines().mid(OnlineLines.size());
    // Init comes first and the two units of EnabledUnits are enabled again before any route is
    // mapped. Input number 3 is 2:1, so output 2 gives "Map 3 5 2 1". The "none" row sends no Res
    // or ClrMap here, unlike in an import without --full.
    QCOMPARE(sent, QStringList({QStringLiteral("Init\\r\\n"), QStringLiteral("Uenable  1\\r\\n"),
                                QStringLiteral("Uenable  2\\r\\n"), QStringLiteral("Map 3 5 2 1\\r\\n")}) +
                       readingLines(1));
    QCOMPARE(f.harness.sim.tableEntries(), QStringList{QStringLiteral("[3][5][2][1][1][0][0][0]")});
}

// No route command sends the unlisted route as it is written: a load of the sheet would
// send it as an OR. Written to a tally matrix file it is kept as it is.
void tst_SheetJobs::unlistedRouteIsWrittenButNotSent()
{
    JobFixture f(IniKeys, QByteArray());
    f.harness.port.close();
    const QString table = f.path(QStringLiteral("table.vn6"));
    QVERIFY(writeBytes(table, TableFile));
    const QString csv = f.path(QStringLiteral("table.csv"));
    // The sheet is made by the export job, so the route that is refused below is one the program
    // itself wrote.
    QCOMPARE(f.program.run({QStringLiteral("export"), csv, QStringLiteral("--from"), table}).exitCode, 0);

    const JobResult job = f.program.run({QStringLiteral("import"), csv});
    QCOMPARE(job.exitCode, 1);
    QCOMPARE(
        job.err.split(u'\n', Qt::SkipEmptyParts),
        QStringList({QStringLiteral("vorn6: import: line 6: the route \"[4][2][1][2][1][2][2][3]\" cannot be "
                                    "loaded as it is written: field 8 (boolean mode) is 3, not 0 (single), "
                                    "1 (AND) or 2 (OR)"),
                     QStringLiteral("vorn6: import: %1 was not loaded: 1 of its rows cannot be; nothing was "
                                    "sent and no route was changed")
                         .arg(csv)}));
    QCOMPARE(f.harness.sim.receivedLines(), QStringList());
}

void tst_SheetJobs::faultyRowsAreNamedAndNothingIsSent()
{
    // The device holds a full table, so a read or a change by a refused import would have
    // something to work on; the check on the received lines at the end rules out both.
    JobFixture f(IniKeys, TableFile);
    f.harness.port.close();
    const QString csv = f.path(QStringLiteral("plan.csv"));
    QVERIFY(writeBytes(csv, "Output Number,Output Name,Input Number,Input Name\r\n"
                            "1,,2,\r\n"
                            ",Cam 9,1,\r\n"
                            ",Spare,1,\r\n"
                            "1,,3,\r\n"
                            "2,Spare,1,\r\n"
                            "2,,one,\r\n"));
    const QString back = f.path(QStringLiteral("back.vn6"));

    // The same sheet is imported once to the device and once to a file, and both must refuse it
    // with the same messages.
    for (const QStringList &args :
         {QStringList{QStringLiteral("import"), csv},
          QStringList{QStringLiteral("import"), csv, QStringLiteral("--to"), back}}) {
        const JobResult job = f.program.run(args);
        QCOMPARE(job.exitCode, 1);
        const QStringList lines = job.err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(
            lines.mid(0, 5),
            QStringList(
                {QStringLiteral("vorn6: import: line 3: no output is named \"Cam 9\""),
                 QStringLiteral("vorn6: import: line 4: the output name \"Spare\" is given to outputs 3 "
                                "and 4: give its number, or its unit and channel"),
                 QStringLiteral("vorn6: import: line 5: output 1 \"Cam 1 \"Left\"\" (3:4) is given "
                                "again; it is first given on line 2"),
                 QStringLiteral("vorn6: import: line 6: output 2 \"Bühne; Süd\" (3:5) is not named "
                                "\"Spare\""),
                 QStringLiteral("vorn6: import: line 7: the input number \"one\" is not a whole number")}));
        QVERIFY2(lines.last().contains(QStringLiteral("5 of its rows cannot be; nothing was sent")),
                 qPrintable(job.err));
    }
    // Both runs share the fixture, so this covers the two of them: not even the opening lines went
    // out.
    QCOMPARE(f.harness.sim.receivedLines(), QStringList());
    // The refused import to a file must not leave an empty or partial file behind.
    QVERIFY(!QFileInfo::exists(back));
}

void tst_SheetJobs::printedSheetShowsEveryOutput()
{
    // 60 outputs, most routed, some AND and OR, one name long enough to wrap.
    QStringList keys{QStringLiteral("System=Studio 60"), QStringLiteral("EnabledUnits=1")};
    QByteArray table;
    for (int k = 1; k <= 60; ++k) {
        const QString name =
            k == 7 ? QStringLiteral("Camera 7 on the long jib over the audience far left of the "
                                    "stage with its own tally light")
                   : QStringLiteral("Output %1").arg(k);
        // Channels run from 0 to 31, so the outputs go over to the next unit at 32: output 31 is
        // 3:31, output 32 is 4:0 and output 60 is 4:28. The table and the pattern below repeat
        // this sum and have to stay in step with it.
        keys.append(QStringLiteral("Output %1=%2,%3,%4").arg(k).arg(name).arg(3 + k / 32).arg(k % 32));
        // Outputs 10, 20 and so on to 60 get no entry and must be printed as having no route.
        if (k % 10 != 0) {
            // The first input is 1:1 to 1:4. Where k divides by 3, the second input is 1:2 and the
            // last field is 1 (AND) for an even k or 2 (OR) for an odd one. Output 6 gives
            // [3][6][1][3][1][1][2][1], output 9 gives [3][9][1][2][1][1][2][2].
            table += QStringLiteral("[%1][%2][1][%3][1][%4][%5][%6]\r\n")
                         .arg(3 + k / 32)
                         .arg(k % 32)
                         .arg(1 + k % 4)
                         .arg(k % 3 == 0 ? 1 : 0)
                         .arg(k % 3 == 0 ? 2 : 0)
                         .arg(k % 3 == 0 ? 1 + k % 2 : 0)
                         .toLatin1();
        }
    }
    for (int n = 1; n <= 4; ++n) {
        // One arg() call fills all three places of %1, so input 2 is "Input 2=Source 2,1,2". Four
        // inputs are enough, as the table uses no channel above 4.
        keys.append(QStringLiteral("Input %1=Source %1,1,%1").arg(n));
    }
    JobFixture f(keys, QByteArray());
    f.harness.port.close();
    const QString vn6 = f.path(QStringLiteral("table.vn6"));
    QVERIFY(writeBytes(vn6, table));

    for (const QString &paper : {QStringLiteral("A4"), QStringLiteral("Letter")}) {
        // The paper follows the locale of the user.
        f.program.setVariable(QStringLiteral("LC_ALL"), paper == QLatin1String("A4")
                                                            ? QStringLiteral("de_DE.UTF-8")
                                                            : QStringLiteral("en_US.UTF-8"));
        // Each paper has its own file, so the second round cannot pass on the sheet of the first.
        const QString pdf = f.path(paper + QLatin1String(".pdf"));
        const JobResult job = f.program.run(
            {QStringLiteral("export"), QStringLiteral("--pdf"), pdf, QStringLiteral("--from"), vn6});
        QVERIFY2(job.exitCode == 0, qPrintable(job.err));

        const QString info = poppler(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(
            info.contains(paper == QLatin1String("A4") ? QStringLiteral("(A4)") : QStringLiteral("(letter)")),
            qPrintable(info));
        // The option -layout keeps the cells of a row on one line of text, which the pattern below
        // relies on; the last "-" sends the text to standard output.
        const QString text =
            poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // pdftotext ends each page with a form feed. Skipping empty parts drops the piece after
        // the last one, which would otherwise count as a page.
        const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
        // With a single page, the checks for headings and page numbers on later pages would have
        // nothing to test.
        QVERIFY2(pages.size() >= 2, qPrintable(text));
        for (qsizetype p = 0; p < pages.size(); ++p) {
            QVERIFY2(pages.at(p).contains(QStringLiteral("Studio 60")), qPrintable(pages.at(p)));
            QVERIFY(pages.at(p).contains(QStringLiteral("Routing sheet of ")));
            QVERIFY(pages.at(p).contains(QStringLiteral("from the file ") + vn6));
            // The total is compared with the number of pages found in the text, so a wrong count
            // in the footer fails as well as a wrong page number.
            QVERIFY(pages.at(p).contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size())));
        }
        for (int k = 1; k <= 60; ++k) {
            // The long name of output 7 wraps, so only its opening words can be expected on the
            // line that holds the number and the route.
            const QString name =
                k == 7 ? QStringLiteral("Camera 7 on the long") : QStringLiteral("Output %1").arg(k);
            QString route =
                k % 10 == 0 ? QStringLiteral("no route") : QStringLiteral("Source %1").arg(1 + k % 4);
            // The test for tens comes first here as in the table: 30 and 60 also divide by 3 but
            // have no route.
            if (k % 10 != 0 && k % 3 == 0) {
                // The sum is worked out before the comparison, so an even k gives AND: output 6 is
                // "Source 3 AND Source 2", output 9 is "Source 2 OR Source 2".
                route += (1 + k % 2 == 1 ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) +
                         QStringLiteral("Source 2");
            }
            // The pattern ties the number, name, address and route of an output together, so a
            // route printed beside the wrong output does not match. MultilineOption lets ^ and $
            // match at each line of the text; without it they would match only at its ends. The
            // address also keeps "Output 1" from matching the row of output 10.
            const QRegularExpression line(QStringLiteral("^\\s*%1\\s+%2.*\\s%3:%4\\s+%5\\s*$")
                                              .arg(k)
                                              .arg(QRegularExpression::escape(name))
                                              .arg(3 + k / 32)
                                              .arg(k % 32)
                                              .arg(QRegularExpression::escape(route)),
                                          QRegularExpression::MultilineOption);
            QVERIFY2(line.match(text).hasMatch(),
                     qPrintable(QStringLiteral("output %1 in:\n%2").arg(k).arg(text)));
        }
    }
}

QTEST_MAIN(tst_SheetJobs)
#include "tst_sheet_jobs.moc"
