/*
 * Calls the window's route commands and compares three things: the lines a device simulator
 * received, the value returned and the route string asked for. A data row names an operation and
 * its numbers, and run() turns them into the matching call, so online, offline and flash tests
 * share one dispatcher. init() opens the line on a new fixture before every row, which means the
 * simulator starts without routes and no test sees the commands of another. The later tests cover
 * parsed answers, the clearing of local tables and a device that stays silent.
 */
#include "support/window_fixture.h"

#include "window/widgets/colours.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {
// The operations under test, called with the numbers of a data row.
enum class Op
{
    Set,
    SetBool,
    Reset,
    Clear,
    Raw,
    Compress
};

// What an operation returned and, for a route command, the route it asked for.
struct Ran
{
    QVariant result;
    // Kept by operations that return no route, which tells them from an unassign, whose route is
    // an empty string.
    QString route = QStringLiteral("untouched");
};

// Translates a data row into the window call; the list holds the arguments in the call's own
// order.
Ran run(frmVorn6Main &w, Op op, const QList<int> &a)
{
    // value() yields 0 for a position the list does not have, so a short list never reads past its
    // end.
    const auto i = [&a](int k) { return int16_t(a.value(k)); };
    const auto route = [](const RouteOutcome &outcome) { return Ran{outcome.taken, outcome.route}; };
    switch (op) {
    case Op::Set:
        return route(w.SetMapping(i(0), i(1), i(2), i(3)));
    case Op::SetBool:
        // The order is output, first input, second input (unit before channel in each) and then
        // the boolean type, which is passed as an int.
        return route(w.SetBoolMapping(i(0), i(1), i(2), i(3), i(4), i(5), a.value(6)));
    case Op::Reset:
        w.ResetOutput(i(0), i(1));
        return {};
    case Op::Clear:
        return {w.ClearMapping(i(0), i(1))};
    case Op::Raw:
        return {w.GetRawMapping(i(0))};
    case Op::Compress:
        w.MapTableCompress();
        return {};
    }
    return {};
}
} // namespace

Q_DECLARE_METATYPE(Op)

class tst_RouteCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void linesOnline_data();
    void linesOnline();
    void offlineSendsNothing_data();
    void offlineSendsNothing();
    void everySetFlashesMapTally_data();
    void everySetFlashesMapTally();
    void answersAreParsed();
    void clearLocalMaps_data();
    void clearLocalMaps();
    void unansweredCommands();

private:
    std::unique_ptr<WindowFixture> h;
};

void tst_RouteCommands::init()
{
    // Qt Test calls init() for every data row, not just once per function.
    h = std::make_unique<WindowFixture>(QStringList{});
    QVERIFY(h->openLine());
}

void tst_RouteCommands::cleanup()
{
    h.reset();
}

