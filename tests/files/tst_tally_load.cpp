/*
 * Loads tally files (*.vn6) through the window's full and partial load buttons, offline and
 * against the simulated device. A file is judged whole before anything is sent; a full load online
 * then asks the operator, and the records go out one by one until one is refused. The tests follow
 * a load through the program's table (LocalMaps, by output number from 1), the records as read
 * (RawMaps, by position from 0), the list rows and labels, and the lines the simulator received.
 * Online tests mark the simulator's log after connecting, so that only the load's own lines are
 * compared.
 */
#include "support/test_files.h"
#include "support/window_fixture.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString OpenTitle = QStringLiteral("Open Tally file and upload to matrix");
// Input 1/1 to Cam 1 and input 2/2 to Cam 4. The tests put these in the program's table beforehand
// to see whether a load leaves, replaces or clears them.
const QString Cam1Route = QStringLiteral("[3][4][1][1][1][0][0][0]");
const QString Cam4Route = QStringLiteral("[4][1][2][2][1][0][0][0]");
} // namespace

class tst_TallyLoad : public QObject
{
    Q_OBJECT

private slots:

    void offlineLoad_data();
    void offlineLoad();
    void readingRulesApply();
    void missingFileChangesNothing();
    void unreadableFileChangesNothing_data();
    void unreadableFileChangesNothing();
    void cancelledDialogChangesNothing();
    void moreThan1000RecordsLoadsTheFirst1000();

    void foreignFileSendsNothing_data();
    void foreignFileSendsNothing();
    void fullLoadQuestion_data();
    void fullLoadQuestion();
    void onlineLoadSendsEveryRecord_data();
    void onlineLoadSendsEveryRecord();
    void onlineLoadStopsAtARefusedRecord();
};

void tst_TallyLoad::offlineLoad_data()
{
    QTest::addColumn<bool>("full");
    QTest::newRow("full") << true;
    QTest::newRow("partial") << false;
}

void tst_TallyLoad::offlineLoad()
{
    QFETCH(bool, full);
    WindowFixture h(StudioConfig());
    QVERIFY(h.readConfig());
    h.w().show();
    // Outputs 1 and 4 are not in the file, output 2 is, with another input. So one load shows both
    // what happens to routes the file leaves out and how a listed one is replaced.
    h.w().LocalMaps.set(1, Cam1Route);
    h.w().LocalMaps.set(4, Cam4Route);
    h.w().LocalMaps.set(2, QStringLiteral("[3][5][2][2][1][0][0][0]"));
    const QString path = h.dir.filePath(QStringLiteral("two.vn6"));
    QVERIFY(writeBytes(path, "[3][5][1][2][1][0][0][0]\r\n[4][2][1][1][1][2][1][1]\r\n"));
    h.dialogs.chooseFile(path);

    QTest::mouseClick(full ? h.w().cmdLoadMatrix : h.w().cmdPartLoadMatrix, Qt::LeftButton);

    QCOMPARE(h.dialogs.fileDialogs().size(), 1);
    QCOMPARE(h.dialogs.fileDialogs().at(0).title, OpenTitle);
    QCOMPARE(h.dialogs.fileDialogs().at(0).filter, QStringLiteral("Vorn Six Tally(*.vn6)|*.vn6"));
    // Offline, even a full load asks nothing.
    QVERIFY(h.dialogs.shown().isEmpty());
    QCOMPARE(h.w().LocalMaps.value(2), QStringLiteral("[3][5][1][2][1][0][0][0]"));
    QCOMPARE(h.w().LocalMaps.value(5), QStringLiteral("[4][2][1][1][1][2][1][1]"));
    // This is the difference between the two buttons: a full load clears the outputs the file does
    // not name, a partial load keeps them.
    QCOMPARE(h.w().LocalMaps.value(1), full ? QString() : Cam1Route);
    QCOMPARE(h.w().LocalMaps.value(4), full ? QString() : Cam4Route);
    QCOMPARE(h.w().RawMaps.value(0), QStringLiteral("[3][5][1][2][1][0][0][0]"));
    QCOMPARE(h.w().RawMaps.value(1), QStringLiteral("[4][2][1][1][1][2][1][1]"));
    // The label shows the last record's position counted from 0, so two records end at 1.
    QCOMPARE(h.w().lblDownloading->text(), QStringLiteral("Mapping  1"));
    QCOMPARE(h.w().lblFileName->text(), QStringLiteral("two.vn6"));
    QCOMPARE(h.w().List1->rowText(1), QStringLiteral("Cam 2\t 2\t\t"));
    // Output 5 is row 4. Mode 1 shows as "&", between input 1 (1/1) and input 3 (2/1).
    QCOMPARE(h.w().List1->rowText(4), QStringLiteral("Cam 5\t 1\t&\t 3"));
    QCOMPARE(h.w().List1->rowText(0), full ? QStringLiteral("Cam 1\t\t\t") : QStringLiteral("Cam 1\t 1\t\t"));
    QVERIFY(h.w().cmdMapIt->isEnabled());
}

