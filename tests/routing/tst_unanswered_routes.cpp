#include "core/routing/route_string.h"
#include "support/window_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QUndoStack>

using namespace Qt::Literals::StringLiterals;

// Online, the window shows only what the device confirmed: a route command without its
// whole answer leaves the output's route unknown ("?") until the device is asked for it,
// and so does a table read that stops before the output's entry. Output row 2 is 3/4, output
// row 3 is 3/5, input row 5 is 1/2, input row 7 is 5/6.
class tst_UnansweredRoutes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void unansweredRouteIsUnknown_data();
    void unansweredRouteIsUnknown();
    void unansweredMapSendsNoBooleanWord();
    void unknownRouteIsReadBack_data();
    void unknownRouteIsReadBack();
    void undoWaitsForTheUnknownRoute();
    void silentAfterEntry4_data();
    void silentAfterEntry4();
    void unansweredInitKeepsTheTable_data();
    void unansweredInitKeepsTheTable();
};

namespace {

// A row's tool tip as the operator reads it.
QString rowTip(const MultiColumnList *list, int row)
{
    return QTextDocumentFragment::fromHtml(list->topLevelItem(row)->toolTip(0)).toPlainText();
}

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

const QString UnknownRow = QStringLiteral("Out 2\t?\t\t");
const QString UnconfirmedTip = QStringLiteral("Out 2\nthe device did not confirm this route");

void tst_UnansweredRoutes::unansweredRouteIsUnknown_data()
{
    QTest::addColumn<QStringList>("simArgs");
    QTest::addColumn<bool>("pullCable");
    QTest::addColumn<bool>("enterKey");

    const QStringList silentMap{QStringLiteral("--silent"), QStringLiteral("--only"), QStringLiteral("Map")};
    QTest::newRow("Map Tally, device silent") << silentMap << false << false;
    QTest::newRow("Enter, device silent") << silentMap << false << true;
    QTest::newRow("Map Tally, cable pulled") << QStringList{} << true << false;
    QTest::newRow("Enter, cable pulled") << QStringList{} << true << true;
    QTest::newRow("Map Tally, answer without its \".\"")
        << QStringList{QStringLiteral("--partial"), QStringLiteral("--only"), QStringLiteral("Map")} << false
        << false;
}

void tst_UnansweredRoutes::unansweredRouteIsUnknown()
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
    // Neither the old route nor the new one: the device may hold either.
    QCOMPARE(w.List1->rowText(1), UnknownRow);
    QCOMPARE(rowTip(w.List1, 1), UnconfirmedTip);
    QCOMPARE(w.RouteCertainties.value(2), RouteCertainty::Unconfirmed);
    QCOMPARE(w.LocalMaps.value(2), QString());
    // Undo knows what was asked for.
    QCOMPARE(w.RouteUndo->undoText(), QStringLiteral("Map Out 2"));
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
    QCOMPARE(w.List1->rowText(1), UnknownRow);
}

// The device took the route but its answer was lost: once the line answers again (the
// operator's next command), or on Refresh, the output is read and shows the device's route.
void tst_UnansweredRoutes::unknownRouteIsReadBack_data()
{
    QTest::addColumn<bool>("refresh");
    QTest::addColumn<QStringList>("linesAfter");

    QTest::newRow("next command answered")
        << false << QStringList{u"Res 3  5\\r\\n"_s, u"ClrMap 3  5\\r\\n"_s, u"GetMap 3  4\\r\\n"_s};
    QTest::newRow("Refresh") << true
                             << QStringList{u"Refresh\\r\\n"_s, u"Comp\\r\\n"_s, u"RawMap 1\\r\\n"_s,
                                            u"RawMap 2\\r\\n"_s};
}

