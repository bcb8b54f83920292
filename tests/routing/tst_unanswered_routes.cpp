#include "support/window_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUndoStack>

using namespace Qt::Literals::StringLiterals;

// Online, the window shows only what the device took: a route command that drew no answer
// at all leaves the row and the table copy as they were, and a table read that got no
// answer keeps the rows it had. Output row 2 is 3/4, input row 5 is 1/2, input row 7 is 5/6.
class tst_UnansweredRoutes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void unansweredRouteLeavesTheRow_data();
    void unansweredRouteLeavesTheRow();
    void unansweredMapSendsNoBooleanWord();
    void partialAnswerCountsAsTaken();
    void refreshAgainstASilentDeviceKeepsTheRows();
    void unansweredInitKeepsTheTable_data();
    void unansweredInitKeepsTheTable();
};

namespace {

const QString Routed = QStringLiteral("[3][4][2][3][1][0][0][0]");

// A window online with output row 2 routed from input row 3 (2/3), shown in its row.
bool startRouted(WindowFixture &h)
{
    if (!h.start(true)) {
        return false;
    }
    frmVorn6Main &w = h.w();
    w.LocalMaps.set(2, Routed);
    w.List1->selectRow(1);
    w.ShowMappingInList(2);
    return w.List1->rowText(1) == QLatin1String("Out 2\t 3\t\t");
}

} // namespace

void tst_UnansweredRoutes::initTestCase()
{
    qputenv("QTEST_FUNCTION_TIMEOUT", "60000");
}

void tst_UnansweredRoutes::unansweredRouteLeavesTheRow_data()
{
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<bool>("pullCable");
    QTest::addColumn<bool>("enterKey");

    const QStringList silentMap{QStringLiteral("--silent"), QStringLiteral("--only"), QStringLiteral("Map")};
    QTest::newRow("Map Tally, device silent") << silentMap << false << false;
    QTest::newRow("Enter, device silent") << silentMap << false << true;
    QTest::newRow("Map Tally, cable pulled") << QStringList{} << true << false;
    QTest::newRow("Enter, cable pulled") << QStringList{} << true << true;
}

void tst_UnansweredRoutes::unansweredRouteLeavesTheRow()
{
    QFETCH(QStringList, simArgs);
    QFETCH(bool, pullCable);
    QFETCH(bool, enterKey);

    WindowFixture h(RoutingConfig(6, 10), simArgs);
    QVERIFY(startRouted(h));
    frmVorn6Main &w = h.w();
    if (pullCable) {
        h.sim.kill();
    }
    w.List1->selectRow(1);
    w.list2->selectRow(5);
    w.txtInput->setText(QStringLiteral("3"));

    if (enterKey) {
        QTest::keyClick(w.List1, Qt::Key_Return);
    } else {
        QTest::mouseClick(w.cmdMapIt, Qt::LeftButton);
    }

    QCOMPARE(w.lblError->text(), QStringLiteral("Comm Error!"));
    QCOMPARE(w.LocalMaps.value(2), Routed);
    QCOMPARE(w.OutMaps.value(2), QStringLiteral(" 3"));
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Out 2\t 3\t\t"));
    // The operator moves on to the next output as after any route.
    QCOMPARE(w.List1->selectedRow(), 2);
    if (!pullCable) {
        QCOMPARE(h.sim.linesSinceMark(), QStringList{u"Map 3 4 1 2\\r\\n"_s});
    }
}

void tst_UnansweredRoutes::unansweredMapSendsNoBooleanWord()
{
    WindowFixture h(RoutingConfig(6, 10),
                    {QStringLiteral("--silent"), QStringLiteral("--only"), QStringLiteral("Map")});
    QVERIFY(startRouted(h));
    frmVorn6Main &w = h.w();
    QTest::mouseClick(w.Check3, Qt::LeftButton);
    w.List1->selectRow(1);
    w.list2->selectRow(5);
    w.list3->selectRow(7);

    QTest::mouseClick(w.cmdBool[0], Qt::LeftButton);

    QCOMPARE(h.sim.linesSinceMark(), QStringList{u"Map 3 4 1 2\\r\\n"_s});
    QCOMPARE(w.LocalMaps.value(2), Routed);
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Out 2\t 3\t\t"));
}

// An answer cut short before its "." still shows that the device heard the line.
void tst_UnansweredRoutes::partialAnswerCountsAsTaken()
{
    WindowFixture h(RoutingConfig(6, 10),
                    {QStringLiteral("--partial"), QStringLiteral("--only"), QStringLiteral("Map")});
    QVERIFY(startRouted(h));
    frmVorn6Main &w = h.w();
    w.List1->selectRow(1);
    w.list2->selectRow(5);

    QTest::mouseClick(w.cmdMapIt, Qt::LeftButton);

    QCOMPARE(w.LocalMaps.value(2), QStringLiteral("[3][4][1][2][1][0][0][0]"));
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Out 2\t 5\t\t"));
}

