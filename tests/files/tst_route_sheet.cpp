// The routing table as a sheet: the rows an export writes, and a sheet read back into
// routes or into the list of its faulty rows.
#include "core/files/csv_text.h"
#include "core/files/route_sheet.h"
#include "core/files/route_sheet_import.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

using Rows = QList<QStringList>;

namespace {

// Two outputs share the name "Spare"; one name holds a comma and quotes.
RoutingLayout studio()
{
    // Numbers come from the position in these lists. Outputs count from 1, so "Cam 1" is 1 and the
    // two "Spare" are 3 and 4; inputs count from 0, where "Unassigned" at 0:0 means no route.
    // Inserting an entry shifts the numbers used in the rows below.
    return {{{u"Cam 1"_s, 3, 4},
             {u"Cam 2"_s, 3, 5},
             {u"Spare"_s, 3, 6},
             {u"Spare"_s, 4, 1},
             {u"Cam, \"5\""_s, 4, 2}},
            {{u"Unassigned"_s, 0, 0},
             {u"Camera 1"_s, 1, 1},
             {u"Camera 2"_s, 1, 2},
             {u"Camera 3"_s, 2, 1},
             {u"Bühne"_s, 2, 2}}};
}

// Single, AND, OR with an input the configuration lacks, no route, and an unlisted mode.
const QStringList StudioRoutes{u"[3][4][1][1][1][0][0][0]"_s, u"[3][5][1][1][1][2][2][1]"_s,
                               u"[3][6][2][1][1][5][6][2]"_s, QString(), u"[4][2][1][2][1][2][2][3]"_s};

// Takes the path of a real import, from text through the CSV parser to the routes, so faults of
// the parser come back among the sheet's problems as well.
SheetImport importText(const QString &text)
{
    return ImportRouteSheet(ParseCsv(text), studio());
}

// Joins output number and route in one string, in the order of the sheet. An output without a
// route keeps the space, which is why "5 " is expected below.
QStringList routesOf(const SheetImport &sheet)
{
    QStringList routes;
    for (const SheetRoute &route : sheet.routes) {
        routes.append(QStringLiteral("%1 %2").arg(route.output).arg(route.route));
    }
    return routes;
}

// Compares the messages as the operator would read them, so a change of wording shows up here too.
QStringList problemsOf(const SheetImport &sheet)
{
    QStringList problems;
    for (const SheetProblem &problem : sheet.problems) {
        problems.append(SheetProblemText(problem));
    }
    return problems;
}

} // namespace

class tst_RouteSheet : public QObject
{
    Q_OBJECT

private slots:
    void exportRows();
    void exportReadsBackAsTheSameRoutes();
    void rowsFindTheirRoutes_data();
    void rowsFindTheirRoutes();
    void faultyRowsAreListed_data();
    void faultyRowsAreListed();
    void loadAndFileRecords();
    void routeInWords_data();
    void routeInWords();
    void pageStarts_data();
    void pageStarts();
};

