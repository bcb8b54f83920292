/*
 * Compares the texts made for one output's route: the tab-separated list row, the tool tip and the
 * spoken-style sentence, plus the sentence for an input row. They are built from up to two
 * RouteInput values and a mode, where 0 is a single input, 1 is AND and 2 is OR. An input is given
 * by its row number, with row 0 for "Unassigned", or by its unit and channel when no row is
 * configured for it. The functions take all they need as arguments, so the data rows are
 * independent of each other.
 */
#include "core/routing/route_cells.h"

#include <QTest>

// Lets a RouteInput be stored in a test data column and fetched again.
Q_DECLARE_METATYPE(RouteInput)

class tst_RouteCells : public QObject
{
    Q_OBJECT

private slots:
    void cells_data();
    void cells();
    void toolTip_data();
    void toolTip();
    void sentence_data();
    void sentence();
    void inputSentence_data();
    void inputSentence();
};

namespace {

// Unit 2 and channel n are filler: row(5) must show as " 5", so an address turning up in the text
// means the row number was ignored.
RouteInput row(int n, const QString &name = {})
{
    return {n, 2, int16_t(n), name};
}

// An input without a row, for which the texts have to fall back on unit and channel.
RouteInput notConfigured(int16_t unit, int16_t channel)
{
    return {RouteInput::NotConfigured, unit, channel, {}};
}

} // namespace

void tst_RouteCells::cells_data()
{
    QTest::addColumn<RouteInput>("first");
    QTest::addColumn<RouteInput>("second");
    QTest::addColumn<int>("mode");
    // What the fourth column held before; it matters for modes outside 0 to 2.
    QTest::addColumn<QString>("previousSecond");
    QTest::addColumn<QString>("rowText");
    QTest::addColumn<QString>("secondCell");

    // Mode 0 empties the fourth column, so the old " 9" must not survive.
    QTest::newRow("single input") << row(5) << row(0) << 0 << " 9"
                                  << "Cam 1\t 5\t\t"
                                  << "";
    // Row 0 as first input leaves its column blank instead of showing " 0".
    QTest::newRow("unassigned") << row(0) << row(0) << 0 << ""
                                << "Cam 1\t\t\t"
                                << "";
    QTest::newRow("and") << row(5) << row(7) << 1 << ""
                         << "Cam 1\t 5\t&\t 7"
                         << " 7";
    QTest::newRow("or") << row(5) << row(7) << 2 << ""
                        << "Cam 1\t 5\t||\t 7"
                        << " 7";
    // Three-digit rows are not cut, and the leading space stays in front of them.
    QTest::newRow("rows 999 or 998 in full") << row(999) << row(998) << 2 << ""
                                             << "Cam 1\t 999\t||\t 998"
                                             << " 998";
    // Unlike the first input, an unassigned second one is written out as " 0" when the mode is
    // boolean.
    QTest::newRow("boolean second unassigned") << row(5) << row(0) << 1 << ""
                                               << "Cam 1\t 5\t&\t 0"
                                               << " 0";
    // An address gets no leading space, unlike a row number.
    QTest::newRow("input not configured: its address") << notConfigured(1, 11) << row(0) << 0 << ""
                                                       << "Cam 1\t1:11\t\t"
                                                       << "";
    // The channel's sign is kept, giving "40:-3".
    QTest::newRow("second input not configured") << row(5) << notConfigured(40, -3) << 1 << ""
                                                 << "Cam 1\t 5\t&\t40:-3"
                                                 << "40:-3";
    // An unknown mode shows no operator and ignores the second input: row 7 is given, yet the
    // previous " 9" stays.
    QTest::newRow("mode 3 keeps the fourth column") << row(5) << row(7) << 3 << " 9"
                                                    << "Cam 1\t 5\t\t 9"
                                                    << " 9";
    QTest::newRow("negative mode keeps it too") << row(5) << row(7) << -1 << " 9"
                                                << "Cam 1\t 5\t\t 9"
                                                << " 9";
}

void tst_RouteCells::cells()
{
    QFETCH(RouteInput, first);
    QFETCH(RouteInput, second);
    QFETCH(int, mode);
    QFETCH(QString, previousSecond);
    QFETCH(QString, rowText);
    QFETCH(QString, secondCell);

    // The row text joins name, first input, operator and second input with tabs, so row(5), row(7)
    // and mode 1 give "Cam 1\t 5\t&\t 7". The second cell is compared by itself too.
    const RouteCells cells = MakeRouteCells(first, second, mode, previousSecond);
    QCOMPARE(OutputRowText(QStringLiteral("Cam 1"), cells), rowText);
    QCOMPARE(cells.secondInput, secondCell);
}

