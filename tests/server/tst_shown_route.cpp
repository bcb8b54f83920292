// An output's route as the faces show it, from the route string of the table.
#include "server/shown_route.h"

#include <QTest>

using namespace Qt::StringLiterals;

// QTest::addColumn and QFETCH take a type of this project only once it is declared as a metatype.
Q_DECLARE_METATYPE(RouteCertainty)
Q_DECLARE_METATYPE(ShownRoute::Kind)

class tst_ShownRoute : public QObject
{
    Q_OBJECT

private slots:
    void shownRoute_data();
    void shownRoute();
};

void tst_ShownRoute::shownRoute_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<RouteCertainty>("certainty");
    QTest::addColumn<ShownRoute::Kind>("kind");
    QTest::addColumn<int>("inputRow");
    QTest::addColumn<QString>("words");

    const auto known = RouteCertainty::Known;
    using Kind = ShownRoute::Kind;
    // An empty string counts as a known route to nothing, so it shows as input row 0, the
    // Unassigned entry, and not as Unknown.
    QTest::newRow("no route") << QString() << known << Kind::Input << 0 << u"No route"_s;
    // Fields three and four are the address of the first input: 3 and 2 match the entry {3, 2} at
    // index 2 of the list, hence input row 2.
    QTest::newRow("single input") << u"[1][1][3][2][1][0][0][0]"_s << known << Kind::Input << 2
                                  << u"Mixer PGM Cam 2"_s;
    QTest::newRow("the first row of a doubled address")
        << u"[1][1][3][5][1][0][0][0]"_s << known << Kind::Input << 3 << u"Transmission Live"_s;
    QTest::newRow("switched off by a test still routed")
        << u"[1][1][3][1][0][0][0][0]"_s << known << Kind::Input << 1 << u"Mixer PGM Cam 1"_s;
    QTest::newRow("AND") << u"[1][1][3][1][1][3][5][1]"_s << known << Kind::NotShowable << 0
                         << u"Mixer PGM Cam 1 AND Transmission Live"_s;
    QTest::newRow("OR with an unlisted second input")
        << u"[1][1][3][1][1][9][9][2]"_s << known << Kind::NotShowable << 0
        << u"Mixer PGM Cam 1 OR 9:9 (not configured)"_s;
    QTest::newRow("unlisted input") << u"[1][1][1][11][1][0][0][0]"_s << known << Kind::NotShowable << 0
                                    << u"1:11 (not configured)"_s;
    // In the last field 1 gives AND and 2 gives OR. 7 is neither, so the second address 3:5 is
    // ignored and input row 2 is shown alone.
    QTest::newRow("another mode names the first input")
        << u"[1][1][3][2][1][3][5][7]"_s << known << Kind::Input << 2 << u"Mixer PGM Cam 2"_s;
    // The string is that of the single input, yet without the certainty Known the result is
    // Unknown with row 0 and no words.
    QTest::newRow("not read") << u"[1][1][3][2][1][0][0][0]"_s << RouteCertainty::NotRead << Kind::Unknown
                              << 0 << QString();
    QTest::newRow("not confirmed") << QString() << RouteCertainty::Unconfirmed << Kind::Unknown << 0
                                   << QString();
}

void tst_ShownRoute::shownRoute()
{
    QFETCH(QString, route);
    QFETCH(RouteCertainty, certainty);
    QFETCH(ShownRoute::Kind, kind);
    QFETCH(int, inputRow);
    QFETCH(QString, words);
    // The index in this list is the input row. Address 3:5 stands twice, at 3 and 4, and the lower
    // row wins.
    const QList<NamedAddress> inputs{{u"Unassigned"_s, 0, 0},
                                     {u"Mixer PGM Cam 1"_s, 3, 1},
                                     {u"Mixer PGM Cam 2"_s, 3, 2},
                                     {u"Transmission Live"_s, 3, 5},
                                     {u"Spare"_s, 3, 5}};
    QCOMPARE(ShownRouteOf(route, certainty, inputs), (ShownRoute{kind, inputRow, words}));
}

QTEST_GUILESS_MAIN(tst_ShownRoute)
#include "tst_shown_route.moc"