void tst_TallyLoad::readingRulesApply()
{
    WindowFixture h(StudioConfig());
    QVERIFY(h.readConfig());
    h.w().show();
    const QString path = h.dir.filePath(QStringLiteral("edited.vn6"));
    // Blank lines, leading blanks, quotes and a comma, with LF line ends: two records.
    QVERIFY(writeBytes(path, "\n   \"[3][4][1][1][1][0][0][0]\"\n\n  [3][6][2][1][1][0][0][0],\n   \n"));
    h.dialogs.chooseFile(path);

    QTest::mouseClick(h.w().cmdLoadMatrix, Qt::LeftButton);

    QCOMPARE(h.w().LocalMaps.value(1), QStringLiteral("[3][4][1][1][1][0][0][0]"));
    QCOMPARE(h.w().LocalMaps.value(3), QStringLiteral("[3][6][2][1][1][0][0][0]"));
    // Input 2/1 is number 3; the text keeps a leading blank.
    QCOMPARE(h.w().OutMaps.value(3), QStringLiteral(" 3"));
    // Position 1 is the second record: the blank lines were not counted.
    QCOMPARE(h.w().lblDownloading->text(), QStringLiteral("Mapping  1"));
}

void tst_TallyLoad::missingFileChangesNothing()
{
    WindowFixture h(StudioConfig());
    QVERIFY(h.readConfig());
    h.w().show();
    h.w().LocalMaps.set(1, Cam1Route);
    // The name is chosen but the file is never made, as when an operator types one into the
    // dialog.
    h.dialogs.chooseFile(h.dir.filePath(QStringLiteral("typed name.vn6")));
    h.dialogs.answer(MsgAnswer::Ok);

    QTest::mouseClick(h.w().cmdLoadMatrix, Qt::LeftButton);

    QCOMPARE(h.dialogs.shown().size(), 1);
    const MessageBoxRequest &box = h.dialogs.shown().at(0);
    QCOMPARE(box.text, QStringLiteral("File does not exist"));
    QCOMPARE(box.title, QStringLiteral("File Error"));
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(box.icon, MsgIcon::Information);
    QCOMPARE(h.w().LocalMaps.value(1), Cam1Route);
    // "File" and "Download" are the captions from before any load; a failed one must not touch
    // them.
    QCOMPARE(h.w().lblFileName->text(), QStringLiteral("File"));
    QCOMPARE(h.w().lblDownloading->text(), QStringLiteral("Download"));
}

void tst_TallyLoad::unreadableFileChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("folder") << QStringLiteral("folder.vn6") << QByteArray();
    QTest::newRow("binary junk") << QStringLiteral("junk.vn6")
                                 << QByteArray("[3][4][1]\0\x01\x02\x03\xff", 13);
}

