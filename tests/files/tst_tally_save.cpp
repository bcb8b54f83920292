/*
 * Presses Save in the main window and checks the file, the boxes shown, the file name label and,
 * online, the lines sent to the simulated device. Offline the window writes LocalMaps in output
 * order; online it sends Comp, even if the file dialog is then cancelled, and reads the table with
 * RawMap to write it in device order. The label takes the new name after a successful save, so the
 * tests for cancelled, refused and failed saves check that it kept its text. Two tests use a timer
 * to press buttons while the table is being read.
 */
#include "support/test_files.h"
#include "support/window_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString SaveTitle = QStringLiteral("Save Tally Matrix to File");
const QString TallyFilter = QStringLiteral("Vorn Six Tally(*.vn6)|*.vn6");
// A well-formed record, but one that no test here saves, so a file written over by mistake cannot
// look untouched.
const QByteArray OldBytes("[1][1][1][1][1][0][0][0]\r\n");
// The device's table in its own order, not that of the outputs.
const QByteArray DeviceTable("[4][1][2][1][1][0][0][0]\r\n"
                             "[3][5][1][2][1][0][0][0]\r\n"
                             "[3][4][1][1][1][2][2][1]\r\n"
                             "[4][2][2][2][1][0][0][0]\r\n"
                             "[3][6][1][1][1][2][1][2]\r\n");
} // namespace

// The offline tests fill LocalMaps themselves; the online ones mark the simulator's log after
// connecting, so linesSinceMark holds just what the button caused.
class tst_TallySave : public QObject
{
    Q_OBJECT

private slots:

    void offlineSaveWritesOutputOrder();
    void offlineSaveWithoutRoutesWritesNothing_data();
    void offlineSaveWithoutRoutesWritesNothing();
    void cancelAndNoLeaveEverything_data();
    void cancelAndNoLeaveEverything();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void longNameIsCutInTheLabel();
    void saveOntoTargets_data();
    void saveOntoTargets();

    void onlineCompressGoesOutEvenWhenCancelled();
    void onlineSaveWritesDeviceOrder();
    void onlineSaveCancelledDuringDownloadWritesNothing();
    void fileButtonsDuringTheDownloadDoNothing();
};

// Output 5 is set before output 2 and yet comes second in the file: the order is that of the
// output numbers, and outputs without a route leave no line.
void tst_TallySave::offlineSaveWritesOutputOrder()
{
    WindowFixture h(StudioConfig());
    QVERIFY(h.readConfig());
    h.w().show();
    h.w().LocalMaps.set(5, QStringLiteral("[4][2][2][2][1][0][0][0]"));
    h.w().LocalMaps.set(2, QStringLiteral("[3][5][1][1][1][2][1][2]"));
    // No ending is added to a chosen name, although the dialog's filter asks for .vn6.
    const QString path = h.dir.filePath(QStringLiteral("studio a"));
    h.dialogs.chooseFile(path);

    QTest::mouseClick(h.w().cmdSaveMatrix, Qt::LeftButton);

    QCOMPARE(fileBytes(path), QByteArray("[3][5][1][1][1][2][1][2]\r\n[4][2][2][2][1][0][0][0]\r\n"));
    QCOMPARE(h.dialogs.fileDialogs().size(), 1);
    QCOMPARE(h.dialogs.fileDialogs().at(0).title, SaveTitle);
    QCOMPARE(h.dialogs.fileDialogs().at(0).filter, TallyFilter);
    QVERIFY(h.dialogs.shown().isEmpty());
    QCOMPARE(h.w().lblFileName->text(), QStringLiteral("studio a"));
    // The output list is redrawn from the table: output 2 shows the OR of inputs 1 and 3.
    QCOMPARE(h.w().List1->rowText(1), QStringLiteral("Cam 2\t 1\t||\t 3"));
}

void tst_TallySave::offlineSaveWithoutRoutesWritesNothing_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::newRow("new file") << false;
    QTest::newRow("existing file emptied after Yes") << true;
}

