/*
 * Checks what becomes of tally mappings that were changed in the window but not saved when the
 * program ends. Each test builds a fresh WindowFixture, brings the table into a certain state and
 * then ends the program by the X button, a close request or EndOnSignal. The first two ways may
 * put a question to the operator, so the scripted answers have to be queued before the end is
 * requested. The signal way is expected to leave a recovery file and report by its return value.
 * Afterwards the tests compare the table, HasUnsavedWork, the message boxes shown and the files on
 * disk.
 */
#include "core/files/tally_records.h"
#include "support/test_files.h"
#include "support/window_fixture.h"
#include "window/link/frm_verbose.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>

namespace {
const QString Question = QStringLiteral("Save changes to the tally matrix before closing?");
const QString QuestionTitle = QStringLiteral("Unsaved Changes");
// Map Tally on output row 1 (Cam 1, 3:4) with input row 1 (Mic 1, 1:1).
const QString Cam1Mic1 = QStringLiteral("[3][4][1][1][1][0][0][0]");
// The same record as it stands in a file, closed by CR LF. It is spelled out as bytes, so
// comparing with it does not depend on TallyFileBytes.
const QByteArray Cam1Mic1File("[3][4][1][1][1][0][0][0]\r\n");
// A file of two routes for the loads; the full load leaves only these.
const QByteArray TwoRoutes("[3][5][1][2][1][0][0][0]\r\n[4][2][2][1][1][0][0][0]\r\n");

// Rows count from 0 here, while the table entry does not: mapTally(h, 0, 1) fills LocalMaps entry
// 1 with Cam1Mic1. Both rows have to be selected before the click. Offline the route stays in the
// window; online it also reaches the simulator's table.
void mapTally(WindowFixture &h, int outputRow, int inputRow)
{
    h.w().List1->selectRow(outputRow);
    h.w().list2->selectRow(inputRow);
    QTest::mouseClick(h.w().cmdMapIt, Qt::LeftButton);
}

// The device's table is not read here, so a change made offline is still in the window afterwards;
// the "read" story calls SyncWithVornSix for that itself. The mark is set last, which leaves the
// lines of the probe before it.
bool goOnlineKeepingTheTable(WindowFixture &h)
{
    if (!h.port.open() || !h.w().GoOnline()) {
        return false;
    }
    h.sim.mark();
    return true;
}

// Ends the program the way a row names: "X" or a close request from the desktop. True
// when the program ends.
bool requestEnd(WindowFixture &h, const QString &by)
{
    // X reports the end through the endProgram signal, so the signal is counted and not the
    // window's visibility. The spy has to exist before the click, or the emission would be missed.
    if (by == QLatin1String("X")) {
        QSignalSpy ended(&h.w(), &frmVorn6Main::endProgram);
        QTest::mouseClick(h.w().cmdClose, Qt::LeftButton);
        return ended.count() == 1;
    }
    // close() gives false when the window refuses the close event, which is how a cancelled
    // question shows here.
    return h.w().close() && !h.w().isVisible();
}

// A QCOMPARE that fails in this helper records the failure but returns only from the helper; the
// calling test goes on. The size comes first because at(0) needs a box to be there.
void verifyTheQuestion(const ScriptedDialogs &dialogs)
{
    QCOMPARE(dialogs.shown().size(), 1);
    const MessageBoxRequest &box = dialogs.shown().at(0);
    QCOMPARE(box.text, Question);
    QCOMPARE(box.title, QuestionTitle);
    QCOMPARE(box.buttons, MsgButtons::SaveDiscardCancel);
    // Enter saves; nothing is lost on a reflex.
    QCOMPARE(box.defaultButton, MsgAnswer::Save);
    QCOMPARE(box.icon, MsgIcon::None);
}

// The recovery files of a folder, by name.
QStringList recoveryFiles(const QString &folder)
{
    // A folder that does not exist gives an empty list too, so an empty result does not prove that
    // the folder is there.
    return QDir(folder).entryList({QStringLiteral("*-recovered-*.vn6")}, QDir::Files);
}
} // namespace