void tst_RouteCommands::linesOnline_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<QList<int>>("args");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QVariant>("result");
    QTest::addColumn<QString>("mapString");

    const QString untouched = QStringLiteral("untouched");
    // "Res" and "ClrMap" put a space between their numbers on top of the one a positive number
    // brings along, hence "3  4" but "3 -4". The doubled backslashes are meant: the simulator
    // reports the line end as the visible text \r\n.
    const QStringList unassign34{u"Res 3  4\\r\\n"_s, u"ClrMap 3  4\\r\\n"_s};
    QTest::newRow("Map") << Op::Set << QList<int>{3, 4, 1, 2} << QStringList{u"Map 3 4 1 2\\r\\n"_s}
                         << QVariant(true) << "[3][4][1][2][1][0][0][0]";
    // A minus sign takes the place of the number's leading space, so -1, 4, 1, -2 becomes "Map-1 4
    // 1-2". A negative output unit is still mapped; it does not unassign.
    QTest::newRow("Map, negative numbers")
        << Op::Set << QList<int>{-1, 4, 1, -2} << QStringList{u"Map-1 4 1-2\\r\\n"_s} << QVariant(true)
        << "[-1][4][1][-2][1][0][0][0]";
    QTest::newRow("unassign") << Op::Set << QList<int>{3, 4, 0, 0} << unassign34 << QVariant(true) << "";
    // A negative input unit unassigns just as 0 does, even with channel 7 given.
    QTest::newRow("unassign, negative input unit")
        << Op::Set << QList<int>{3, 4, -1, 7} << unassign34 << QVariant(true) << "";
    QTest::newRow("unassign, negative output")
        << Op::Set << QList<int>{-3, -4, 0, 0} << QStringList{u"Res-3 -4\\r\\n"_s, u"ClrMap-3 -4\\r\\n"_s}
        << QVariant(true) << "";
    // The line carries the output and the second input only; the first input, 1 2, shows up in the
    // route string but is not sent.
    QTest::newRow("AND") << Op::SetBool << QList<int>{3, 4, 1, 2, 5, 6, 1}
                         << QStringList{u"AND 3 4 5 6\\r\\n"_s} << QVariant(true)
                         << "[3][4][1][2][1][5][6][1]";
    QTest::newRow("OR") << Op::SetBool << QList<int>{3, 4, 1, 2, 5, 6, 2}
                        << QStringList{u"OR 3 4 5 6\\r\\n"_s} << QVariant(true) << "[3][4][1][2][1][5][6][2]";
    // Only type 1 sends AND. The route string still keeps the number that was passed, here a final
    // [0].
    QTest::newRow("BoolType 0 sends OR")
        << Op::SetBool << QList<int>{3, 4, 1, 2, 5, 6, 0} << QStringList{u"OR 3 4 5 6\\r\\n"_s}
        << QVariant(true) << "[3][4][1][2][1][5][6][0]";
    QTest::newRow("BoolType 3 sends OR")
        << Op::SetBool << QList<int>{3, 4, 1, 2, 5, 6, 3} << QStringList{u"OR 3 4 5 6\\r\\n"_s}
        << QVariant(true) << "[3][4][1][2][1][5][6][3]";
    QTest::newRow("OR, negative numbers")
        << Op::SetBool << QList<int>{-3, 4, 1, 2, -5, -6, 2} << QStringList{u"OR-3 4-5-6\\r\\n"_s}
        << QVariant(true) << "[-3][4][1][2][1][-5][-6][2]";
    // The first input decides: with 0 0 there the output is unassigned, although 5 6 is given as
    // second input.
    QTest::newRow("boolean unassign")
        << Op::SetBool << QList<int>{3, 4, 0, 0, 5, 6, 1} << unassign34 << QVariant(true) << "";
    // ResetOutput() hands nothing back, so an invalid QVariant is expected.
    QTest::newRow("Res") << Op::Reset << QList<int>{3, 4} << QStringList{u"Res 3  4\\r\\n"_s} << QVariant()
                         << untouched;
    QTest::newRow("Res, negative") << Op::Reset << QList<int>{3, -4} << QStringList{u"Res 3 -4\\r\\n"_s}
                                   << QVariant() << untouched;
    QTest::newRow("ClrMap") << Op::Clear << QList<int>{3, 4} << QStringList{u"ClrMap 3  4\\r\\n"_s}
                            << QVariant(true) << untouched;
    // Nothing has been mapped on this new simulator, so entry 7 answers with the zero route.
    QTest::newRow("RawMap") << Op::Raw << QList<int>{7} << QStringList{u"RawMap 7\\r\\n"_s}
                            << QVariant(QStringLiteral("[0][0][0][0][0][0][0][0]")) << untouched;
    QTest::newRow("RawMap, negative") << Op::Raw << QList<int>{-7} << QStringList{u"RawMap-7\\r\\n"_s}
                                      << QVariant(QStringLiteral("[0][0][0][0][0][0][0][0]")) << untouched;
    QTest::newRow("Comp") << Op::Compress << QList<int>{} << QStringList{u"Comp\\r\\n"_s} << QVariant()
                          << untouched;
}

