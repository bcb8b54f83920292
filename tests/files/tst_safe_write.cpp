/*
 * Runs WriteWholeFile against one kind of target per data row and checks the reason it returns,
 * the target's content and permission bits, and the folder around it. An empty reason means the
 * file was written. FileWriteRefusal is asked about the same path afterwards and must agree.
 */
#include "core/files/safe_write.h"
#include "support/test_files.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// What a save, a backup or an export may write over: a regular file the user may write,
// which keeps its permission bits; anything else is refused, named, and left as it was.
class tst_SafeWrite : public QObject
{
    Q_OBJECT

private slots:
    void targets_data();
    void targets();
};

void tst_SafeWrite::targets_data()
{
    // An empty kind means that no target exists beforehand. A modeAfter of -1 leaves the
    // permission bits unchecked.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("modeAfter");

    QTest::newRow("new file") << QString() << QString() << -1;
    QTest::newRow("file shared with a group (0640)") << QStringLiteral("0640") << QString() << 0640;
    QTest::newRow("file anyone may write (0666)") << QStringLiteral("0666") << QString() << 0666;
    QTest::newRow("read-only file (0444)")
        << QStringLiteral("0444") << QStringLiteral("it is read-only (no write permission)") << 0444;
    QTest::newRow("FIFO") << QStringLiteral("fifo") << QStringLiteral("it is a FIFO, not a regular file")
                          << -1;
    QTest::newRow("device node like /dev/full")
        << QStringLiteral("device") << QStringLiteral("it is a device, not a regular file") << -1;
    QTest::newRow("folder") << QStringLiteral("folder")
                            << QStringLiteral("a folder of that name is in the way") << -1;
}

void tst_SafeWrite::targets()
{
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    QFETCH(int, modeAfter);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("target.vn6"));
    const QByteArray old("[1][1][1][1][1][0][0][0]\r\n");
    if (!kind.isEmpty()) {
        // A non-empty result says why this target could not be made here; the row is then skipped,
        // not failed.
        const QString skip = makeTarget(kind, path, old);
        if (!skip.isEmpty()) {
            QSKIP(qPrintable(skip));
        }
    }

    const QString reason = WriteWholeFile(path, QByteArray("[3][4][1][2][1][0][0][0]\r\n"));

    QCOMPARE(reason, refusal);
    // Asked after the write, so for the new file this covers the file just made.
    QCOMPARE(FileWriteRefusal(path), refusal);
    struct stat after = {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
    if (refusal.isEmpty()) {
        QCOMPARE(fileBytes(path), QByteArray("[3][4][1][2][1][0][0][0]\r\n"));
    } else if (S_ISREG(after.st_mode)) {
        QCOMPARE(fileBytes(path), old);
    }
    if (modeAfter >= 0) {
        // The mask drops the file type that st_mode also holds.
        QCOMPARE(int(after.st_mode & 07777), modeAfter);
    }
    // Nothing is left beside the target.
    QCOMPARE(folderEntries(dir.path()), QStringList{QStringLiteral("target.vn6")});
}

QTEST_MAIN(tst_SafeWrite)
#include "tst_safe_write.moc"
