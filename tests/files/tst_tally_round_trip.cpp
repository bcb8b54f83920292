/*
 * Runs the main window against a simulated device and checks that saving a table, clearing it and
 * loading the file back ends where it began. Online the table lives in the simulator, which starts
 * with the one from a file; offline it is the window's LocalMaps, and no line reaches the
 * simulator. File choices and message box answers are queued before the button click that uses
 * them, because the click runs the whole action, dialogs included, before it returns.
 */
#include "support/test_files.h"
#include "support/window_fixture.h"

#include <QLabel>
#include <QPushButton>

class tst_TallyRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void onlineSaveClearLoadRestoresTheDeviceTable();
    void offlineSaveClearLoadRestoresTheProgramTable();
    void answersWithBlanksAndZerosLoadBack();
};

void tst_TallyRoundTrip::onlineSaveClearLoadRestoresTheDeviceTable()
{
    QTemporaryDir tables;
    const QString table = tables.filePath(QStringLiteral("table.vn6"));
    // Single and boolean routes, an output that is not configured, in the device's own order.
    QVERIFY(writeBytes(table, "[4][2][2][2][1][0][0][0]\r\n"
                              "[3][4][1][1][1][2][1][1]\r\n"
                              "[9][9][1][2][1][0][0][0]\r\n"
                              "[3][6][2][1][1][1][2][2]\r\n"
                              "[4][1][1][2][1][0][0][0]\r\n"));
    WindowFixture h(StudioConfig(), {QStringLiteral("--table"), table});
    QVERIFY(h.goOnline() && h.markSimLog());
    h.w().show();
    const QStringList before = h.sim.tableEntries();
    QCOMPARE(before.size(), 5);
    const QString path = h.dir.filePath(QStringLiteral("backup.vn6"));

    h.dialogs.chooseFile(path);
    QTest::mouseClick(h.w().cmdSaveMatrix, Qt::LeftButton);
    h.dialogs.answer(MsgAnswer::Ok);
    QTest::mouseClick(h.w().cmdInit, Qt::LeftButton);
    // The simulator's table must be empty here, or the comparison after the load would prove
    // nothing.
    QVERIFY(h.sim.tableEntries().isEmpty());
    QCOMPARE(h.w().lblFileName->text(), QString());
    h.dialogs.chooseFile(path);
    h.dialogs.answer(MsgAnswer::Ok);
    QTest::mouseClick(h.w().cmdLoadMatrix, Qt::LeftButton);

    // The order is compared too: saved as the device listed them, the routes go back in that
    // order.
    QCOMPARE(h.sim.tableEntries(), before);
    QCOMPARE(h.w().lblFileName->text(), QStringLiteral("backup.vn6"));
    QCOMPARE(h.w().List1->rowText(0), QStringLiteral("Cam 1\t 1\t&\t 3"));
    QCOMPARE(h.w().List1->rowText(2), QStringLiteral("Cam 3\t 3\t||\t 2"));
    QVERIFY(h.dialogs.allAnswersUsed());
    // One box for the clearing and one for the loading; saving to a new file asks nothing.
    QCOMPARE(h.dialogs.shown().size(), 2);
}