void tst_RouteSheet::exportRows()
{
    // Route number k in the list belongs to output k + 1. Five outputs and the header make six
    // rows, whether or not an output has a route.
    const Rows rows = RouteSheetRows(StudioRoutes, studio());
    QCOMPARE(rows.size(), 6);
    QCOMPARE(rows.at(0), RouteSheetHeader());
    QCOMPARE(rows.at(0).size(), int(SheetColumnCount));
    QCOMPARE(rows.at(1), (QStringList{u"1"_s,
                                      u"Cam 1"_s,
                                      u"3"_s,
                                      u"4"_s,
                                      u"single"_s,
                                      u"1"_s,
                                      u"Camera 1"_s,
                                      u"1"_s,
                                      u"1"_s,
                                      {},
                                      {},
                                      {},
                                      {},
                                      u"[3][4][1][1][1][0][0][0]"_s}));
    // The route string holds output 3:5, first input 1:1, then after the fifth field the second
    // input 2:2 and the mode, where 1 is AND. The input cells 4, "Bühne", 2 and 2 are looked up
    // from 2:2.
    QCOMPARE(rows.at(2),
             (QStringList{u"2"_s, u"Cam 2"_s, u"3"_s, u"5"_s, u"AND"_s, u"1"_s, u"Camera 1"_s, u"1"_s, u"1"_s,
                          u"4"_s, u"Bühne"_s, u"2"_s, u"2"_s, u"[3][5][1][1][1][2][2][1]"_s}));
    // The second input is not configured: its address, no number or name.
    QCOMPARE(rows.at(3), (QStringList{u"3"_s,
                                      u"Spare"_s,
                                      u"3"_s,
                                      u"6"_s,
                                      u"OR"_s,
                                      u"3"_s,
                                      u"Camera 3"_s,
                                      u"2"_s,
                                      u"1"_s,
                                      {},
                                      {},
                                      u"5"_s,
                                      u"6"_s,
                                      u"[3][6][2][1][1][5][6][2]"_s}));
    // Without a route the row still names its output, so that a read-back can tell "none" from an
    // output left out.
    QCOMPARE(
        rows.at(4),
        (QStringList{u"4"_s, u"Spare"_s, u"4"_s, u"1"_s, u"none"_s, {}, {}, {}, {}, {}, {}, {}, {}, {}}));
    // The name stands here with its bare comma and quotes: quoting belongs to the CSV step, not to
    // the rows. Mode 3 is neither single, AND nor OR, so the route is called unlisted and its
    // string carries the mode.
    QCOMPARE(rows.at(5), (QStringList{u"5"_s, u"Cam, \"5\""_s, u"4"_s, u"2"_s, u"unlisted"_s, u"2"_s,
                                      u"Camera 2"_s, u"1"_s, u"2"_s, u"4"_s, u"Bühne"_s, u"2"_s, u"2"_s,
                                      u"[4][2][1][2][1][2][2][3]"_s}));
}

void tst_RouteSheet::exportReadsBackAsTheSameRoutes()
{
    // Goes all the way through file bytes, so the comma and quotes in "Cam, \"5\"" and the umlaut
    // in "Bühne" must survive writing and reading. The doubled name "Spare" does no harm, because
    // each row also gives number and address.
    const QByteArray bytes = CsvFileBytes(RouteSheetRows(StudioRoutes, studio()), true);
    const SheetImport sheet = ImportRouteSheet(ParseCsv(CsvFileText(bytes)), studio());
    QCOMPARE(problemsOf(sheet), QStringList());
    QStringList routes;
    for (const SheetRoute &route : sheet.routes) {
        routes.append(route.route);
    }
    QCOMPARE(routes, StudioRoutes);
    // The fourth output has no route and so gives no record, which leaves four of the five.
    QCOMPARE(SheetTallyRecords(sheet),
             (QStringList{StudioRoutes.at(0), StudioRoutes.at(1), StudioRoutes.at(2), StudioRoutes.at(4)}));
}