void tst_TallyLoad::unreadableFileChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    WindowFixture h(StudioConfig());
    // Online, so that the test can also show that nothing reaches the device.
    QVERIFY(h.goOnline() && h.markSimLog());
    h.w().show();
    h.w().LocalMaps.set(1, Cam1Route);
    const QString path = h.dir.filePath(name);
    // The folder row makes a folder with the name of a tally file; it can be chosen, but not read
    // as a file.
    if (name.startsWith(QLatin1String("folder"))) {
        QVERIFY(QDir(h.dir.path()).mkdir(name));
    } else {
        QVERIFY(writeBytes(path, bytes));
    }
    h.dialogs.chooseFile(path);
    h.dialogs.answer(MsgAnswer::Ok);

    QTest::mouseClick(h.w().cmdLoadMatrix, Qt::LeftButton);

    QCOMPARE(h.dialogs.shown().size(), 1);
    QCOMPARE(h.dialogs.shown().at(0).title, QStringLiteral("File Error"));
    // The box must name the file that could not be read.
    QVERIFY2(h.dialogs.shown().at(0).text.contains(path), qPrintable(h.dialogs.shown().at(0).text));
    QCOMPARE(h.sim.linesSinceMark(), QStringList());
    QCOMPARE(h.w().LocalMaps.value(1), Cam1Route);
    QCOMPARE(h.w().lblFileName->text(), QStringLiteral("File"));
    QVERIFY(h.w().cmdMapIt->isEnabled());
}

void tst_TallyLoad::cancelledDialogChangesNothing()
{
    WindowFixture h(StudioConfig());
    QVERIFY(h.goOnline() && h.markSimLog());
    h.w().show();
    h.w().LocalMaps.set(1, Cam1Route);
    // An empty name stands for a dialog that was cancelled. No answer is queued, as no message box
    // may follow.
    h.dialogs.chooseFile(QString());

    QTest::mouseClick(h.w().cmdPartLoadMatrix, Qt::LeftButton);

    QVERIFY(h.dialogs.shown().isEmpty());
    QCOMPARE(h.sim.linesSinceMark(), QStringList());
    QCOMPARE(h.w().LocalMaps.value(1), Cam1Route);
    QCOMPARE(h.w().lblFileName->text(), QStringLiteral("File"));
}

void tst_TallyLoad::moreThan1000RecordsLoadsTheFirst1000()
{
    WindowFixture h(StudioConfig());
    QVERIFY(h.readConfig());
    h.w().show();
    QStringList records;
    QByteArray bytes;
    for (int n = 1; n <= 1001; ++n) {
        // The input numbers make every record different: n = 1 gives [1][1], n = 1000 gives
        // [11][0] and n = 1001 gives [11][1]. The route left in the table thus tells which record
        // was loaded last.
        records.append(QStringLiteral("[3][4][%1][%2][1][0][0][0]").arg(n / 100 + 1).arg(n % 100));
        bytes += records.last().toLatin1() + "\r\n";
    }
    const QString path = h.dir.filePath(QStringLiteral("big.vn6"));
    QVERIFY(writeBytes(path, bytes));
    h.dialogs.chooseFile(path);
    h.dialogs.answer(MsgAnswer::Ok);

    QTest::mouseClick(h.w().cmdLoadMatrix, Qt::LeftButton);

    QCOMPARE(h.dialogs.shown().size(), 1);
    QVERIFY2(h.dialogs.shown().at(0).text.contains(QLatin1String("1001 records")),
             qPrintable(h.dialogs.shown().at(0).text));
    QCOMPARE(h.w().RawMaps.value(999), records.at(999));
    // All records are for output 1 and each replaces the one before. The 1000th must remain, not
    // the 1001st.
    QCOMPARE(h.w().LocalMaps.value(1), records.at(999));
    QCOMPARE(h.w().lblDownloading->text(), QStringLiteral("Mapping  999"));
    // Not all of the file is in the table.
    QCOMPARE(h.w().lblFileName->text(), QStringLiteral("stopped: big.vn6, records 1\u20131000"));
}