void tst_TallySave::offlineSaveWithoutRoutesWritesNothing()
{
    QFETCH(bool, fileExists);
    WindowFixture h(StudioConfig());
    QVERIFY(h.readConfig());
    h.w().show();
    const QString path = h.dir.filePath(QStringLiteral("empty.vn6"));
    if (fileExists) {
        QVERIFY(writeBytes(path, OldBytes));
        h.dialogs.answer(MsgAnswer::Yes);
    }
    h.dialogs.chooseFile(path);

    QTest::mouseClick(h.w().cmdSaveMatrix, Qt::LeftButton);

    QVERIFY(QFileInfo::exists(path));
    // Saving an empty table is not refused: it leaves a file of zero bytes, also where OldBytes
    // stood before.
    QCOMPARE(fileBytes(path), QByteArray());
    QCOMPARE(h.dialogs.shown().size(), fileExists ? 1 : 0);
    QCOMPARE(h.w().lblFileName->text(), QStringLiteral("empty.vn6"));
}

void tst_TallySave::cancelAndNoLeaveEverything_data()
{
    QTest::addColumn<bool>("cancelDialog");
    QTest::newRow("dialog cancelled") << true;
    QTest::newRow("overwrite answered No") << false;
}

void tst_TallySave::cancelAndNoLeaveEverything()
{
    QFETCH(bool, cancelDialog);
    WindowFixture h(StudioConfig());
    QVERIFY(h.readConfig());
    h.w().show();
    h.w().LocalMaps.set(1, QStringLiteral("[3][4][1][1][1][0][0][0]"));
    const QString path = h.dir.filePath(QStringLiteral("show.vn6"));
    QVERIFY(writeBytes(path, OldBytes));
    if (cancelDialog) {
        // An empty path stands for a cancelled dialog.
        h.dialogs.chooseFile(QString());
    } else {
        h.dialogs.chooseFile(path);
        h.dialogs.answer(MsgAnswer::No);
    }

    QTest::mouseClick(h.w().cmdSaveMatrix, Qt::LeftButton);

    QCOMPARE(fileBytes(path), OldBytes);
    QCOMPARE(h.w().lblFileName->text(), QStringLiteral("File"));
    // Vorn6.ini shares the folder with the target; apart from it only the old file may remain, so
    // a temporary file left behind would show.
    QCOMPARE(folderEntries(h.dir.path()),
             (QStringList{QStringLiteral("Vorn6.ini"), QStringLiteral("show.vn6")}));
    if (cancelDialog) {
        QVERIFY(h.dialogs.shown().isEmpty());
    } else {
        QCOMPARE(h.dialogs.shown().size(), 1);
        const MessageBoxRequest &box = h.dialogs.shown().at(0);
        QCOMPARE(box.text, QStringLiteral("Do you want to Ovewrwrite existing file"));
        QCOMPARE(box.title, QStringLiteral("File Already Exists"));
        QCOMPARE(box.buttons, MsgButtons::YesNo);
        QCOMPARE(box.defaultButton, MsgAnswer::Yes);
        QCOMPARE(box.icon, MsgIcon::None);
    }
    QVERIFY(h.dialogs.allAnswersUsed());
}

void tst_TallySave::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("target");
    // Both fail for root too, which the tests run as.
    QTest::newRow("parent is a regular file") << QStringLiteral("show.vn6/new.vn6");
    QTest::newRow("folder in the file's place") << QStringLiteral("folder.vn6");
}

void tst_TallySave::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, target);
    WindowFixture h(StudioConfig());
    QVERIFY(h.readConfig());
    h.w().show();
    h.w().LocalMaps.set(1, QStringLiteral("[3][4][1][1][1][0][0][0]"));
    QVERIFY(writeBytes(h.dir.filePath(QStringLiteral("show.vn6")), OldBytes));
    QVERIFY(QDir(h.dir.path()).mkpath(QStringLiteral("folder.vn6")));
    QVERIFY(writeBytes(h.dir.filePath(QStringLiteral("folder.vn6/inside.vn6")), OldBytes));
    const QString path = h.dir.filePath(target);
    h.dialogs.chooseFile(path);
    // The one answer is for the error box. For folder.vn6 the overwrite question does not come up,
    // although the name exists.
    h.dialogs.answer(MsgAnswer::Ok);

    QTest::mouseClick(h.w().cmdSaveMatrix, Qt::LeftButton);

    QCOMPARE(h.dialogs.shown().size(), 1);
    const MessageBoxRequest &box = h.dialogs.shown().at(0);
    QCOMPARE(box.title, QStringLiteral("File Error"));
    QVERIFY2(box.text.contains(path), qPrintable(box.text));
    QCOMPARE(box.buttons, MsgButtons::Ok);
    QCOMPARE(fileBytes(h.dir.filePath(QStringLiteral("show.vn6"))), OldBytes);
    QCOMPARE(fileBytes(h.dir.filePath(QStringLiteral("folder.vn6/inside.vn6"))), OldBytes);
    QCOMPARE(
        folderEntries(h.dir.path()),
        (QStringList{QStringLiteral("Vorn6.ini"), QStringLiteral("folder.vn6"), QStringLiteral("show.vn6")}));
    QCOMPARE(h.w().lblFileName->text(), QStringLiteral("File"));
}