void tst_RouteSheet::rowsFindTheirRoutes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("routes");

    // An empty Route cell with one input means single: "1,2,," gives output 3:4 the input 1:2.
    // "2,1,OR,4" adds input 4 at 2:2 with mode 2. Input 0 is "Unassigned", so output 5 ends up
    // with no route.
    QTest::newRow("by number only")
        << u"Output Number,Input Number,Route,Second Input Number\n1,2,,\n2,1,OR,4\n5,0,,\n"_s
        << QStringList{u"1 [3][4][1][2][1][0][0][0]"_s, u"2 [3][5][1][1][1][2][2][2]"_s, u"5 "_s};
    // Also shows semicolons as separators, doubled quotes inside a quoted name and "and" in lower
    // case. The results stay in the order of the sheet, 1, 5, 2.
    QTest::newRow("by name only") << u"Output Name;Input Name;Second Input Name;Route\nCam 1;Bühne;;\n\"Cam, "
                                     u"\"\"5\"\"\";Camera 1;Camera 3;and\n"
                                     "Cam 2;Unassigned;;\n"_s
                                  << QStringList{u"1 [3][4][2][2][1][0][0][0]"_s,
                                                 u"5 [4][2][1][1][1][2][1][1]"_s, u"2 "_s};
    // The address reaches the second "Spare", which its name alone could not. Input 7:9 is
    // accepted although it is not configured; an output must be configured, as a faulty row
    // further down shows.
    QTest::newRow("by unit and channel only, an input not configured")
        << u"Output Unit,Output Channel,Input Unit,Input Channel\n4,1,1,2\n3,6,7,9\n"_s
        << QStringList{u"4 [4][1][1][2][1][0][0][0]"_s, u"3 [3][6][7][9][1][0][0][0]"_s};
    // The unknown column "Notes" is ignored, and headers match despite case and extra blanks. The
    // second row names no output in a cell: the route string does so with 3:4, which is output 1.
    QTest::newRow("columns in another order, other columns, header case and blanks")
        << u"Notes, route string ,INPUT  name,output number\nfirst,,Camera 2,3\nsecond,[3][4][1][1][1][0][0][0],,\n"_s
        << QStringList{u"3 [3][6][1][2][1][0][0][0]"_s, u"1 [3][4][1][1][1][0][0][0]"_s};
    // The 0 in the fifth field, the blank in "[ 3]" and the zeros in "001" all stay. A route built
    // from cells would have a 1 in the fifth field and no padding.
    QTest::newRow("route string kept as written when it agrees")
        << u"Output Number,Input Number,Route String\n1,1,[3][4][1][1][0][0][0][0]\n2,,[ 3][5][001][2][1][0][0][0]\n"_s
        << QStringList{u"1 [3][4][1][1][0][0][0][0]"_s, u"2 [ 3][5][001][2][1][0][0][0]"_s};
    // Rows of nothing but separators and blanks are skipped without a problem, while "none" is a
    // real row that sets output 4 to no route.
    QTest::newRow("a row of no route, blank rows")
        << u"Output Number;Route;Input Number\n;;\n4;none;\n  ;  ; \n"_s << QStringList{u"4 "_s};
}

void tst_RouteSheet::rowsFindTheirRoutes()
{
    QFETCH(QString, text);
    QFETCH(QStringList, routes);
    const SheetImport sheet = importText(text);
    // Checked first, so that a rejected row fails with its message and not just with a missing
    // route.
    QCOMPARE(problemsOf(sheet), QStringList());
    QCOMPARE(routesOf(sheet), routes);
}