void tst_TallyLoad::foreignFileSendsNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    // The first line that is no route string is reported, with its number and its text.
    QTest::newRow("a Vorn6.ini")
        << QByteArray("; Studio 3\r\n[VornSix]\r\nSystem=Studio 3\r\nOutput 1=Cam 1,3,4\r\n")
        << R"(line 1 is not a route string: "; Studio 3")";
    // The literal is split because E is a hex digit and would be taken into the \x7f escape. The
    // length is given for the NULs at the end.
    QTest::newRow("binary file") << QByteArray("\x7f"
                                               "ELF\x02\x01\x01\0\0\0",
                                               10)
                                 << "it holds binary data, not route strings";
    QTest::newRow("0-byte file") << QByteArray() << "it holds no routes";
    QTest::newRow("blank lines only") << QByteArray("\r\n  \r\n") << "it holds no routes";
    // The first line is a good route, yet the file is refused as a whole.
    QTest::newRow("output unit 0") << QByteArray("[3][4][1][1][1][0][0][0]\r\n[0][0][0][0][0][0][0][0]\r\n")
                                   << R"(line 2 is not a route string: "[0][0][0][0][0][0][0][0]")";
    // A record that the route parser would read as another route: line 5, after four good ones.
    const QByteArray good = QByteArray("[3][4][1][1][1][0][0][0]\r\n").repeated(4);
    // Each pair is a record and the reason expected for it: a field that is no number, one that is
    // too long or out of range, too few fields, or text after the last bracket.
    const QList<std::pair<const char *, const char *>> faulty{
        {"[3][5][X][1][1][0][0][0]", R"(field 3 (input unit) is "X", not a whole number)"},
        {"[3][5][1][5][1][2][X][1]", R"(field 7 (second input channel) is "X", not a whole number)"},
        {"[3][5][1][1][1][0][0][0007]", "field 8 (boolean mode) is \"0007\", longer than the 3 characters"},
        {"[3][5][1][1][3][0][0][0]", "field 5 (map enable) is 3, not 0 or 1"},
        {"[3][5][1][1]", "it holds 4 fields, not 8"},
        {"[3][5][1][1][1][2][2][9]", "field 8 (boolean mode) is 9, not 0 (single), 1 (AND) or 2 (OR)"},
        {"[3][5][1][1][1][0][0][0] Cam 2", R"("Cam 2" follows the last "]")"},
    };
    for (const auto &[record, why] : faulty) {
        // The reason also names the row. A good record follows the faulty one, so the fault is
        // found in the middle of the file.
        QTest::addRow("%s", why) << good + record + "\r\n[3][6][1][1][1][0][0][0]\r\n"
                                 << QStringLiteral(R"(line 5 is not a route string: "%1": %2)")
                                        .arg(QLatin1String(record), QLatin1String(why));
    }
    QByteArray longFile;
    for (int n = 1; n <= 500; ++n) {
        longFile += n == 317 ? QByteArray("Camera 4 = PGM 2 ").repeated(8) + "\r\n"
                             : QByteArray("[3][4][1][1][1][0][0][0]\r\n");
    }
    QTest::newRow("one bad line in 500")
        << longFile
        << QStringLiteral(R"(line 317 is not a route string: "%1")")
               .arg(QString::fromLatin1(QByteArray("Camera 4 = PGM 2 ").repeated(8).left(80)));
}

