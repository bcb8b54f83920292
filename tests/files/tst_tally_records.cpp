/*
 * Checks the functions that turn a tally file's bytes into records and back, find its first faulty
 * record, tell binary data from text, and read or write the file on disk. The first group works on
 * byte arrays in memory and is driven by tables of rows; the second uses a fresh temporary folder
 * in each test. An empty error string means success for both reading and writing. The write tests
 * look at what is on disk afterwards as well as at the returned reason, so a damaged old file
 * fails them too.
 */
#include "core/files/tally_records.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// An open failure yields a text no test expects, so a missing file cannot pass for an empty one
// where a test expects zero bytes.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A failed check marks the running test as failed but returns only from this helper; the test that
// called it carries on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// QtTest calls the slot ending in _data first, to fill the rows for the slot without that ending.
// A new table-driven test needs both, with matching names and the columns that QFETCH asks for.
class tst_TallyRecords : public QObject
{
    Q_OBJECT

private slots:
    void records_data();
    void records();
    void fileBytesEndEveryRecordWithCrLf_data();
    void fileBytesEndEveryRecordWithCrLf();
    void binaryData_data();
    void binaryData();
    void firstFaultyRecord_data();
    void firstFaultyRecord();

    void writeThenReadGivesTheRecords();
    void writeReplacesAnExistingFileWhole();
    void failedWriteLeavesTheOldFile_data();
    void failedWriteLeavesTheOldFile();
    void unreadableFilesGiveAReason_data();
    void unreadableFilesGiveAReason();
};

// Where a file's first faulty record is found; why it is faulty is RouteRecordFault's.
void tst_TallyRecords::firstFaultyRecord_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("formLine");

    QTest::newRow("what Save writes")
        << QByteArray("[3][4][1][1][1][0][0][0]\r\n[40][1][1][2][1][2][1][1]\r\n") << 0 << QString() << 0;
    QTest::newRow("blanks, quotes, commas, blank lines")
        << QByteArray("\n  \"[3][4][1][1][1][0][0][0]\",[ 3 ][6][2][1][1][0][0][0]\n\n") << 0 << QString()
        << 0;
    QTest::newRow("nothing at all") << QByteArray() << 0 << QString() << 0;
    QTest::newRow("INI section") << QByteArray("[3][4][1][1][1][0][0][0]\r\n[VornSix]\r\n") << 2
                                 << u"[VornSix]"_s << 2;
    // A mode no route command sends is no fault of the form.
    QTest::newRow("the first of two faults")
        << QByteArray("[3][4][1][1][1][0][0][0]\r\n\r\n[3][5][1][1][1][0][0][7]\r\n[3][6][X]\r\n") << 3
        << u"[3][5][1][1][1][0][0][7]"_s << 4;
    QTest::newRow("second record on the line")
        << QByteArray("[3][4][1][1][1][0][0][0],junk\n") << 1 << u"junk"_s << 1;
}

void tst_TallyRecords::firstFaultyRecord()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(QString, record);
    QFETCH(int, formLine);
    const FaultyRecord faulty = FirstFaultyRecord(bytes, RecordCheck::Sendable);
    QCOMPARE(faulty.line, line);
    QCOMPARE(faulty.record, record);
    QCOMPARE(faulty.reason.isEmpty(), line == 0);
    QCOMPARE(FirstFaultyRecord(bytes, RecordCheck::Form).line, formLine);
}