void tst_UnansweredRoutes::unknownRouteIsReadBack()
{
    QFETCH(bool, refresh);
    QFETCH(QStringList, linesAfter);

    WindowFixture h(RoutingConfig(6, 10),
                    {QStringLiteral("--silent"), QStringLiteral("--only"), QStringLiteral("Map")});
    QVERIFY(startRouted(h));
    frmVorn6Main &w = h.w();
    w.List1->selectRow(1);
    w.list2->selectRow(5);
    QTest::mouseClick(w.cmdMapIt, Qt::LeftButton);
    QCOMPARE(w.List1->rowText(1), UnknownRow);
    h.sim.mark();

    if (refresh) {
        QTest::mouseClick(w.cmdRefresh, Qt::LeftButton);
    } else {
        // Output row 3 to "Unassigned": "Res" and "ClrMap" are answered.
        w.List1->selectRow(2);
        w.list2->selectRow(0);
        QTest::mouseClick(w.cmdMapIt, Qt::LeftButton);
    }

    QTRY_COMPARE(w.List1->rowText(1), QStringLiteral("Out 2\t 5\t\t"));
    QCOMPARE(h.sim.linesSinceMark(), linesAfter);
    QCOMPARE(w.RouteCertainties.value(2), RouteCertainty::Known);
    QCOMPARE(rowTip(w.List1, 1), QStringLiteral("Out 2\nRoute: In 5 (5)"));
    QCOMPARE(ParseRouteString(w.LocalMaps.value(2)).inUnit, 1);
    QCOMPARE(ParseRouteString(w.LocalMaps.value(2)).inChannel, 2);
}