// Online, a file that is not a tally matrix file sends nothing, not even "Init": the
// device's table, the program's and the file label stay as they were.
void tst_TallyLoad::foreignFileSendsNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // The simulator needs its table when the fixture is built, before the fixture's own folder can
    // be used, so the file goes to the system's temporary folder. The process id keeps test runs
    // at the same time apart.
    const QString table = QDir::temp().filePath(
        QStringLiteral("tst_tally_load_device_%1.vn6").arg(QCoreApplication::applicationPid()));
    QVERIFY(writeBytes(table, "[3][4][2][2][1][0][0][0]\r\n[4][1][1][2][1][2][1][1]\r\n"));
    WindowFixture h(StudioConfig(), {QStringLiteral("--table"), table});
    QVERIFY(h.goOnline() && h.markSimLog());
    // The simulator has its table by now, as the count of entries below confirms.
    QFile::remove(table);
    h.w().show();
    // Differs from the device's route for output 1 (input 2/2), so a table read again from the
    // device would show here.
    h.w().LocalMaps.set(1, Cam1Route);
    const QStringList deviceBefore = h.sim.tableEntries();
    QCOMPARE(deviceBefore.size(), 2);
    const QString path = h.dir.filePath(QStringLiteral("picked by mistake.vn6"));
    QVERIFY(writeBytes(path, bytes));
    h.dialogs.chooseFile(path);
    h.dialogs.answer(MsgAnswer::Ok);

    QTest::mouseClick(h.w().cmdLoadMatrix, Qt::LeftButton);

    // One box only: the file is refused before the question a full load asks.
    QCOMPARE(h.dialogs.shown().size(), 1);
    const MessageBoxRequest &box = h.dialogs.shown().at(0);
    QCOMPARE(box.title, QStringLiteral("File Error"));
    QVERIFY2(box.text.contains(path) && box.text.contains(reason), qPrintable(box.text));
    // The log must stay empty, with no "Init" that would have cleared the device's table for a
    // file that cannot be loaded.
    QCOMPARE(h.sim.linesSinceMark(), QStringList());
    QCOMPARE(h.sim.tableEntries(), deviceBefore);
    QCOMPARE(h.w().LocalMaps.value(1), Cam1Route);
    QCOMPARE(h.w().lblFileName->text(), QStringLiteral("File"));
    QVERIFY(h.w().cmdMapIt->isEnabled());
}

void tst_TallyLoad::fullLoadQuestion_data()
{
    QTest::addColumn<MsgAnswer>("answer");
    QTest::newRow("Cancel") << MsgAnswer::Cancel;
    QTest::newRow("OK") << MsgAnswer::Ok;
}

// Online, a full load replaces the system's whole table: the operator is asked first.
void tst_TallyLoad::fullLoadQuestion()
{
    QFETCH(MsgAnswer, answer);
    WindowFixture h(StudioConfig());
    QVERIFY(h.goOnline() && h.markSimLog());
    h.w().show();
    h.w().LocalMaps.set(1, Cam1Route);
    const QString path = h.dir.filePath(QStringLiteral("two.vn6"));
    QVERIFY(writeBytes(path, "[3][5][1][2][1][0][0][0]\r\n[4][2][1][1][1][2][1][1]\r\n"));
    h.dialogs.chooseFile(path);
    h.dialogs.answer(answer);
    // The question comes over the window as it is, not over one already busy loading.
    bool windowAsItWas = false;
    // Runs while the question is open, inside the mouse click below. The flag starts as false, so
    // a question that never comes up fails the test as well.
    h.dialogs.whileShown = [&h, &windowAsItWas](const MessageBoxRequest &) {
        windowAsItWas = h.w().lblTallyOutputs->isVisible() && h.w().cmdMapIt->isEnabled();
    };

    QTest::mouseClick(h.w().cmdLoadMatrix, Qt::LeftButton);

    QVERIFY(windowAsItWas);
    QCOMPARE(h.dialogs.shown().size(), 1);
    const MessageBoxRequest &box = h.dialogs.shown().at(0);
    QCOMPARE(box.title, QStringLiteral("Load Tally Matrix"));
    QCOMPARE(box.buttons, MsgButtons::OkCancel);
    // Cancel is the default button, so pressing Enter without reading does not replace the table.
    QCOMPARE(box.defaultButton, MsgAnswer::Cancel);
    QVERIFY2(box.text.contains(path) && box.text.contains(QLatin1String("2 routes")) &&
                 box.text.contains(QLatin1String("replaces every route")),
             qPrintable(box.text));
    if (answer == MsgAnswer::Cancel) {
        QCOMPARE(h.sim.linesSinceMark(), QStringList());
        QCOMPARE(h.w().LocalMaps.value(1), Cam1Route);
        QCOMPARE(h.w().lblFileName->text(), QStringLiteral("File"));
    } else {
        // "Init" and the two "Uenable" come before the first route. The second record takes two
        // commands: "Map" for input 1/1, then "AND" for input 2/1.
        QCOMPARE(h.sim.linesSinceMark(),
                 (QStringList{u"Init\\r\\n"_s, u"Uenable  1\\r\\n"_s, u"Uenable  2\\r\\n"_s,
                              u"Map 3 5 1 2\\r\\n"_s, u"Map 4 2 1 1\\r\\n"_s, u"AND 4 2 2 1\\r\\n"_s}));
        // Output 1 is not in the file, so the full load takes its route away in the program's
        // table too.
        QCOMPARE(h.w().LocalMaps.value(1), QString());
        QCOMPARE(h.w().LocalMaps.value(2), QStringLiteral("[3][5][1][2][1][0][0][0]"));
        QCOMPARE(h.w().lblFileName->text(), QStringLiteral("two.vn6"));
    }
    QVERIFY(h.w().cmdMapIt->isEnabled());
}