void tst_UnansweredRoutes::refreshAgainstASilentDeviceKeepsTheRows()
{
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("device.vn6"));
    QFile file(table);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[3][3][1][2][1][0][0][0]\r\n[3][4][5][6][1][2][2][1]\r\n");
    file.close();
    // The start-up's reading takes the table and its end; every later "RawMap" goes unanswered.
    WindowFixture h(RoutingConfig(6, 10),
                    {QStringLiteral("--table"), table, QStringLiteral("--silent-after"), QStringLiteral("3"),
                     QStringLiteral("--only"), QStringLiteral("RawMap")});
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    w.SyncWithVornSix();
    const QStringList rows{QStringLiteral("Out 1\t 5\t\t"), QStringLiteral("Out 2\t 7\t&\t 2")};
    QCOMPARE(w.List1->rowText(0), rows.at(0));
    QCOMPARE(w.List1->rowText(1), rows.at(1));
    QCOMPARE(w.MapStrings, 2);
    h.dialogs.clearRecord();
    h.sim.mark();

    h.dialogs.answer(MsgAnswer::Ok);
    QTest::mouseClick(w.cmdRefresh, Qt::LeftButton);

    QCOMPARE(h.sim.linesSinceMark(), (QStringList{u"Refresh\\r\\n"_s, u"RawMap 1\\r\\n"_s}));
    QCOMPARE(w.lblError->text(), QStringLiteral("Comm Error!"));
    QCOMPARE(h.dialogs.shown().size(), 1);
    const MessageBoxRequest box = h.dialogs.shown().at(0);
    QCOMPARE(box.title, QStringLiteral("Table Not Read"));
    QCOMPARE(box.text,
             QStringLiteral("The tally system did not answer when its routing table was asked for.\n"
                            "The list still shows the routes it showed before; the system's routes "
                            "may differ."));
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(w.List1->rowText(0), rows.at(0));
    QCOMPARE(w.List1->rowText(1), rows.at(1));
    QCOMPARE(w.LocalMaps.value(2), QStringLiteral("[3][4][5][6][1][2][2][1]"));
    QCOMPARE(w.MapStrings, 2);
    QVERIFY(w.cmdMapIt->isEnabled());
}

// "Init" (Clear All, or the start of an online full load) that draws no answer leaves the
// device's table unknown: nothing more is sent and the rows, the table copy and the undo
// steps stay as they were.
void tst_UnansweredRoutes::unansweredInitKeepsTheTable_data()
{
    QTest::addColumn<bool>("fullLoad");
    QTest::addColumn<QString>("boxTitle");

    QTest::newRow("Clear All") << false << QString();
    QTest::newRow("full load") << true << QStringLiteral("Load Stopped");
}

void tst_UnansweredRoutes::unansweredInitKeepsTheTable()
{
    QFETCH(bool, fullLoad);
    QFETCH(QString, boxTitle);

    WindowFixture h(RoutingConfig(6, 10),
                    {QStringLiteral("--silent"), QStringLiteral("--only"), QStringLiteral("Init")});
    QVERIFY(startRouted(h));
    frmVorn6Main &w = h.w();
    w.List1->selectRow(1);
    w.list2->selectRow(5);
    QTest::mouseClick(w.cmdMapIt, Qt::LeftButton);
    const QString mapped = QStringLiteral("[3][4][1][2][1][0][0][0]");
    QCOMPARE(w.LocalMaps.value(2), mapped);
    const QString fileLabel = w.lblFileName->text();
    h.dialogs.clearRecord();
    h.sim.mark();

    // The operator confirms the clear (or the load's question) as usual.
    h.dialogs.answer(MsgAnswer::Ok);
    if (fullLoad) {
        const QString path = h.dir.filePath(QStringLiteral("other.vn6"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[3][3][2][3][1][0][0][0]\r\n");
        file.close();
        h.dialogs.chooseFile(path);
        h.dialogs.answer(MsgAnswer::Ok);
        QTest::mouseClick(w.cmdLoadMatrix, Qt::LeftButton);
    } else {
        QTest::mouseClick(w.cmdInit, Qt::LeftButton);
    }

    QCOMPARE(h.sim.linesSinceMark(), QStringList{u"Init\\r\\n"_s});
    QCOMPARE(w.lblError->text(), QStringLiteral("Comm Error!"));
    QCOMPARE(w.LocalMaps.value(2), mapped);
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Out 2\t 5\t\t"));
    QCOMPARE(w.lblFileName->text(), fileLabel);
    QVERIFY(w.cmdMapIt->isEnabled());
    QVERIFY(w.RouteUndo->canUndo());
    QStringList titles;
    for (const MessageBoxRequest &box : h.dialogs.shown()) {
        titles.append(box.title);
    }
    QStringList expected{fullLoad ? QStringLiteral("Load Tally Matrix") : QStringLiteral("Clear All")};
    if (!boxTitle.isEmpty()) {
        expected.append(boxTitle);
    }
    QCOMPARE(titles, expected);
}

QTEST_MAIN(tst_UnansweredRoutes)
#include "tst_unanswered_routes.moc"