void tst_RouteCommands::linesOnline()
{
    QFETCH(Op, op);
    QFETCH(QList<int>, args);
    QFETCH(QStringList, lines);
    QFETCH(QVariant, result);
    QFETCH(QString, mapString);

    frmVorn6Main &w = h->w();
    const Ran ran = run(w, op, args);
    QCOMPARE(ran.result, result);
    QCOMPARE(h->sim.linesSinceMark(), lines);
    QCOMPARE(ran.route, mapString);
}

void tst_RouteCommands::offlineSendsNothing_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<QList<int>>("args");
    QTest::addColumn<QString>("mapString");

    QTest::newRow("Map") << Op::Set << QList<int>{3, 4, 1, 2} << "[3][4][1][2][1][0][0][0]";
    QTest::newRow("unassign") << Op::Set << QList<int>{3, 4, 0, 0} << "";
    QTest::newRow("AND") << Op::SetBool << QList<int>{3, 4, 1, 2, 5, 6, 1} << "[3][4][1][2][1][5][6][1]";
    QTest::newRow("BoolType 3") << Op::SetBool << QList<int>{3, 4, 1, 2, 5, 6, 3}
                                << "[3][4][1][2][1][5][6][3]";
    QTest::newRow("boolean unassign") << Op::SetBool << QList<int>{3, 4, -2, 0, 5, 6, 2} << "";
}

void tst_RouteCommands::offlineSendsNothing()
{
    QFETCH(Op, op);
    QFETCH(QList<int>, args);
    QFETCH(QString, mapString);

    frmVorn6Main &w = h->w();
    // init() has opened the port and it stays open; the flag alone has to hold the commands back.
    w.Online = false;
    const Ran ran = run(w, op, args);
    // Offline counts as taken: the caller gets true and the same route string as online.
    QCOMPARE(ran.result, QVariant(true));
    QCOMPARE(ran.route, mapString);
    // A command sent now is the first line the simulator sees since the mark.
    w.MapTableCompress();
    // This also shows that MapTableCompress() sends whatever Online says.
    QCOMPARE(h->sim.linesSinceMark(), QStringList{u"Comp\\r\\n"_s});
}

void tst_RouteCommands::everySetFlashesMapTally_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<Op>("op");
    QTest::addColumn<QList<int>>("args");

    // Offline rows are included because the flash must not depend on a line being sent.
    for (const bool online : {true, false}) {
        const char *state = online ? "online" : "offline";
        QTest::addRow("%s Map", state) << online << Op::Set << QList<int>{3, 4, 1, 2};
        QTest::addRow("%s unassign", state) << online << Op::Set << QList<int>{3, 4, 0, 0};
        QTest::addRow("%s AND", state) << online << Op::SetBool << QList<int>{3, 4, 1, 2, 5, 6, 1};
        QTest::addRow("%s boolean unassign", state)
            << online << Op::SetBool << QList<int>{3, 4, 0, 0, 5, 6, 2};
    }
}

void tst_RouteCommands::everySetFlashesMapTally()
{
    QFETCH(bool, online);
    QFETCH(Op, op);
    QFETCH(QList<int>, args);

    frmVorn6Main &w = h->w();
    w.Online = online;
    // Checks the starting colour, without which the return to it below would prove nothing.
    QCOMPARE(BackColour(w.cmdMapIt), SystemButtonFace());
    run(w, op, args);
    QCOMPARE(BackColour(w.cmdMapIt), Colours::Red);
    QVERIFY(w.Timer3->isActive());
    // Waits in the event loop so that the timer can fire; it must then have stopped itself and not
    // go on repeating.
    QTRY_COMPARE(BackColour(w.cmdMapIt), SystemButtonFace());
    QVERIFY(!w.Timer3->isActive());
}