void tst_TallyLoad::onlineLoadSendsEveryRecord_data()
{
    QTest::addColumn<bool>("full");
    QTest::newRow("full") << true;
    QTest::newRow("partial") << false;
}

void tst_TallyLoad::onlineLoadSendsEveryRecord()
{
    QFETCH(bool, full);
    WindowFixture h(StudioConfig());
    QVERIFY(h.goOnline() && h.markSimLog());
    h.w().show();
    const QString path = h.dir.filePath(QStringLiteral("mixed.vn6"));
    // One record of each mode: a single input, an AND and an OR.
    QVERIFY(writeBytes(
        path, "[3][4][1][1][1][0][0][0]\r\n[4][1][1][2][1][2][1][1]\r\n[4][2][2][2][1][1][1][2]\r\n"));
    h.dialogs.chooseFile(path);
    // Only the full load asks; a partial load runs without a question.
    if (full) {
        h.dialogs.answer(MsgAnswer::Ok);
    }

    QTest::mouseClick(full ? h.w().cmdLoadMatrix : h.w().cmdPartLoadMatrix, Qt::LeftButton);

    // A record's "Map" comes before its "AND" or "OR", and the records go out in the file's order.
    QStringList expected{u"Map 3 4 1 1\\r\\n"_s, u"Map 4 1 1 2\\r\\n"_s, u"AND 4 1 2 1\\r\\n"_s,
                         u"Map 4 2 2 2\\r\\n"_s, u"OR 4 2 1 1\\r\\n"_s};
    if (full) {
        expected = QStringList{u"Init\\r\\n"_s, u"Uenable  1\\r\\n"_s, u"Uenable  2\\r\\n"_s} + expected;
    }
    QCOMPARE(h.sim.linesSinceMark(), expected);
    QCOMPARE(h.sim.tableEntries().size(), 3);
    QCOMPARE(h.w().LocalMaps.value(4), QStringLiteral("[4][1][1][2][1][2][1][1]"));
    // Inputs 2/2 and 1/1 are numbers 4 and 1; mode 2 shows as "||".
    QCOMPARE(h.w().List1->rowText(4), QStringLiteral("Cam 5\t 4\t||\t 1"));
    QCOMPARE(h.dialogs.shown().size(), full ? 1 : 0);
}