void tst_TallySave::saveOntoTargets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("FIFO") << QStringLiteral("fifo") << QStringLiteral("it is a FIFO, not a regular file");
    QTest::newRow("device node like /dev/full")
        << QStringLiteral("device") << QStringLiteral("it is a device, not a regular file");
    // Root may open a 0444 file for writing, so when run as root the refusal has to come from the
    // permission bits and not from a failed open.
    QTest::newRow("read-only file (0444)")
        << QStringLiteral("0444") << QStringLiteral("it is read-only (no write permission)");
    QTest::newRow("file shared with a group (0640)") << QStringLiteral("0640") << QString();
}

// Only a regular file that may be written is replaced, and it keeps its permission bits;
// anything else is refused by name before the table is read, and left as it was.
void tst_TallySave::saveOntoTargets()
{
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    WindowFixture h(StudioConfig());
    QVERIFY(h.readConfig());
    h.w().show();
    h.w().LocalMaps.set(1, QStringLiteral("[3][4][1][1][1][0][0][0]"));
    const QString path = h.dir.filePath(QStringLiteral("target.vn6"));
    // A text that is not empty says why the target cannot be made. Creating a device node, for
    // one, commonly takes privileges; the row is then skipped, not failed.
    const QString skip = makeTarget(kind, path, OldBytes);
    if (!skip.isEmpty()) {
        QSKIP(qPrintable(skip));
    }
    h.dialogs.chooseFile(path);
    // One box comes up either way: the overwrite question where the save is allowed, the error box
    // where it is refused.
    h.dialogs.answer(refusal.isEmpty() ? MsgAnswer::Yes : MsgAnswer::Ok);

    QTest::mouseClick(h.w().cmdSaveMatrix, Qt::LeftButton);

    QCOMPARE(h.dialogs.shown().size(), 1);
    struct stat after = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
    if (refusal.isEmpty()) {
        QCOMPARE(h.dialogs.shown().at(0).title, QStringLiteral("File Already Exists"));
        QCOMPARE(fileBytes(path), QByteArray("[3][4][1][1][1][0][0][0]\r\n"));
        // The mask 07777 drops the file type from st_mode and leaves the permission bits with
        // setuid, setgid and sticky. A new file made with mode 0666 under the common umask 022
        // would come out as 0644, so 0640 shows that the old bits were carried over.
        QCOMPARE(int(after.st_mode & 07777), 0640);
        QCOMPARE(h.w().lblFileName->text(), QStringLiteral("target.vn6"));
        return;
    }
    const MessageBoxRequest &box = h.dialogs.shown().at(0);
    QCOMPARE(box.title, QStringLiteral("File Error"));
    QCOMPARE(
        box.text,
        QStringLiteral("The tally matrix was not saved to %1: %2.\nNo file was changed.").arg(path, refusal));
    // Only a regular file has bytes to compare; opening a FIFO to read it would wait for a writer
    // that never comes.
    if (S_ISREG(after.st_mode)) {
        QCOMPARE(fileBytes(path), OldBytes);
    }
    QCOMPARE(folderEntries(h.dir.path()),
             (QStringList{QStringLiteral("Vorn6.ini"), QStringLiteral("target.vn6")}));
    QCOMPARE(h.w().lblFileName->text(), QStringLiteral("File"));
}