// Qt Test runs a slot that has a partner ending in _data once for each row of it. The fixture is a
// local of the test, so a row starts with its own window and not with what the row before left.
class tst_UnsavedWork : public QObject
{
    Q_OBJECT

private slots:
    void everyOfflineChangeAsks_data();
    void everyOfflineChangeAsks();
    void theAnswers_data();
    void theAnswers();
    void nothingToAsk_data();
    void nothingToAsk();

    void signalWritesARecoveryFile_data();
    void signalWritesARecoveryFile();
    void signalWithNothingUnsavedWritesNothing_data();
    void signalWithNothingUnsavedWritesNothing();
    void signalWithNowhereToWrite();
};

// The string picks the branch in the test. A name that matches none of the comparisons there ends
// up in the last branch, the one for differences, so a new row needs a branch of its own.
void tst_UnsavedWork::everyOfflineChangeAsks_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("Map Tally") << "map";
    QTest::newRow("AND of two inputs") << "and";
    QTest::newRow("undo after a save") << "undo";
    QTest::newRow("full load") << "full load";
    QTest::newRow("partial load") << "partial load";
    QTest::newRow("Clear All") << "clear";
    QTest::newRow("differences loaded from a file") << "differences";
}

// Makes one change offline, answers Cancel to the question and checks that the program runs on
// with the same table, still marked as unsaved.
void tst_UnsavedWork::everyOfflineChangeAsks()
{
    QFETCH(QString, change);
    WindowFixture h(StudioConfig());
    QVERIFY(h.readConfig());
    h.w().show();
    const QString file = h.dir.filePath(QStringLiteral("two.vn6"));
    QVERIFY(writeBytes(file, TwoRoutes));
    if (change == QLatin1String("map")) {
        mapTally(h, 0, 1);
    } else if (change == QLatin1String("and")) {
        // The two inputs of the AND come from list2 and list3, and cmdBool[0] makes the route in
        // place of cmdMapIt.
        QTest::mouseClick(h.w().Check3, Qt::LeftButton);
        h.w().List1->selectRow(0);
        h.w().list2->selectRow(1);
        h.w().list3->selectRow(3);
        QTest::mouseClick(h.w().cmdBool[0], Qt::LeftButton);
    } else if (change == QLatin1String("undo")) {
        mapTally(h, 0, 1);
        h.dialogs.chooseFile(h.dir.filePath(QStringLiteral("saved.vn6")));
        QTest::mouseClick(h.w().cmdSaveMatrix, Qt::LeftButton);
        // Shows that the save cleared the mark. Without this check the row could pass on the mark
        // left by the mapping, and the undo would prove nothing.
        QVERIFY(!h.w().HasUnsavedWork());
        h.w().actUndoRoute->trigger();
    } else if (change == QLatin1String("full load") || change == QLatin1String("partial load")) {
        h.dialogs.chooseFile(file);
        // Loading changes the table offline and counts as unsaved work, even though the same
        // records already lie in a file.
        QTest::mouseClick(change == QLatin1String("full load") ? h.w().cmdLoadMatrix
                                                               : h.w().cmdPartLoadMatrix,
                          Qt::LeftButton);
    } else if (change == QLatin1String("clear")) {
        // The route is put straight into the table so that Clear All has something to remove. The
        // Ok is for the message box that the click itself brings up.
        h.w().LocalMaps.set(2, QStringLiteral("[3][5][1][2][1][0][0][0]"));
        h.dialogs.answer(MsgAnswer::Ok);
        QTest::mouseClick(h.w().cmdInit, Qt::LeftButton);
    } else {
        QVERIFY(h.w().LoadDifferences(file, {{2, 3, 5, QStringLiteral("Cam 2"), QString(),
                                              QStringLiteral("[3][5][1][2][1][0][0][0]")}}));
    }
    const QStringList table = h.w().WindowTableRecords();
    // Forgets the boxes shown while the change was made. The one from Clear All would otherwise
    // make two, and verifyTheQuestion expects exactly one.
    h.dialogs.clearRecord();
    h.dialogs.answer(MsgAnswer::Cancel);

    QVERIFY(!requestEnd(h, QStringLiteral("X")));

    verifyTheQuestion(h.dialogs);
    QCOMPARE(h.w().WindowTableRecords(), table);
    QVERIFY(h.w().HasUnsavedWork());
    // This covers the Cancel, which must have been asked for and not left over in the queue.
    QVERIFY(h.dialogs.allAnswersUsed());
}