void tst_RouteSheet::faultyRowsAreListed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("problems");

    const QString header =
        u"Output Number,Output Name,Output Unit,Output Channel,Route,Input Number,Input Name\n"_s;
    QTest::newRow("the error table")
        << header + u"1,,,,,1,\n"
                    ",Cam 9,,,,1,\n"
                    ",Spare,,,,2,\n"
                    "1,,,,,2,\n"
                    "2,Cam 1,,,,1,\n"
                    "x,,,,,1,\n"
                    ",,3,,,1,\n"
                    "3,,,,,,Camera 7\n"_s
        << QStringList{
               u"line 3: no output is named \"Cam 9\""_s,
               u"line 4: the output name \"Spare\" is given to outputs 3 and 4: give its number, or its "
               "unit and channel"_s,
               u"line 5: output 1 \"Cam 1\" (3:4) is given again; it is first given on line 2"_s,
               u"line 6: output 2 \"Cam 2\" (3:5) is not named \"Cam 1\""_s,
               u"line 7: the output number \"x\" is not a whole number"_s,
               u"line 8: the output unit is given without its channel"_s,
               u"line 9: no input is named \"Camera 7\""_s};
    // Cells that name the same output in two ways must agree: output 1 is at 3:4, so 3:5 beside it
    // is refused rather than one of them being preferred.
    QTest::newRow("numbers out of range, an address nobody has")
        << header + u"6,,,,,1,\n1,,3,5,,1,\n2,,,,,9,\n,,9,9,,1,\n"_s
        << QStringList{
               u"line 2: there is no output 6: the configuration numbers them 1 to 5"_s,
               u"line 3: output 1 \"Cam 1\" (3:4) is not at 3:5, as the output unit and channel say"_s,
               u"line 4: there is no input 9: the configuration numbers them 0 to 4"_s,
               u"line 5: no configured output is at unit 9, channel 9"_s};
    QTest::newRow("routes that contradict themselves")
        << u"Output Number,Route,Input Number,Second Input Number,Route String\n"
           "1,single,1,2,\n"
           "2,AND,1,,\n"
           "3,XOR,1,2,\n"
           "4,none,1,,\n"
           "5,unlisted,1,2,\n"
           "1,,,2,\n"
           "2,OR,1,2,[3][5][1][1][1][1][2][1]\n"
           "3,,2,,[3][6][1][1][1][0][0][0]\n"
           "4,,,,[3][4][1][1][1][0][0][0]\n"
           "5,,,,Map 4 2 1 1\n"_s
        << QStringList{
               u"line 2: the route is single, but a second input is given"_s,
               u"line 3: the route is AND, but no second input is given"_s,
               u"line 4: the route \"XOR\" is none of none, single, AND, OR and unlisted"_s,
               u"line 5: the route is none, but an input is given"_s,
               u"line 6: an unlisted route needs its route string"_s,
               u"line 7: it gives a second input but not whether the route is AND or OR"_s,
               u"line 8: the route is OR, but the route string is AND"_s,
               u"line 9: the route string takes input 1:1, the input cells 1:2"_s,
               u"line 10: the route string is for output 3:4, not for output 4 \"Spare\" (4:1)"_s,
               u"line 11: the route string \"Map 4 2 1 1\" is not a route string: it does not begin with \"[\""_s};
    QTest::newRow("no header of the sheet")
        << u"System,Studio A\n1,2\n"_s
        << QStringList{u"line 1: the first line holds none of the column names "
                       "of a routing table (\"Output Number\", \"Output Name\" ...)"_s};
    // Route String is offered as a way out because it holds the output's address itself.
    QTest::newRow("no column for the output")
        << u"Input Number\n1\n"_s
        << QStringList{
               u"line 1: no column names the output: give Output Number, Output Name, Output Unit and "
               "Output Channel, or Route String"_s};
    // Headers are compared without regard to case, so these two are the same column and it would
    // be unclear which cell counts.
    QTest::newRow("a column twice") << u"Output Number,Input Name,input name\n"_s
                                    << QStringList{u"line 1: the column \"Input Name\" stands twice"_s};
    // These faults belong to the sheet as a whole, so the message has no line number.
    QTest::newRow("empty") << QString() << QStringList{u"it holds no header row"_s};
    QTest::newRow("a header and blank rows only")
        << u"Output Number;Input Number\n;\n\n"_s
        << QStringList{u"it holds no row of an output, only its header"_s};
    // The message names the line where the quote opens, since the end of the text says nothing
    // about where the mistake is.
    QTest::newRow("unclosed quote") << u"Output Number\n\"1\n"_s
                                    << QStringList{
                                           u"the quoted field that opens on line 2 is never closed"_s};
}

void tst_RouteSheet::faultyRowsAreListed()
{
    QFETCH(QString, text);
    QFETCH(QStringList, problems);
    QCOMPARE(problemsOf(importText(text)), problems);
}