// The name has 59 characters: 50 times a, then the 9 of bcdef.vn6. The label shows the first 50,
// while the file on disk keeps the whole name.
void tst_TallySave::longNameIsCutInTheLabel()
{
    WindowFixture h(StudioConfig());
    QVERIFY(h.readConfig());
    h.w().show();
    const QString name = QString(50, u'a') + QStringLiteral("bcdef.vn6");
    h.dialogs.chooseFile(h.dir.filePath(name));

    QTest::mouseClick(h.w().cmdSaveMatrix, Qt::LeftButton);

    QVERIFY(QFileInfo::exists(h.dir.filePath(name)));
    QCOMPARE(h.w().lblFileName->text(), QString(50, u'a'));
}

// Comp is sent although the dialog is cancelled, and nothing follows it, so no table is read
// without a file name. The log shows the line end as the visible characters \r\n, hence the
// doubled backslashes.
void tst_TallySave::onlineCompressGoesOutEvenWhenCancelled()
{
    WindowFixture h(StudioConfig());
    QVERIFY(h.goOnline() && h.markSimLog());
    h.w().show();
    h.dialogs.chooseFile(QString());

    QTest::mouseClick(h.w().cmdSaveMatrix, Qt::LeftButton);

    QCOMPARE(h.sim.linesSinceMark(), QStringList{QStringLiteral("Comp\\r\\n")});
    QCOMPARE(h.dialogs.fileDialogs().size(), 1);
    QCOMPARE(h.w().lblFileName->text(), QStringLiteral("File"));
}

void tst_TallySave::onlineSaveWritesDeviceOrder()
{
    QTemporaryDir tables;
    const QString table = tables.filePath(QStringLiteral("table.vn6"));
    QVERIFY(writeBytes(table, DeviceTable));
    WindowFixture h(StudioConfig(), {QStringLiteral("--table"), table});
    QVERIFY(h.goOnline() && h.markSimLog());
    h.w().show();
    const QString path = h.dir.filePath(QStringLiteral("online.vn6"));
    h.dialogs.chooseFile(path);

    QTest::mouseClick(h.w().cmdSaveMatrix, Qt::LeftButton);

    // Five entries take six requests, since the answer to RawMap 6 is what shows that the table
    // has ended; MapStrings still counts 5.
    QCOMPARE(h.sim.linesSinceMark(),
             (QStringList{u"Comp\\r\\n"_s, u"RawMap 1\\r\\n"_s, u"RawMap 2\\r\\n"_s, u"RawMap 3\\r\\n"_s,
                          u"RawMap 4\\r\\n"_s, u"RawMap 5\\r\\n"_s, u"RawMap 6\\r\\n"_s}));
    QCOMPARE(fileBytes(path), DeviceTable);
    QCOMPARE(h.w().MapStrings, int16_t(5));
    QCOMPARE(h.w().lblFileName->text(), QStringLiteral("online.vn6"));
}

