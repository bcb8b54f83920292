/*
 * Checks the commands that concern units or the system as a whole: which lines go out, what ends
 * up in Response and what the window resets on its own side. Each test builds its own
 * WindowFixture, sets its rows or units before the line is opened, makes one call and compares the
 * lines sent.
 */
#include "support/window_fixture.h"

#include "window/widgets/colours.h"

#include <QLabel>
#include <QTest>

class tst_UnitCommands : public QObject
{
    Q_OBJECT

private slots:

    void enableUnits_data();
    void enableUnits();
    void systemInitClearsLocalRoutes();
    void systemRefreshEndsTestsEvenWithoutAnswer();
};

void tst_UnitCommands::enableUnits_data()
{
    QTest::addColumn<QList<int>>("units");
    QTest::addColumn<QStringList>("sent");

    QTest::newRow("1, 2, 5") << QList<int>{1, 2, 5}
                             << QStringList{QStringLiteral("Uenable  1\\r\\n"),
                                            QStringLiteral("Uenable  2\\r\\n"),
                                            QStringLiteral("Uenable  5\\r\\n")};
    // A number that is not negative gets a space where the minus sign would stand, "Uenable  0"
    // against "Uenable -4". Neither value is filtered out.
    QTest::newRow("0 and -4") << QList<int>{0, -4}
                              << QStringList{QStringLiteral("Uenable  0\\r\\n"),
                                             QStringLiteral("Uenable -4\\r\\n")};
    QTest::newRow("none") << QList<int>{} << QStringList{};
}

void tst_UnitCommands::enableUnits()
{
    QFETCH(QList<int>, units);
    QFETCH(QStringList, sent);

    WindowFixture m(QStringList{});
    m.setEnabledUnits(units);
    QVERIFY(m.openLine() && m.show());
    m.w().EnableUnits();
    QCOMPARE(m.lines(), sent);
    for (int unit : units) {
        QVERIFY(m.sim.dump().contains(QStringLiteral("enabled %1").arg(unit)));
    }
    // Without units nothing is sent, so there is no answer to look for.
    if (!units.isEmpty()) {
        QCOMPARE(m.w().Response, QStringLiteral("OK"));
    }
}

void tst_UnitCommands::systemInitClearsLocalRoutes()
{
    WindowFixture m(QStringList{});
    m.setRows({{1, 1}, {1, 2}});
    QVERIFY(m.openLine() && m.show());
    // Both maps get a value first; otherwise empty entries after SystemInit() would prove nothing.
    m.w().LocalMaps.set(2, QStringLiteral("[1][2][2][2][1][0][0][0]"));
    m.w().OutMaps.set(2, QStringLiteral("[1][2][2][2][1][0][0][0]"));
    m.w().SystemInit();
    QCOMPARE(m.lines(), QStringList{QStringLiteral("Init\\r\\n")});
    QCOMPARE(m.w().LocalMaps.value(2), QString());
    QCOMPARE(m.w().OutMaps.value(2), QString());
    QCOMPARE(m.w().Response, QStringLiteral("OK"));
}

void tst_UnitCommands::systemRefreshEndsTestsEvenWithoutAnswer()
{
    // Only Refresh stays unanswered, so TestOn() still gets its answers and there is a test to
    // end.
    WindowFixture m(QStringList{},
                    {QStringLiteral("--silent"), QStringLiteral("--only"), QStringLiteral("Refresh")},
                    ShortWaitTimes);
    m.setRows({{1, 1}, {1, 2}, {2, 7}});
    m.selectOutput(3);
    QVERIFY(m.openLine() && m.show());
    m.w().TestOn(3);
    QVERIFY(m.w().TestStates.value(3));

    m.mark();
    m.w().SystemRefresh();
    // Refresh is the single line: the test mark is dropped in the window without Res or MapEnab
    // being sent.
    QCOMPARE(m.lines(), QStringList{QStringLiteral("Refresh\\r\\n")});
    QCOMPARE(m.w().lblError->text(), QStringLiteral("Comm Error!"));
    QVERIFY(!m.w().TestStates.value(3));
    QCOMPARE(m.w().List1->rowTextColour(2), Colours::ListText);
    QCOMPARE(m.w().Response, QString());
}

QTEST_MAIN(tst_UnitCommands)
#include "tst_unit_commands.moc"