void tst_TallyRecords::records_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("records");

    const QString a = u"[3][4][1][2][1][0][0][0]"_s;
    const QString b = u"[5][6][1][2][1][7][8][2]"_s;
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("crlf lines") << QByteArray("[3][4][1][2][1][0][0][0]\r\n[5][6][1][2][1][7][8][2]\r\n")
                                << QStringList{a, b};
    QTest::newRow("lf lines") << QByteArray("[3][4][1][2][1][0][0][0]\n[5][6][1][2][1][7][8][2]\n")
                              << QStringList{a, b};
    QTest::newRow("last line without end")
        << QByteArray("[3][4][1][2][1][0][0][0]\r\n[5][6][1][2][1][7][8][2]") << QStringList{a, b};
    QTest::newRow("leading blanks skipped")
        << QByteArray("   [3][4][1][2][1][0][0][0]\r\n") << QStringList{a};
    // Blanks are dropped only before a record, so the one in [ 4] and the one after [1] come back.
    QTest::newRow("inner and trailing blanks kept")
        << QByteArray("[3][ 4][1] \r\n") << QStringList{u"[3][ 4][1] "_s};
    QTest::newRow("blank lines skipped")
        << QByteArray("\r\n[3][4][1][2][1][0][0][0]\r\n   \r\n\n") << QStringList{a};
    QTest::newRow("comma ends a record")
        << QByteArray("[3][4][1][2][1][0][0][0],  [5][6][1][2][1][7][8][2]\r\n") << QStringList{a, b};
    QTest::newRow("empty records between commas skipped")
        << QByteArray(",[3][4],,[5][6],\r\n") << QStringList{u"[3][4]"_s, u"[5][6]"_s};
    QTest::newRow("quotes removed") << QByteArray("\"[3][4][1][2][1][0][0][0]\"\r\n") << QStringList{a};
    // The quotes shield the comma; the blanks before the opening quote and the one after the
    // closing quote do not reach the record.
    QTest::newRow("comma inside quotes kept")
        << QByteArray("  \"[3][4],[1]\" ,[5][6]\r\n") << QStringList{u"[3][4],[1]"_s, u"[5][6]"_s};
    QTest::newRow("text after closing quote dropped")
        << QByteArray("\"[3][4]\"xyz\r\n") << QStringList{u"[3][4]"_s};
    // A quote cannot run over a line end, so one missing quote does not swallow the records below
    // it.
    QTest::newRow("unclosed quote reads to line end")
        << QByteArray("\"[3][4]\r\n[5][6]\r\n") << QStringList{u"[3][4]"_s, u"[5][6]"_s};
    QTest::newRow("empty quotes skipped") << QByteArray("\"\"\r\n[5][6]\r\n") << QStringList{u"[5][6]"_s};
    // The byte e9 becomes the one character of that code, as in Latin-1. Read as UTF-8, a lone e9
    // would be invalid and its value lost.
    QTest::newRow("8-bit text kept") << QByteArray("[3][4]\xe9\r\n")
                                     << QStringList{QString::fromLatin1("[3][4]\xe9")};
}

void tst_TallyRecords::records()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, records);
    QCOMPARE(TallyRecords(bytes), records);
}

void tst_TallyRecords::fileBytesEndEveryRecordWithCrLf_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("no records, no bytes") << QStringList{} << QByteArray();
    QTest::newRow("two records") << QStringList{u"[3][4][1][2][1][0][0][0]"_s, u"[5][6][1][2][1][7][8][1]"_s}
                                 << QByteArray("[3][4][1][2][1][0][0][0]\r\n[5][6][1][2][1][7][8][1]\r\n");
    // Writing keeps an empty record as a blank line, while TallyRecords skips blank lines, so such
    // a record does not survive a round trip.
    QTest::newRow("empty record is an empty line")
        << QStringList{u"[1][1][1][1][1][0][0][0]"_s, u""_s, u"[2][2]"_s}
        << QByteArray("[1][1][1][1][1][0][0][0]\r\n\r\n[2][2]\r\n");
    QTest::newRow("device text unchanged") << QStringList{u" [003][4] "_s} << QByteArray(" [003][4] \r\n");
}

void tst_TallyRecords::fileBytesEndEveryRecordWithCrLf()
{
    QFETCH(QStringList, records);
    QFETCH(QByteArray, bytes);
    QCOMPARE(TallyFileBytes(records), bytes);
}

void tst_TallyRecords::binaryData_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("binary");

    QTest::newRow("route strings") << QByteArray("[3][4][1][2][1][0][0][0]\r\n") << false;
    QTest::newRow("tabs and lone cr") << QByteArray("[3]\t[4]\r[5]\n") << false;
    QTest::newRow("8-bit text") << QByteArray("caf\xe9\r\n") << false;
    // The length is given because the constructor would otherwise stop at the nul: 6 + 1 + 3 = 10
    // bytes.
    QTest::newRow("nul byte") << QByteArray("[3][4]\0[1]", 10) << true;
    QTest::newRow("escape byte") << QByteArray("\x1b[0m") << true;
    // The literal is split because E is a hex digit: unsplit, \x7fE would be read as a single
    // escape.
    QTest::newRow("elf header") << QByteArray("\x7f"
                                              "ELF\x02\x01\x01")
                                << true;
}