void tst_RouteSheet::loadAndFileRecords()
{
    const SheetImport sheet = importText(u"Output Number,Input Number\n5,1\n4,\n1,2\n"_s);
    // The record lists below come from a sheet without faults. Its rows are in the order 5, 4, 1
    // so that sheet order and output order can be told apart.
    QCOMPARE(problemsOf(sheet), QStringList());
    // A partial load clears the output of no route; a full load has "Init" for that.
    QCOMPARE(SheetLoadRecords(sheet, false),
             (QStringList{u"[4][2][1][1][1][0][0][0]"_s, u"[4][1][0][0][1][0][0][0]"_s,
                          u"[3][4][1][2][1][0][0][0]"_s}));
    // Follows the sheet's order like the partial load, but without the record that sends output 4
    // to input 0:0.
    QCOMPARE(SheetLoadRecords(sheet, true),
             (QStringList{u"[4][2][1][1][1][0][0][0]"_s, u"[3][4][1][2][1][0][0][0]"_s}));
    // The records for a file are sorted by output, 1 before 5, and leave out the output without a
    // route.
    QCOMPARE(SheetTallyRecords(sheet),
             (QStringList{u"[3][4][1][2][1][0][0][0]"_s, u"[4][2][1][1][1][0][0][0]"_s}));
}

void tst_RouteSheet::routeInWords_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("words");

    QTest::newRow("none") << QString() << u"no route"_s;
    // The string is not empty, but input 0:0 still means no route. Reading it as a name would give
    // "Unassigned".
    QTest::newRow("input unit 0") << u"[3][4][0][0][1][0][0][0]"_s << u"no route"_s;
    QTest::newRow("single") << u"[3][4][2][2][1][0][0][0]"_s << u"Bühne"_s;
    QTest::newRow("AND") << u"[3][4][1][1][1][1][2][1]"_s << u"Camera 1 AND Camera 2"_s;
    // An input that is not configured has no name, so its address 5:6 stands in for it.
    QTest::newRow("OR, an input not configured")
        << u"[3][4][1][1][1][5][6][2]"_s << u"Camera 1 OR input 5:6"_s;
    // The mode 7 has no word of its own, so the whole string is shown and nothing is lost.
    QTest::newRow("unlisted") << u"[3][4][1][1][1][1][2][7]"_s
                              << u"unlisted route [3][4][1][1][1][1][2][7]"_s;
}

void tst_RouteSheet::routeInWords()
{
    QFETCH(QString, route);
    QFETCH(QString, words);
    QCOMPARE(RouteInWords(route, studio().inputs), words);
}

void tst_RouteSheet::pageStarts_data()
{
    QTest::addColumn<QList<double>>("heights");
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("later");
    QTest::addColumn<QList<int>>("starts");

    // An empty table still has a page, which starts at row 0.
    QTest::newRow("no rows") << QList<double>{} << 10.0 << 20.0 << QList<int>{0};
    // The three rows come to exactly 6, so a page may be filled to its last unit.
    QTest::newRow("one page") << QList<double>{2, 2, 2} << 6.0 << 20.0 << QList<int>{0};
    // The first page has room for 5: two rows take 4 and a third would make 6, so the next page
    // starts at row 2. Later pages have room for 6, which is three rows, so the third page starts
    // at row 5.
    QTest::newRow("a smaller first page")
        << QList<double>{2, 2, 2, 2, 2, 2, 2} << 5.0 << 6.0 << QList<int>{0, 2, 5};
    // The row of height 9 fits no page of 5, yet it gets one to itself. Each page must take at
    // least one row, or the division would never get past this one.
    QTest::newRow("a row taller than a page") << QList<double>{1, 9, 1} << 5.0 << 5.0 << QList<int>{0, 1, 2};
}

void tst_RouteSheet::pageStarts()
{
    QFETCH(QList<double>, heights);
    QFETCH(double, first);
    QFETCH(double, later);
    QFETCH(QList<int>, starts);
    QCOMPARE(PageStarts(heights, first, later), starts);
}

// Rows, texts and page starts are computed without drawing, so no graphical application is needed.
QTEST_GUILESS_MAIN(tst_RouteSheet)
#include "tst_route_sheet.moc"