// Five outcomes for each of the two ways to end, ten rows in all. Only Discard and a Save whose
// file was really written may end the program.
void tst_UnsavedWork::theAnswers_data()
{
    QTest::addColumn<QString>("by");
    QTest::addColumn<MsgAnswer>("answer");
    // What the save dialog gives: "" for none asked, "-" for cancelled, else a file name.
    QTest::addColumn<QString>("saveAs");
    QTest::addColumn<bool>("ends");

    for (const QString &by : {QStringLiteral("X"), QStringLiteral("desktop")}) {
        const QByteArray name = by.toLatin1();
        QTest::newRow(name + ": Cancel keeps running") << by << MsgAnswer::Cancel << "" << false;
        QTest::newRow(name + ": Discard ends") << by << MsgAnswer::Discard << "" << true;
        QTest::newRow(name + ": Save writes the file, then ends")
            << by << MsgAnswer::Save << "show.vn6" << true;
        QTest::newRow(name + ": Save, dialog cancelled: keeps running")
            << by << MsgAnswer::Save << "-" << false;
        // A regular file stands where the folder would be: the write fails.
        QTest::newRow(name + ": Save, file not written: keeps running")
            << by << MsgAnswer::Save << "blocked/show.vn6" << false;
    }
}

void tst_UnsavedWork::theAnswers()
{
    QFETCH(QString, by);
    QFETCH(MsgAnswer, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, ends);
    WindowFixture h(StudioConfig());
    QVERIFY(h.readConfig());
    h.w().show();
    QVERIFY(writeBytes(h.dir.filePath(QStringLiteral("blocked")), "not a folder"));
    // Ticking Check2 opens the Verbose console. The state of the tick at the end of the test tells
    // whether the console was closed.
    h.w().Check2->setChecked(true);
    QVERIFY(h.w().Verbose && h.w().Verbose->isVisible());
    mapTally(h, 0, 1);
    // The boxes come up inside requestEnd, so everything is queued beforehand in the order it will
    // be asked: the answer to the question first, the Ok for the error box last.
    h.dialogs.answer(answer);
    // Used only where saveAs is a real file name; for "" and "-" the value plays no part.
    const QString path = h.dir.filePath(saveAs);
    if (saveAs == QLatin1String("-")) {
        // An empty file name is how a cancelled file dialog reports.
        h.dialogs.chooseFile(QString());
    } else if (!saveAs.isEmpty()) {
        h.dialogs.chooseFile(path);
    }
    const bool writeFails = saveAs.startsWith(QLatin1String("blocked"));
    if (writeFails) {
        h.dialogs.answer(MsgAnswer::Ok);
    }

    QCOMPARE(requestEnd(h, by), ends);

    QCOMPARE(h.dialogs.shown().first().text, Question);
    // A failed write adds the error box to the question, which makes 2. Save with the file dialog
    // cancelled still counts 1, because file dialogs are not part of shown().
    QCOMPARE(h.dialogs.shown().size(), writeFails ? 2 : 1);
    if (writeFails) {
        QCOMPARE(h.dialogs.shown().at(1).title, QStringLiteral("File Error"));
    }
    QVERIFY(h.dialogs.allAnswersUsed());
    const bool saved = answer == MsgAnswer::Save && ends;
    if (saved) {
        QCOMPARE(fileBytes(path), Cam1Mic1File);
    }
    // Only a written file clears the mark. Cancel and a failed Save give true because the program
    // runs on, and Discard gives true although it ends: it lets the work go without marking it as
    // saved.
    QCOMPARE(h.w().HasUnsavedWork(), !ends || answer == MsgAnswer::Discard);
    QCOMPARE(h.w().LocalMaps.value(1), Cam1Mic1);
    QCOMPARE(folderEntries(h.dir.path()).contains(QStringLiteral("show.vn6")), saved);
    // A close that was called off leaves the console open; one that goes ahead closes it
    // first, "X" ends at once.
    const bool consoleCloses = by == QLatin1String("desktop") && ends;
    QCOMPARE(h.w().Check2->isChecked(), !consoleCloses);
}