// Cancel while the table is read for a save over an existing file: the file, a whole
// backup, keeps every byte, the label stays, and a box says why nothing was written.
void tst_TallySave::onlineSaveCancelledDuringDownloadWritesNothing()
{
    QTemporaryDir tables;
    const QString table = tables.filePath(QStringLiteral("table.vn6"));
    QVERIFY(writeBytes(table, DeviceTable));
    WindowFixture h(StudioConfig(), {QStringLiteral("--table"), table});
    QVERIFY(h.goOnline() && h.markSimLog());
    h.w().show();
    // A text other than the starting one, so a label that was reset would be noticed as well as
    // one changed to backup.vn6.
    h.w().lblFileName->setText(QStringLiteral("earlier.vn6"));
    const QString path = h.dir.filePath(QStringLiteral("backup.vn6"));
    // One record longer than the device's table: even a complete save would change this file.
    const QByteArray backup = DeviceTable + "[4][3][1][1][1][0][0][0]\r\n";
    QVERIFY(writeBytes(path, backup));
    h.dialogs.chooseFile(path);
    // Yes belongs to the overwrite question, which comes first; Ok closes the box that reports the
    // stop.
    h.dialogs.answer(MsgAnswer::Yes);
    h.dialogs.answer(MsgAnswer::Ok);
    // The operator presses "Cancel" while the second entry is shown; the reading sees the
    // click before its third entry, which it still reads.
    QTimer operatorWatch;
    // An interval of 0 fires whenever events are handled. The click on Save below does not return
    // before the save is over, so the timer can act only because the reading lets events through
    // between entries.
    operatorWatch.setInterval(0);
    QObject::connect(&operatorWatch, &QTimer::timeout, &h.w(), [&] {
        if (h.w().lblDownloading->text() == QLatin1String("Downloading  2")) {
            // Stopped before the click, so that events handled during the click cannot press the
            // button again.
            operatorWatch.stop();
            QTest::mouseClick(h.w().cmdCancelDownload, Qt::LeftButton);
        }
    });
    operatorWatch.start();

    QTest::mouseClick(h.w().cmdSaveMatrix, Qt::LeftButton);

    QCOMPARE(h.w().MapStrings, int16_t(3));
    QCOMPARE(fileBytes(path), backup);
    QCOMPARE(folderEntries(h.dir.path()),
             (QStringList{QStringLiteral("Vorn6.ini"), QStringLiteral("backup.vn6")}));
    QCOMPARE(h.w().lblFileName->text(), QStringLiteral("earlier.vn6"));
    QCOMPARE(h.dialogs.shown().size(), 2);
    const MessageBoxRequest &box = h.dialogs.shown().at(1);
    QCOMPARE(box.title, QStringLiteral("Save Stopped"));
    QCOMPARE(box.text, QStringLiteral(
                           "The tally matrix was not saved: the device's table was not read whole (3 entries "
                           "were read, then Cancel was pressed).\n%1 was not written; a file of that name is "
                           "as it was.\nOutputs whose routes were not read show \"?\". Refresh reads the "
                           "table again.")
                           .arg(path));
    // The outputs of the two entries not read are not known.
    QCOMPARE(h.w().List1->rowText(2), QStringLiteral("Cam 3\t?\t\t"));
    // [3][6] and [4][2], the last two lines of DeviceTable, were not reached; they are outputs 3
    // and 5, in rows 2 and 4.
    QCOMPARE(h.w().List1->rowText(4), QStringLiteral("Cam 5\t?\t\t"));
    QCOMPARE(h.w().List1->rowText(1), QStringLiteral("Cam 2\t 2\t\t"));
}

void tst_TallySave::fileButtonsDuringTheDownloadDoNothing()
{
    QTemporaryDir tables;
    const QString table = tables.filePath(QStringLiteral("table.vn6"));
    QVERIFY(writeBytes(table, DeviceTable));
    WindowFixture h(StudioConfig(), {QStringLiteral("--table"), table});
    QVERIFY(h.goOnline() && h.markSimLog());
    h.w().show();
    const QString path = h.dir.filePath(QStringLiteral("saved.vn6"));
    h.dialogs.chooseFile(path);
    // The file buttons stay enabled while the table is read; the operator presses them.
    bool pressed = false;
    QTimer operatorWatch;
    operatorWatch.setInterval(0);
    QObject::connect(&operatorWatch, &QTimer::timeout, &h.w(), [&] {
        if (h.w().lblDownloading->text() == QLatin1String("Downloading  2")) {
            operatorWatch.stop();
            pressed = true;
            QTest::mouseClick(h.w().cmdSaveMatrix, Qt::LeftButton);
            QTest::mouseClick(h.w().cmdLoadMatrix, Qt::LeftButton);
            QTest::mouseClick(h.w().cmdPartLoadMatrix, Qt::LeftButton);
        }
    });
    operatorWatch.start();

    QTest::mouseClick(h.w().cmdSaveMatrix, Qt::LeftButton);

    // Proves the presses took place; without it the test would also pass if the label never showed
    // the second entry.
    QVERIFY(pressed);
    // The one dialog is that of the first click; a second save or a load would have asked for a
    // file too.
    QCOMPARE(h.dialogs.fileDialogs().size(), 1);
    // The same seven lines as an undisturbed save sends, so no second Comp or RawMap got in
    // between.
    QCOMPARE(h.sim.linesSinceMark(),
             (QStringList{u"Comp\\r\\n"_s, u"RawMap 1\\r\\n"_s, u"RawMap 2\\r\\n"_s, u"RawMap 3\\r\\n"_s,
                          u"RawMap 4\\r\\n"_s, u"RawMap 5\\r\\n"_s, u"RawMap 6\\r\\n"_s}));
    QCOMPARE(fileBytes(path), DeviceTable);
}

QTEST_MAIN(tst_TallySave)
#include "tst_tally_save.moc"