void tst_RouteCommands::answersAreParsed()
{
    frmVorn6Main &w = h->w();
    QVERIFY(w.SetMapping(3, 4, 1, 2).taken);
    // Sent for the same output as the mapping above. As the OR line holds just the second input,
    // the 1 2 in the answer below comes from the earlier Map, and both commands end up in entry 1.
    QVERIFY(w.SetBoolMapping(3, 4, 1, 2, 5, 6, 2).taken);

    QCOMPARE(w.GetRawMapping(1), QStringLiteral("[3][4][1][2][1][5][6][2]"));
    QCOMPARE(w.RawMaps.value(1), QStringLiteral("[3][4][1][2][1][5][6][2]"));

    // Past the end the device answers the zero route; it is stored too.
    QCOMPARE(w.GetRawMapping(2), QStringLiteral("[0][0][0][0][0][0][0][0]"));
    QCOMPARE(w.RawMaps.value(2), QStringLiteral("[0][0][0][0][0][0][0][0]"));
}

void tst_RouteCommands::clearLocalMaps_data()
{
    QTest::addColumn<int>("outputCount");
    // The cleared range runs from 0 to OutputCount inclusive, so a count of 0 still empties row 0.
    QTest::newRow("no outputs: row 0 only") << 0;
    // Rows 0 to 3 are emptied and row 4 is the first to keep its route.
    QTest::newRow("three outputs") << 3;
    // Covers the last row of the tables: 0 to 999 are all emptied.
    QTest::newRow("999 outputs") << 999;
}

void tst_RouteCommands::clearLocalMaps()
{
    QFETCH(int, outputCount);
    frmVorn6Main &w = h->w();
    w.OutputCount = int16_t(outputCount);
    const QString route = QStringLiteral("[1][1][1][1][1][0][0][0]");
    for (int i = 0; i < 1000; ++i) {
        // Four tables are filled though two get cleared, to catch a clear that reaches too far.
        for (FixedTable<QString> *table : {&w.OutMaps, &w.LocalMaps, &w.BoolMaps, &w.RawMaps}) {
            table->set(i, route);
        }
    }
    w.ClearLocalMaps();
    for (int i = 0; i < 1000; ++i) {
        const QString expected = i <= outputCount ? QString() : route;
        QCOMPARE(w.OutMaps.value(i), expected);
        QCOMPARE(w.LocalMaps.value(i), expected);
        QCOMPARE(w.BoolMaps.value(i), route);
        QCOMPARE(w.RawMaps.value(i), route);
    }
    // Clearing is local; the device must not hear of it.
    QCOMPARE(h->sim.linesSinceMark(), QStringList());
}

void tst_RouteCommands::unansweredCommands()
{
    // Replaces the fixture from init() with one whose simulator gives no answers and whose waits
    // are short, so the failures come quickly. The line of the old fixture goes with it, so it has
    // to be opened again.
    h = std::make_unique<WindowFixture>(QStringList{}, QStringList{QStringLiteral("--silent")},
                                        ShortWaitTimes);
    QVERIFY(h->openLine());
    frmVorn6Main &w = h->w();

    // Unassigning fails when "ClrMap" draws no answer; "Res" went out all the same.
    const RouteOutcome unassigned = w.SetMapping(3, 4, 0, 0);
    QVERIFY(!unassigned.taken);
    // The extra brackets keep the macro from splitting the list at its commas.
    QCOMPARE(h->sim.linesSinceMark(), (QStringList{u"Res 3  4\\r\\n"_s, u"ClrMap 3  4\\r\\n"_s}));
    QCOMPARE(unassigned.route, QString());
    QCOMPARE(w.lblError->text(), QStringLiteral("Comm Error!"));

    // An empty answer to "RawMap" leaves the stored entry alone.
    w.RawMaps.set(7, QStringLiteral("[9][8][7][6][1][0][0][0]"));
    QCOMPARE(w.GetRawMapping(7), QString());
    QCOMPARE(w.RawMaps.value(7), QStringLiteral("[9][8][7][6][1][0][0][0]"));
}

// The window and its widgets need a full application object, which the GUILESS variant would not
// create.
QTEST_MAIN(tst_RouteCommands)
#include "tst_route_commands.moc"