// Offline changes stop counting as unsaved in two ways, by a save and by going online. Routes
// edited online do not count at all, not even after the window has gone offline.
void tst_UnsavedWork::nothingToAsk_data()
{
    QTest::addColumn<QString>("by");
    QTest::addColumn<QString>("story");
    for (const QString &by : {QStringLiteral("X"), QStringLiteral("desktop")}) {
        const QByteArray name = by.toLatin1();
        QTest::newRow(name + ": nothing changed offline") << by << "nothing";
        QTest::newRow(name + ": routes changed online") << by << "online edit";
        QTest::newRow(name + ": changed online, then taken offline") << by << "online edit, offline";
        QTest::newRow(name + ": changed offline, then saved") << by << "saved";
        QTest::newRow(name + ": changed offline, then online") << by << "online";
        QTest::newRow(name + ": changed offline, table read, taken offline") << by << "read";
    }
}

void tst_UnsavedWork::nothingToAsk()
{
    QFETCH(QString, by);
    QFETCH(QString, story);
    WindowFixture h(StudioConfig());
    QVERIFY(h.readConfig());
    h.w().show();
    // The stories are told apart by their beginning and end. Plain "online" does not begin with
    // "online edit", so it takes the other branch, where the mapping is made before the window
    // goes online.
    if (story.startsWith(QLatin1String("online edit"))) {
        QVERIFY(goOnlineKeepingTheTable(h));
        mapTally(h, 0, 1);
        // The route travels over the line to the simulator, so its table is polled until the entry
        // arrives. Going offline waits for that.
        QTRY_COMPARE(h.sim.tableEntries(), QStringList{Cam1Mic1});
        if (story.endsWith(QLatin1String("offline"))) {
            QTest::mouseClick(h.w().cmdOnline, Qt::LeftButton);
            QVERIFY(!h.w().Online);
        }
    } else if (story != QLatin1String("nothing")) {
        mapTally(h, 0, 1);
        // Makes sure that the change did count at first. Otherwise the row could pass without the
        // save or the connection having cleared anything.
        QVERIFY(h.w().HasUnsavedWork());
        if (story == QLatin1String("saved")) {
            h.dialogs.chooseFile(h.dir.filePath(QStringLiteral("show.vn6")));
            QTest::mouseClick(h.w().cmdSaveMatrix, Qt::LeftButton);
        } else {
            QVERIFY(goOnlineKeepingTheTable(h));
        }
        if (story == QLatin1String("read")) {
            // The device's table is read before the click takes the window offline again, and no
            // offline change follows.
            h.w().SyncWithVornSix();
            QTest::mouseClick(h.w().cmdOnline, Qt::LeftButton);
            QVERIFY(!h.w().Online);
        }
    }

    // No answer is queued in any story, since no box may come up.
    QVERIFY(requestEnd(h, by));

    QVERIFY(h.dialogs.shown().isEmpty());
    QVERIFY(!h.w().HasUnsavedWork());
}