// Undo of a change to an output whose route is unknown reads it first; while it cannot be
// read, undo does not step over it.
void tst_UnansweredRoutes::undoWaitsForTheUnknownRoute()
{
    WindowFixture h(RoutingConfig(6, 10),
                    {QStringLiteral("--silent"), QStringLiteral("--only"), QStringLiteral("Map")});
    QVERIFY(h.start(true));
    frmVorn6Main &w = h.w();
    w.List1->selectRow(1);
    w.list2->selectRow(5);
    QTest::mouseClick(w.cmdMapIt, Qt::LeftButton);
    QCOMPARE(w.List1->rowText(1), UnknownRow);
    h.sim.mark();

    // The device answers the read: undo goes on and clears the output again.
    QTest::keyClick(w.List1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(h.sim.linesSinceMark(),
             (QStringList{u"GetMap 3  4\\r\\n"_s, u"Res 3  4\\r\\n"_s, u"ClrMap 3  4\\r\\n"_s}));
    QCOMPARE(w.List1->rowText(1), QStringLiteral("Out 2\t\t\t"));
    QVERIFY(h.dialogs.shown().isEmpty());

    // Redo sends the route again; its answer is lost, and the device is gone when the
    // operator undoes once more.
    QTest::keyClick(w.List1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.List1->rowText(1), UnknownRow);
    h.sim.kill();
    const int index = w.RouteUndo->index();
    h.dialogs.answer(MsgAnswer::Ok);
    QTest::keyClick(w.List1, Qt::Key_Z, Qt::ControlModifier);

    QCOMPARE(h.dialogs.shown().size(), 1);
    QCOMPARE(h.dialogs.shown().at(0).title, QStringLiteral("Route Not Known"));
    QCOMPARE(h.dialogs.shown().at(0).text,
             QStringLiteral("Undo would change the route of Out 2, which is not known: the device did not "
                            "confirm this route.\nIt could not be read from the device. Undo goes on once "
                            "the route has been read: Refresh reads the table again."));
    QCOMPARE(w.RouteUndo->index(), index);
    QCOMPARE(w.List1->rowText(1), UnknownRow);
}

void tst_UnansweredRoutes::silentAfterEntry4_data()
{
    QTest::addColumn<bool>("refresh");
    QTest::newRow("start-up") << false;
    QTest::newRow("Refresh") << true;
}

// A device that stops answering after entry 4 of its table: the entries read are shown,
// every other output is marked as not read, a box says so, undo keeps its steps, an online
// Save refuses and an offline Save asks first.
void tst_UnansweredRoutes::silentAfterEntry4()
{
    QFETCH(bool, refresh);
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("device.vn6"));
    QFile file(table);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Outputs 1 to 6 (3/3 .. 3/8) from inputs 1, 2, 3, 4, 6 and 8.
    file.write("[3][3][2][1][1][0][0][0]\r\n[3][4][2][2][1][0][0][0]\r\n[3][5][2][3][1][0][0][0]\r\n"
               "[3][6][2][4][1][0][0][0]\r\n[3][7][2][6][1][0][0][0]\r\n[3][8][2][8][1][0][0][0]\r\n");
    file.close();
    // On Refresh the start-up's reading takes the table and its end first: 7 lines.
    WindowFixture h(RoutingConfig(8, 10),
                    {QStringLiteral("--table"), table, QStringLiteral("--silent-after"),
                     QString::number(refresh ? 11 : 4), QStringLiteral("--only"), QStringLiteral("RawMap")},
                    ShortWaitTimes);
    frmVorn6Main &w = h.w();
    h.dialogs.answer(MsgAnswer::Ok);
    if (refresh) {
        QVERIFY(h.start(true));
        w.SyncWithVornSix();
        QVERIFY(h.dialogs.shown().isEmpty());
        w.List1->selectRow(7);
        w.list2->selectRow(1);
        QTest::mouseClick(w.cmdMapIt, Qt::LeftButton);
        QVERIFY(w.RouteUndo->canUndo());
        h.sim.mark();
        QTest::mouseClick(w.cmdRefresh, Qt::LeftButton);
        QCOMPARE(h.sim.linesSinceMark(),
                 (QStringList{u"Refresh\\r\\n"_s, u"Comp\\r\\n"_s, u"RawMap 1\\r\\n"_s, u"RawMap 2\\r\\n"_s,
                              u"RawMap 3\\r\\n"_s, u"RawMap 4\\r\\n"_s, u"RawMap 5\\r\\n"_s}));
        QVERIFY(w.RouteUndo->canUndo());
    } else {
        QVERIFY(w.StartUp());
        QVERIFY(w.Online);
    }

    QCOMPARE(h.dialogs.shown().size(), 1);
    const MessageBoxRequest box = h.dialogs.shown().at(0);
    QCOMPARE(box.title, QStringLiteral("Table Incomplete"));
    QCOMPARE(box.text,
             QStringLiteral("The routing table was not read whole: 4 entries were read, then entry 5 "
                            "was not answered.\nOutputs whose routes were not read show \"?\". "
                            "Refresh reads the table again."));
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(w.MapStrings, 4);
    for (int k = 1; k <= 4; ++k) {
        QCOMPARE(w.List1->rowText(k - 1), QStringLiteral("Out %1\t %1\t\t").arg(k));
    }
    for (int k = 5; k <= 8; ++k) {
        QCOMPARE(w.List1->rowText(k - 1), QStringLiteral("Out %1\t?\t\t").arg(k));
        QCOMPARE(rowTip(w.List1, k - 1), QStringLiteral("Out %1\nnot read from the device").arg(k));
        QCOMPARE(w.List1->rowSpokenText(k - 1),
                 QStringLiteral("Out %1, route not known, not read from the device").arg(k));
        QCOMPARE(w.LocalMaps.value(k), QString());
    }
    QVERIFY(w.cmdMapIt->isEnabled());

    // Offline, Save asks first; the file then holds the routes that were read.
    QTest::mouseClick(w.cmdOnline, Qt::LeftButton);
    QVERIFY(!w.Online);
    const QString partial = dir.filePath(QStringLiteral("partial.vn6"));
    h.dialogs.clearRecord();
    h.dialogs.chooseFile(partial);
    h.dialogs.answer(MsgAnswer::Yes);
    QVERIFY(w.cmdSaveMatrix_Click());
    QCOMPARE(h.dialogs.shown().size(), 1);
    const MessageBoxRequest question = h.dialogs.shown().at(0);
    QCOMPARE(question.title, QStringLiteral("Table Incomplete"));
    QCOMPARE(question.buttons, MsgButtons::YesNo);
    QCOMPARE(question.defaultButton, MsgAnswer::No);
    QCOMPARE(
        question.text,
        QStringLiteral("The table is incomplete: the routes of 4 outputs were not read from the device or "
                       "not confirmed by it (marked \"?\"), and %1 will not hold them.\nSave it all the "
                       "same?")
            .arg(partial));
    QFile saved(partial);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("[3][3][2][1][1][0][0][0]\r\n[3][4][2][2][1][0][0][0]\r\n"
                                         "[3][5][2][3][1][0][0][0]\r\n[3][6][2][4][1][0][0][0]\r\n"));

    // An online Save reads the table again and, still cut short, writes nothing.
    const QString backup = dir.filePath(QStringLiteral("backup.vn6"));
    QFile old(backup);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("[3][3][2][9][1][0][0][0]\r\n");
    old.close();
    h.dialogs.clearRecord();
    h.dialogs.answer(MsgAnswer::Ok);
    QTest::mouseClick(w.cmdOnline, Qt::LeftButton);
    QVERIFY(w.Online);
    h.dialogs.chooseFile(backup);
    h.dialogs.answer(MsgAnswer::Yes);
    h.dialogs.answer(MsgAnswer::Ok);
    QVERIFY(!w.cmdSaveMatrix_Click());
    QCOMPARE(h.dialogs.shown().value(2).title, QStringLiteral("Save Stopped"));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("[3][3][2][9][1][0][0][0]\r\n"));
    old.close();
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