void tst_TallyLoad::onlineLoadStopsAtARefusedRecord()
{
    // The device leaves every "ClrMap" unanswered: record 3, an unassignment, is refused.
    WindowFixture h(StudioConfig(),
                    {QStringLiteral("--silent-after"), QStringLiteral("0"), QStringLiteral("--only"),
                     QStringLiteral("ClrMap")},
                    ShortWaitTimes);
    QVERIFY(h.goOnline() && h.markSimLog());
    h.w().show();
    // Outputs 3 and 5 have routes before the load: one meets the refused record, the other a
    // record that is never reached.
    h.w().LocalMaps.set(3, QStringLiteral("[3][6][1][1][1][0][0][0]"));
    h.w().LocalMaps.set(5, QStringLiteral("[4][2][1][1][1][0][0][0]"));
    const QString path = h.dir.filePath(QStringLiteral("five.vn6"));
    // Record 3 has input 0/0, which takes output 3's route away and is sent as "Res" and "ClrMap".
    QVERIFY(writeBytes(path,
                       "[3][4][1][1][1][0][0][0]\r\n[3][5][1][2][1][0][0][0]\r\n[3][6][0][0][1][0][0][0]\r\n"
                       "[4][1][2][1][1][0][0][0]\r\n[4][2][2][2][1][0][0][0]\r\n"));
    h.dialogs.chooseFile(path);
    h.dialogs.answer(MsgAnswer::Ok);

    QTest::mouseClick(h.w().cmdPartLoadMatrix, Qt::LeftButton);

    // The load ends at the unanswered "ClrMap": nothing of records 4 and 5 is sent.
    QCOMPARE(h.sim.linesSinceMark(), (QStringList{u"Map 3 4 1 1\\r\\n"_s, u"Map 3 5 1 2\\r\\n"_s,
                                                  u"Res 3  6\\r\\n"_s, u"ClrMap 3  6\\r\\n"_s}));
    QCOMPARE(h.w().LocalMaps.value(1), QStringLiteral("[3][4][1][1][1][0][0][0]"));
    QCOMPARE(h.w().LocalMaps.value(2), QStringLiteral("[3][5][1][2][1][0][0][0]"));
    // "Res" went out and "ClrMap" may have reached the device: output 3's route is not known.
    QCOMPARE(h.w().LocalMaps.value(3), QString());
    // The "?" sets an unknown route apart from no route, which shows as an empty field.
    QCOMPARE(h.w().List1->rowText(2), QStringLiteral("Cam 3\t?\t\t"));
    QCOMPARE(h.w().LocalMaps.value(4), QString());
    // Still the route from before the load, input 1/1, and not the file's 2/2.
    QCOMPARE(h.w().LocalMaps.value(5), QStringLiteral("[4][2][1][1][1][0][0][0]"));
    // RawMaps holds the refused record as read, at position 2, although it was not loaded.
    QCOMPARE(h.w().RawMaps.value(2), QStringLiteral("[3][6][0][0][1][0][0][0]"));
    // Position 1 is record 2, the last one loaded.
    QCOMPARE(h.w().lblDownloading->text(), QStringLiteral("Mapping  1"));
    QCOMPARE(h.dialogs.shown().size(), 1);
    const MessageBoxRequest &box = h.dialogs.shown().at(0);
    QCOMPARE(box.title, QStringLiteral("Load Stopped"));
    QVERIFY2(box.text.contains(QLatin1String("record 3 of 5")) &&
                 box.text.contains(QLatin1String("[3][6][0][0]")) &&
                 box.text.contains(QLatin1String("Records 1 to 2 were loaded")),
             qPrintable(box.text));
    // The label must not show the plain file name, since the table holds only a part of the file.
    QCOMPARE(h.w().lblFileName->text(), QStringLiteral("stopped: five.vn6, records 1\u20132"));
    QVERIFY(h.w().cmdMapIt->isEnabled());
}

QTEST_MAIN(tst_TallyLoad)
#include "tst_tally_load.moc"