// The folder of the last file used comes first and the data directory is the fallback. The name
// follows the last file even when its folder is gone: the fourth row expects
// data/show-recovered-..., and only the row without a file gets the tally-matrix name.
void tst_UnsavedWork::signalWritesARecoveryFile_data()
{
    QTest::addColumn<QString>("lastFile");
    QTest::addColumn<bool>("folderGone");
    QTest::addColumn<QString>("recoveryFolder");
    QTest::addColumn<QString>("recoveryPrefix");

    QTest::newRow("beside the file loaded") << "load" << false << "show"
                                            << "show-recovered-";
    QTest::newRow("beside the file saved") << "save" << false << "show"
                                           << "show-recovered-";
    QTest::newRow("no file used: the data directory") << "" << false << "data"
                                                      << "tally-matrix-recovered-";
    QTest::newRow("the file's folder gone: the data directory") << "save" << true << "data"
                                                                << "show-recovered-";
}

void tst_UnsavedWork::signalWritesARecoveryFile()
{
    QFETCH(QString, lastFile);
    QFETCH(bool, folderGone);
    QFETCH(QString, recoveryFolder);
    QFETCH(QString, recoveryPrefix);
    WindowFixture h(StudioConfig());
    QVERIFY(h.readConfig());
    h.w().show();
    // Made in every row, so the row without a file goes to the data directory for want of a last
    // file and not for want of this folder.
    QVERIFY(QDir(h.dir.path()).mkpath(QStringLiteral("show")));
    const QString showFile = h.dir.filePath(QStringLiteral("show/show.vn6"));
    QByteArray showBytes;
    if (lastFile == QLatin1String("load")) {
        showBytes = TwoRoutes;
        QVERIFY(writeBytes(showFile, showBytes));
        h.dialogs.chooseFile(showFile);
        QTest::mouseClick(h.w().cmdPartLoadMatrix, Qt::LeftButton);
    } else if (lastFile == QLatin1String("save")) {
        // Gives the save one record to write, so the file is known to hold exactly the one line in
        // showBytes.
        h.w().LocalMaps.set(5, QStringLiteral("[4][2][2][1][1][0][0][0]"));
        showBytes = "[4][2][2][1][1][0][0][0]\r\n";
        h.dialogs.chooseFile(showFile);
        QTest::mouseClick(h.w().cmdSaveMatrix, Qt::LeftButton);
    }
    if (folderGone) {
        QVERIFY(QDir(h.dir.filePath(QStringLiteral("show"))).removeRecursively());
        // The regular file takes the folder's name, so the folder cannot simply be created again
        // when the recovery file is written.
        QVERIFY(writeBytes(h.dir.filePath(QStringLiteral("show")), "not a folder"));
    }
    // Has to follow the load or save above: a save made after it would clear the mark, and there
    // would be nothing to recover.
    mapTally(h, 0, 1);
    const QStringList table = h.w().WindowTableRecords();

    QCOMPARE(h.w().EndOnSignal(), 0);

    const QString folder = h.dir.filePath(recoveryFolder);
    const QStringList written = recoveryFiles(folder);
    QCOMPARE(written.size(), 1);
    // The prefix is escaped to be matched literally; after it come eight digits, a hyphen and six
    // digits.
    const QRegularExpression form(QRegularExpression::escape(recoveryPrefix) +
                                  QStringLiteral("\\d{8}-\\d{6}\\.vn6"));
    QVERIFY2(form.match(written.at(0)).hasMatch(), qPrintable(written.at(0)));
    QStringList records = table;
    // The table has an empty string for each entry without a route, while the file holds routes
    // only. The blanks are dropped before the expected bytes are built.
    records.removeAll(QString());
    const QString recovery = QDir(folder).filePath(written.at(0));
    QCOMPARE(fileBytes(recovery), TallyFileBytes(records));
    // The mapped route belongs to the first output, so it leads the file whatever else the table
    // holds.
    QVERIFY(fileBytes(recovery).startsWith(Cam1Mic1File));
    if (!folderGone && !lastFile.isEmpty()) {
        // The operator's own file must keep its old content: recovery writes beside it, not over
        // it.
        QCOMPARE(fileBytes(showFile), showBytes);
    }
    if (recoveryFolder != QLatin1String("data")) {
        QVERIFY(recoveryFiles(h.dir.filePath(QStringLiteral("data"))).isEmpty());
    }

    // Loaded back, it is the table that was not saved.
    WindowFixture again(StudioConfig());
    QVERIFY(again.readConfig());
    QVERIFY(again.w().LoadMatrixMappings(recovery, QStringLiteral("Full")));
    // The blanks are compared as well, so each route has to return to its own entry although the
    // file does not record the empty ones.
    QCOMPARE(again.w().WindowTableRecords(), table);
}