void tst_RouteCells::toolTip_data()
{
    QTest::addColumn<RouteInput>("first");
    QTest::addColumn<RouteInput>("second");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("tip");

    // Has to equal the literal in toolTip(), as the expected tips are built from this one.
    const QString name = QStringLiteral("Studio 3 Gallery Camera 1 Tally");
    // Row 0 as first input means no route at all; its name "Unassigned" does not appear.
    QTest::newRow("no route") << row(0, QStringLiteral("Unassigned")) << row(0) << 0
                              << name + QStringLiteral("\nNo route");
    QTest::newRow("single input") << row(5, QStringLiteral("Mixer PGM Cam 1")) << row(0) << 0
                                  << name + QStringLiteral("\nRoute: Mixer PGM Cam 1 (5)");
    QTest::newRow("and") << row(5, QStringLiteral("Mixer PGM")) << row(7, QStringLiteral("Mixer PVW")) << 1
                         << name + QStringLiteral("\nRoute: Mixer PGM (5) & Mixer PVW (7)");
    QTest::newRow("or of 999 and 998")
        << row(999, QStringLiteral("Last")) << row(998, QStringLiteral("Next to last")) << 2
        << name + QStringLiteral("\nRoute: Last (999) || Next to last (998)");
    // Without a row there is no name or number to show, so the address takes their place.
    QTest::newRow("not configured") << notConfigured(1, 11) << row(0) << 0
                                    << name + QStringLiteral("\nRoute: 1:11 (not configured)");
    // With an empty name the number remains, with no extra space before the bracket.
    QTest::newRow("nameless input") << row(4) << row(0) << 0 << name + QStringLiteral("\nRoute: (4)");
    // A tip has no previous text to keep, so an unknown mode shows the first input alone.
    QTest::newRow("mode 3: the first input") << row(5, QStringLiteral("A")) << row(7, QStringLiteral("B"))
                                             << 3 << name + QStringLiteral("\nRoute: A (5)");
}

void tst_RouteCells::toolTip()
{
    QFETCH(RouteInput, first);
    QFETCH(RouteInput, second);
    QFETCH(int, mode);
    QFETCH(QString, tip);
    QCOMPARE(OutputRowToolTip(QStringLiteral("Studio 3 Gallery Camera 1 Tally"), first, second, mode), tip);
}

void tst_RouteCells::sentence_data()
{
    QTest::addColumn<RouteInput>("first");
    QTest::addColumn<RouteInput>("second");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("sentence");

    const QString pgm = QStringLiteral("Mixer PGM Cam 2");
    const QString pvw = QStringLiteral("Mixer PVW Cam 2");
    QTest::newRow("no route") << row(0, QStringLiteral("Unassigned")) << row(0) << 0
                              << "Camera 2 Tally, no route";
    QTest::newRow("single input") << row(2, pgm) << row(0) << 0
                                  << "Camera 2 Tally, routed to Mixer PGM Cam 2";
    // The sentence spells the operators as words, OR and AND, where the list row and the tip use
    // || and &.
    QTest::newRow("or") << row(2, pgm) << row(8, pvw) << 2
                        << "Camera 2 Tally, routed to Mixer PGM Cam 2 OR Mixer PVW Cam 2";
    QTest::newRow("and") << row(2, pgm) << row(8, pvw) << 1
                         << "Camera 2 Tally, routed to Mixer PGM Cam 2 AND Mixer PVW Cam 2";
    // Row 0 in second place is named and the route still counts as one; in first place it would
    // give "no route".
    QTest::newRow("and with Unassigned second") << row(2, pgm) << row(0, QStringLiteral("Unassigned")) << 1
                                                << "Camera 2 Tally, routed to Mixer PGM Cam 2 AND Unassigned";
    // The address is written out in words here instead of as "1:11".
    QTest::newRow("not configured") << notConfigured(1, 11) << row(0) << 0
                                    << "Camera 2 Tally, routed to unit 1 channel 11, not configured";
    // With no name to say, the row number stands in for it.
    QTest::newRow("nameless input") << row(4) << row(0) << 0 << "Camera 2 Tally, routed to input 4";
    QTest::newRow("mode 3: the first input")
        << row(2, pgm) << row(8, pvw) << 3 << "Camera 2 Tally, routed to Mixer PGM Cam 2";
}

void tst_RouteCells::sentence()
{
    QFETCH(RouteInput, first);
    QFETCH(RouteInput, second);
    QFETCH(int, mode);
    QFETCH(QString, sentence);
    QCOMPARE(OutputRowSentence(QStringLiteral("Camera 2 Tally"), first, second, mode), sentence);
}

void tst_RouteCells::inputSentence_data()
{
    QTest::addColumn<int>("inputRow");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sentence");

    // Row 0 is said by name alone, without "input 0".
    QTest::newRow("Unassigned") << 0 << "Unassigned"
                                << "Unassigned";
    QTest::newRow("named") << 1 << "Mixer PGM Cam 1"
                           << "Mixer PGM Cam 1, input 1";
    // The number replaces the missing name instead of following a comma.
    QTest::newRow("nameless") << 999 << ""
                              << "input 999";
}

void tst_RouteCells::inputSentence()
{
    QFETCH(int, inputRow);
    QFETCH(QString, name);
    QFETCH(QString, sentence);
    QCOMPARE(InputRowSentence(inputRow, name), sentence);
}

QTEST_GUILESS_MAIN(tst_RouteCells)
#include "tst_route_cells.moc"