void tst_TallyRoundTrip::offlineSaveClearLoadRestoresTheProgramTable()
{
    WindowFixture h(StudioConfig());
    QVERIFY(h.readConfig());
    h.w().show();
    h.w().LocalMaps.set(1, QStringLiteral("[3][4][1][1][1][2][1][1]"));
    h.w().LocalMaps.set(3, QStringLiteral("[3][6][2][2][1][0][0][0]"));
    h.w().LocalMaps.set(5, QStringLiteral("[4][2][1][2][1][2][2][2]"));
    QStringList before;
    // Outputs 2 and 4 were given no route, and comparing all five shows a route loaded into the
    // wrong place.
    for (int k = 1; k <= 5; ++k) {
        before.append(h.w().LocalMaps.value(k));
    }
    const QString path = h.dir.filePath(QStringLiteral("offline.vn6"));

    h.dialogs.chooseFile(path);
    QTest::mouseClick(h.w().cmdSaveMatrix, Qt::LeftButton);
    // Taken after the save, which redraws the list from the table, and before the clearing.
    const QStringList rowsBefore{h.w().List1->rowText(0), h.w().List1->rowText(2), h.w().List1->rowText(4)};
    h.dialogs.answer(MsgAnswer::Ok);
    QTest::mouseClick(h.w().cmdInit, Qt::LeftButton);
    QCOMPARE(h.w().LocalMaps.value(1), QString());
    h.dialogs.chooseFile(path);
    QTest::mouseClick(h.w().cmdLoadMatrix, Qt::LeftButton);

    QStringList after;
    for (int k = 1; k <= 5; ++k) {
        after.append(h.w().LocalMaps.value(k));
    }
    QCOMPARE(after, before);
    QCOMPARE((QStringList{h.w().List1->rowText(0), h.w().List1->rowText(2), h.w().List1->rowText(4)}),
             rowsBefore);
    QVERIFY(h.sim.receivedLines().isEmpty());
}

// A device may answer with blanks and leading zeros in its fields: the online Save writes
// them as they came, and the file loads back as the same routes.
void tst_TallyRoundTrip::answersWithBlanksAndZerosLoadBack()
{
    QTemporaryDir tables;
    const QString table = tables.filePath(QStringLiteral("table.vn6"));
    const QByteArray answers("[ 3][ 4][ 1][01][1][ 2][ 1][ 1]\r\n"
                             "[003][6][2][ 1][1][000][000][000]\r\n");
    QVERIFY(writeBytes(table, answers));
    WindowFixture h(StudioConfig(), {QStringLiteral("--table"), table});
    QVERIFY(h.goOnline() && h.markSimLog());
    h.w().show();
    const QString path = h.dir.filePath(QStringLiteral("backup.vn6"));
    h.dialogs.chooseFile(path);
    QTest::mouseClick(h.w().cmdSaveMatrix, Qt::LeftButton);
    QCOMPARE(fileBytes(path), answers);

    // Moves the mark past the lines the save sent, so that the load's lines stand alone below.
    h.sim.mark();
    h.dialogs.chooseFile(path);
    h.dialogs.answer(MsgAnswer::Ok);
    QTest::mouseClick(h.w().cmdLoadMatrix, Qt::LeftButton);

    QCOMPARE(h.dialogs.shown().size(), 1);
    QCOMPARE(h.dialogs.shown().at(0).title, QStringLiteral("Load Tally Matrix"));
    // The fields go out as plain numbers. [ 3][ 4][ 1][01] gives Map 3 4 1 1, and [ 2][ 1] with a
    // last field of 1 gives AND 3 4 2 1. The second record's [000] fields count as zero and add no
    // second command.
    QCOMPARE(h.sim.linesSinceMark(),
             (QStringList{QStringLiteral("Init\\r\\n"), QStringLiteral("Uenable  1\\r\\n"),
                          QStringLiteral("Uenable  2\\r\\n"), QStringLiteral("Map 3 4 1 1\\r\\n"),
                          QStringLiteral("AND 3 4 2 1\\r\\n"), QStringLiteral("Map 3 6 2 1\\r\\n")}));
    QCOMPARE(h.w().List1->rowText(0), QStringLiteral("Cam 1\t 1\t&\t 3"));
    QCOMPARE(h.w().List1->rowText(2), QStringLiteral("Cam 3\t 3\t\t"));
    QCOMPARE(h.w().lblFileName->text(), QStringLiteral("backup.vn6"));
}

// Widgets and mouse clicks need an application object, which this macro creates.
QTEST_MAIN(tst_TallyRoundTrip)
#include "tst_tally_round_trip.moc"