void tst_TallyRecords::binaryData()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, binary);
    QCOMPARE(HoldsBinaryData(bytes), binary);
}

void tst_TallyRecords::writeThenReadGivesTheRecords()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"show"_s);
    const QStringList records{u"[3][4][1][2][1][0][0][0]"_s, u"[5][6][1][2][1][7][8][2]"_s};
    QCOMPARE(WriteTallyFile(path, records), QString());
    QCOMPARE(fileBytes(path), QByteArray("[3][4][1][2][1][0][0][0]\r\n[5][6][1][2][1][7][8][2]\r\n"));
    const TallyFileContents read = ReadTallyFile(path);
    QCOMPARE(read.error, QString());
    QCOMPARE(read.records, records);
    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{u"show"_s});
}

// The old file is 5000 bytes and the new one none, so an old tail left behind would show. An empty
// record list gives an empty file, not a missing one.
void tst_TallyRecords::writeReplacesAnExistingFileWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"show.vn6"_s);
    writeBytes(path, QByteArray(5000, 'x'));
    QCOMPARE(WriteTallyFile(path, {}), QString());
    QCOMPARE(fileBytes(path), QByteArray());
    QVERIFY(QFileInfo::exists(path));
}

void tst_TallyRecords::failedWriteLeavesTheOldFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("parent is a regular file") << "old.vn6/new.vn6";
    QTest::newRow("target is a folder") << "folder";
    QTest::newRow("missing folder") << "nowhere/new.vn6";
}

// Cases that fail for root too: the tests run as root.
void tst_TallyRecords::failedWriteLeavesTheOldFile()
{
    QFETCH(QString, target);
    QTemporaryDir dir;
    const QByteArray old("[1][1][1][1][1][0][0][0]\r\n");
    writeBytes(dir.filePath(u"old.vn6"_s), old);
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
    writeBytes(dir.filePath(u"folder/inside.vn6"_s), old);

    const QString reason = WriteTallyFile(dir.filePath(target), {u"[2][2][2][2][1][0][0][0]"_s});
    QVERIFY(!reason.isEmpty());
    QCOMPARE(fileBytes(dir.filePath(u"old.vn6"_s)), old);
    QCOMPARE(fileBytes(dir.filePath(u"folder/inside.vn6"_s)), old);
    // Hidden names are listed too, so a temporary file left by the failed write would be seen, as
    // would a newly created folder nowhere.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{u"folder"_s, u"old.vn6"_s}));
}

void tst_TallyRecords::unreadableFilesGiveAReason_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << "folder"
                            << "it is a folder, not a file";
    // Reading /dev/zero to its end would never finish, so it has to be refused by its kind first.
    QTest::newRow("device") << "/dev/zero"
                            << "it is not a regular file";
    QTest::newRow("missing") << "missing.vn6"
                             << "No such file or directory";
    QTest::newRow("binary") << "junk.vn6"
                            << "it holds binary data, not route strings";
    QTest::newRow("too large") << "huge.vn6"
                               << "it is too large to be a tally matrix file";
}

void tst_TallyRecords::unreadableFilesGiveAReason()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
    // The explicit 12 keeps the bytes from the first nul on: 8 for [3][4] and its line end, then 4
    // more.
    writeBytes(dir.filePath(u"junk.vn6"_s), QByteArray("[3][4]\r\n\0\0\x01\x02", 12));
    // 5 MiB of blanks holds no binary byte, so size alone is left as the reason to refuse it.
    writeBytes(dir.filePath(u"huge.vn6"_s), QByteArray(qsizetype(5) * 1024 * 1024, ' '));

    const TallyFileContents read = ReadTallyFile(name.startsWith(u'/') ? name : dir.filePath(name));
    QCOMPARE(read.error, reason);
    QVERIFY(read.records.isEmpty());
}

QTEST_APPLESS_MAIN(tst_TallyRecords)
#include "tst_tally_records.moc"