void tst_UnsavedWork::signalWithNothingUnsavedWritesNothing_data()
{
    QTest::addColumn<QString>("story");
    QTest::newRow("nothing changed") << "nothing";
    QTest::newRow("routes changed online") << "online";
    QTest::newRow("changed offline, then saved") << "saved";
}

// Expects status 0 without any new file. The online story makes its mapping after connecting, the
// saved story makes it offline and then saves.
void tst_UnsavedWork::signalWithNothingUnsavedWritesNothing()
{
    QFETCH(QString, story);
    WindowFixture h(StudioConfig());
    QVERIFY(h.readConfig());
    h.w().show();
    if (story == QLatin1String("online")) {
        QVERIFY(goOnlineKeepingTheTable(h));
    }
    if (story != QLatin1String("nothing")) {
        mapTally(h, 0, 1);
    }
    if (story == QLatin1String("saved")) {
        h.dialogs.chooseFile(h.dir.filePath(QStringLiteral("show.vn6")));
        QTest::mouseClick(h.w().cmdSaveMatrix, Qt::LeftButton);
    }
    // Taken after the save, so show.vn6 is in both lists and only a file added by EndOnSignal
    // would make a difference.
    const QStringList before = folderEntries(h.dir.path());

    QCOMPARE(h.w().EndOnSignal(), 0);

    QCOMPARE(folderEntries(h.dir.path()), before);
    QVERIFY(recoveryFiles(h.dir.filePath(QStringLiteral("data"))).isEmpty());
    QVERIFY(h.dialogs.shown().isEmpty());
}

// Neither the last file's folder nor the data directory takes a file: the status says so
// and the work stays in the window.
void tst_UnsavedWork::signalWithNowhereToWrite()
{
    WindowFixture h(StudioConfig());
    QVERIFY(h.readConfig());
    h.w().show();
    const QString showFile = h.dir.filePath(QStringLiteral("show/show.vn6"));
    QVERIFY(QDir(h.dir.path()).mkpath(QStringLiteral("show")));
    h.dialogs.chooseFile(showFile);
    // The save makes show/show.vn6 the last file used, so its folder is the first choice for
    // recovery. Only then are both folders taken away.
    QTest::mouseClick(h.w().cmdSaveMatrix, Qt::LeftButton);
    QVERIFY(QDir(h.dir.filePath(QStringLiteral("show"))).removeRecursively());
    QVERIFY(QDir(h.dir.filePath(QStringLiteral("data"))).removeRecursively());
    for (const QString &blocked : {QStringLiteral("show"), QStringLiteral("data")}) {
        QVERIFY(writeBytes(h.dir.filePath(blocked), "not a folder"));
    }
    // Made after the save, so this route is the unsaved work.
    mapTally(h, 0, 1);
    const QStringList before = folderEntries(h.dir.path());

    // Status 1 stands for work that could not be written; 0 is given both for a written file and
    // for nothing to write.
    QCOMPARE(h.w().EndOnSignal(), 1);

    QCOMPARE(folderEntries(h.dir.path()), before);
    QVERIFY(h.w().HasUnsavedWork());
    QCOMPARE(h.w().LocalMaps.value(1), Cam1Mic1);
}

// Widgets need a QApplication, which this macro creates. The moc include below belongs to it
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_UnsavedWork)
#include "tst_unsaved_work.moc"
