/*
 * Writes a Vorn6.ini into a temporary directory, lets the main window read it and checks the
 * window's tables, counters and list rows. WindowFixture holds the window together with its
 * directory, its port and a simulated device, so a test can follow a setting from the file to
 * where it takes effect. Most tests call IniRead and then look at the window, and a refused file
 * must leave the checked state untouched. The last one goes further: it brings the fixture online,
 * calls EnableUnits and compares the lines the device received.
 */
#include "support/test_files.h"
#include "support/window_fixture.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The configuration file read into the window: tables, counts, port and list rows.
class tst_IniRead : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void tables();
    void refused_data();
    void refused();
    void portAndUnits_data();
    void portAndUnits();
    void commDevice_data();
    void commDevice();
    void syntax();
    void windows1252File();
    void enabledUnitsReachTheDevice_data();
    void enabledUnitsReachTheDevice();
};

namespace {

// Turns a list widget into strings that can be compared in one step. The columns of a row are
// parted by a tab, so "0\tUnassigned" stands for two cells.
QStringList rowsOf(const MultiColumnList *list)
{
    QStringList rows;
    for (int r = 0; r < list->rowCount(); ++r) {
        rows.append(list->rowText(r));
    }
    return rows;
}

} // namespace

void tst_IniRead::rows_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("outputRows");
    QTest::addColumn<QStringList>("inputRows");

    // The input lists have their row 0, "Unassigned", even when the file names no input. The
    // output list has no such row.
    QTest::newRow("system only") << QStringList{u"System=S"_s} << QStringList{}
                                 << QStringList{u"0\tUnassigned"_s};
    // Reading goes up from 1 and stops at the first missing number: without Output 4, Output 5 is
    // not reached.
    QTest::newRow("gap ends the list")
        << QStringList{u"System=S"_s, u"Output 1=A,1,1"_s, u"Output 2=B,1,2"_s, u"Output 3=C,1,3"_s,
                       u"Output 5=E,1,5"_s}
        << QStringList{u"A\t"_s, u"B\t"_s, u"C\t"_s} << QStringList{u"0\tUnassigned"_s};
    // An empty value cannot be told from a missing key, so it ends the list just the same.
    QTest::newRow("empty value ends the list")
        << QStringList{u"System=S"_s, u"Input 1=A,1,1"_s, u"Input 2="_s, u"Input 3=C,1,3"_s} << QStringList{}
        << QStringList{u"0\tUnassigned"_s, u"1\tA"_s};
    // An entry with too few fields still takes a row. Leaving it out would move D from row 4 to
    // row 2, and its row would no longer match its number in the file.
    QTest::newRow("blank entries keep their row")
        << QStringList{u"System=S"_s,       u"Output 1=A,1,1"_s, u"Output 2=Spare"_s,  u"Output 3=Spare,4"_s,
                       u"Output 4=D,2,2"_s, u"Input 1=Spare"_s,  u"Input 2=In 2,3,4"_s}
        << QStringList{u"A\t"_s, u"\t"_s, u"\t"_s, u"D\t"_s}
        << QStringList{u"0\tUnassigned"_s, u"1\t"_s, u"2\tIn 2"_s};
    // "Output1" is another key than "Output 1", so the list ends before it begins and Output 2 is
    // not read.
    QTest::newRow("key without blank is not found")
        << QStringList{u"System=S"_s, u"Output1=A,1,1"_s, u"Output 2=B,1,2"_s} << QStringList{}
        << QStringList{u"0\tUnassigned"_s};
    QTest::newRow("markup stays text")
        << QStringList{u"System=S"_s, u"Output 1=<b>x</b>,1,1"_s, u"Input 1=<i>y</i>,2,2"_s}
        << QStringList{u"<b>x</b>\t"_s} << QStringList{u"0\tUnassigned"_s, u"1\t<i>y</i>"_s};
    // A tab inside a name would look like a column break in the row text, so control characters
    // become blanks. The literal with the escape is split, or the B would be taken as one of its
    // hex digits.
    QTest::newRow("control characters in names are blanks")
        << QStringList{u"System=S"_s, u"Output 1=Studio\t3\tCam 1,1,1"_s,
                       u"Output 2=A\x1b"
                       "B,1,2"_s,
                       u"Input 1=Mix\tPGM,2,2"_s}
        << QStringList{u"Studio 3 Cam 1\t"_s, u"A B\t"_s} << QStringList{u"0\tUnassigned"_s, u"1\tMix PGM"_s};
}

void tst_IniRead::rows()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, outputRows);
    QFETCH(QStringList, inputRows);
    WindowFixture h(keys);
    QVERIFY(h.w().IniRead());
    QCOMPARE(rowsOf(h.w().List1), outputRows);
    QCOMPARE(rowsOf(h.w().list2), inputRows);
    // Both input lists are filled alike, from the same entries.
    QCOMPARE(rowsOf(h.w().list3), inputRows);
    QCOMPARE(int(h.w().OutputCount), outputRows.size());
    // InputCount leaves out the "Unassigned" row, hence one less than the number of rows.
    QCOMPARE(int(h.w().InputCount), inputRows.size() - 1);
}

void tst_IniRead::tables()
{
    WindowFixture h({u"System=Studio A"_s, u"Output 1=Cam 1, 2 , 3"_s, u"Output 2=Spare"_s,
                     u"Output 3=Vt,4,5,6"_s, u"Input 1=Desk,7,8"_s, u"Input 2=Mix, 40000 ,-2.5"_s});
    frmVorn6Main &w = h.w();
    // Set before reading, so that the check further down can tell an untouched route text from one
    // that was cleared.
    w.OutMaps.set(2, QStringLiteral("[9][9][0][0][0][0][0][0]"));
    QVERIFY(w.IniRead());
    QCOMPARE(w.SystemName, QStringLiteral("Studio A"));
    QCOMPARE(w.OutNames.value(1), QStringLiteral("Cam 1"));
    QCOMPARE(w.OutUnits.value(1), int16_t(2));
    QCOMPARE(w.OutChannels.value(1), int16_t(3));
    // "Spare" has too few fields, so its name is dropped and the row stays blank, with unit 0.
    QCOMPARE(w.OutNames.value(2), QString());
    QCOMPARE(w.OutUnits.value(2), int16_t(0));
    // A blank entry leaves its route text alone.
    QCOMPARE(w.OutMaps.value(2), QStringLiteral("[9][9][0][0][0][0][0][0]"));
    QCOMPARE(w.OutUnits.value(3), int16_t(4));
    QCOMPARE(w.OutChannels.value(3), int16_t(5));
    QCOMPARE(w.InNames.value(0), QStringLiteral("Unassigned"));
    QCOMPARE(w.InNames.value(1), QStringLiteral("Desk"));
    QCOMPARE(w.InUnits.value(1), int16_t(7));
    QCOMPARE(w.InChannels.value(1), int16_t(8));
    // 40000 is held at the upper end of 16 bits; wrapped, it would be -25536.
    QCOMPARE(w.InUnits.value(2), int16_t(32767));
    // Halves go to the even neighbour below zero as well, so -2.5 gives -2.
    QCOMPARE(w.InChannels.value(2), int16_t(-2));
    QCOMPARE(int(w.OutputCount), 3);
    QCOMPARE(int(w.InputCount), 2);
}

void tst_IniRead::refused_data()
{
    QTest::addColumn<QStringList>("lines");

    // An empty list means that there is no file at all, not an empty file; refused() tells the two
    // apart.
    QTest::newRow("no file") << QStringList{};
    QTest::newRow("empty System") << QStringList{u"[VornSix]"_s, u"System="_s, u"Output 1=A,1,1"_s};
    // The value is trimmed before it is tested, so blanks and tabs count as no name.
    QTest::newRow("blank System") << QStringList{u"[VornSix]"_s, u"System=  \t "_s, u"Output 1=A,1,1"_s};
    QTest::newRow("no System") << QStringList{u"[VornSix]"_s, u"CommPort=3"_s, u"Output 1=A,1,1"_s};
    QTest::newRow("other section") << QStringList{u"[Vorn]"_s, u"System=S"_s, u"Output 1=A,1,1"_s};
    QTest::newRow("no section") << QStringList{u"System=S"_s, u"Output 1=A,1,1"_s};
}

void tst_IniRead::refused()
{
    QFETCH(QStringList, lines);
    WindowFixture h({});
    if (lines.isEmpty()) {
        // The fixture writes a file even when it is given no keys. Removing it, and checking that
        // this worked, gives the case without a file.
        QVERIFY(QFile::remove(h.dir.filePath(QStringLiteral("Vorn6.ini"))));
    } else {
        h.writeIni(lines);
    }
    QVERIFY(!h.w().IniRead());
    QCOMPARE(h.w().SystemName, QString());
    QCOMPARE(h.w().List1->rowCount(), 0);
    // Not even the "Unassigned" row is added, so the refusal comes before any list is filled.
    QCOMPARE(h.w().list2->rowCount(), 0);
    // Still 0 and not 1, the port that a readable file without CommPort would give.
    QCOMPARE(int(h.w().VornSixCommport), 0);
    QCOMPARE(int(h.w().EnabledUnitCount), 0);
}

void tst_IniRead::portAndUnits_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("port");
    QTest::addColumn<QList<int16_t>>("units");

    // A missing CommPort gives port 1, but a missing EnabledUnits enables no unit rather than all
    // of them.
    QTest::newRow("defaults: no unit") << QStringList{u"System=S"_s} << 1 << QList<int16_t>{};
    QTest::newRow("port 4, three units")
        << QStringList{u"System=S"_s, u"CommPort=4"_s, u"EnabledUnits=1,2,5"_s} << 4
        << QList<int16_t>{1, 2, 5};
    QTest::newRow("port 0, trailing comma")
        << QStringList{u"System=S"_s, u"CommPort=0"_s, u"EnabledUnits=3,"_s} << 1 << QList<int16_t>{3};
    QTest::newRow("COM3") << QStringList{u"System=S"_s, u"CommPort=COM3"_s} << 1 << QList<int16_t>{};
    QTest::newRow("2.5") << QStringList{u"System=S"_s, u"CommPort=2.5"_s} << 2 << QList<int16_t>{};
    // Held at 255; cut to a byte, 1000 would become 232.
    QTest::newRow("port beyond a byte")
        << QStringList{u"System=S"_s, u"CommPort=1000"_s} << 255 << QList<int16_t>{};
    QTest::newRow("units by semicolons and blanks")
        << QStringList{u"System=S"_s, u"EnabledUnits=4; 9 12,3"_s} << 1 << QList<int16_t>{4, 9, 12, 3};
    QList<int16_t> fifty;
    QStringList numbers;
    // Every number in the permitted range, so the list has to hold fifty entries without losing
    // the last.
    for (int u = 1; u <= 50; ++u) {
        fifty.append(int16_t(u));
        numbers.append(QString::number(u));
    }
    QTest::newRow("fifty units") << QStringList{u"System=S"_s, u"EnabledUnits="_s + numbers.join(u',')} << 1
                                 << fifty;
}

void tst_IniRead::portAndUnits()
{
    QFETCH(QStringList, keys);
    QFETCH(int, port);
    QFETCH(QList<int16_t>, units);
    WindowFixture h(keys);
    QVERIFY(h.w().IniRead());
    QCOMPARE(int(h.w().VornSixCommport), port);
    QCOMPARE(int(h.w().EnabledUnitCount), units.size());
    QList<int16_t> read;
    // EnabledUnitList is counted from 1, and only the places up to EnabledUnitCount are in use.
    for (int k = 1; k <= h.w().EnabledUnitCount; ++k) {
        read.append(h.w().EnabledUnitList.value(k));
    }
    QCOMPARE(read, units);
}

void tst_IniRead::commDevice_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("absolute") << "/dev/ttyUSB7"
                              << "/dev/ttyUSB7";
    QTest::newRow("raw TCP") << "tcp://studio-cpu:4001"
                             << "tcp://studio-cpu:4001";
    // The scheme is recognised in any case and shown in lower case. The colons inside the brackets
    // belong to the IPv6 address and not to the port.
    QTest::newRow("RFC 2217") << "RFC2217://[::1]:2217"
                              << "rfc2217://[::1]:2217";
    // The @ stands for the fixture's directory, whose path is known only when the test runs;
    // commDevice() puts it in.
    QTest::newRow("relative to the program") << "link/port"
                                             << "@/link/port";
    // With no device named, CommPort decides. Port numbers start at 1 and the Linux names at
    // ttyS0, so port 3 is ttyS2.
    QTest::newRow("none: port number") << ""
                                       << "/dev/ttyS2";
}

void tst_IniRead::commDevice()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    WindowFixture h({});
    h.writeIni({u"[VornSix]"_s, u"System=S"_s, u"CommPort=3"_s, u"CommDevice="_s + value});
    QVERIFY(h.w().IniRead());
    expected.replace(u'@', h.dir.path());
    // Compared at the port object, which shows that the setting has left the window and reached
    // its user.
    QCOMPARE(h.port.address().text(), expected);
}

// A file as an editor on another system might leave it: a byte order mark, CR LF, tabs,
// comments, quotes, keys in another case and a repeated section.
void tst_IniRead::syntax()
{
    WindowFixture h({});
    // Written as raw bytes to keep the mark and the CR LF line ends as they are. Three lines are
    // traps: the System before any section, the Output 2 in another section and the second Output
    // 1. None of them may show in the result.
    QVERIFY(writeBytes(h.dir.filePath(QStringLiteral("Vorn6.ini")), "\xEF\xBB\xBF"
                                                                    "System=Ignored\r\n"
                                                                    "; the studio\r\n"
                                                                    "[vornsix]\r\n"
                                                                    "\tSYSTEM\t=\t\"Studio B\"\t\r\n"
                                                                    "# outputs\r\n"
                                                                    "output 1 = Cam 1 ,1,1\r\n"
                                                                    "[Other]\r\n"
                                                                    "Output 2=Wrong,9,9\r\n"
                                                                    "[VORNSIX]\r\n"
                                                                    "Output 2=Cam 2,1,2\r\n"
                                                                    "Output 1=Duplicate,5,5\r\n"));
    QVERIFY(h.w().IniRead());
    QCOMPARE(h.w().SystemName, QStringLiteral("Studio B"));
    // The blank after "Cam 1" stays, because the text up to the first comma is the name, blanks
    // included.
    QCOMPARE(rowsOf(h.w().List1), (QStringList{u"Cam 1 \t"_s, u"Cam 2\t"_s}));
    // Channel 2 proves that the entry came from the repeated section; the one under [Other] would
    // give 9.
    QCOMPARE(h.w().OutChannels.value(2), int16_t(2));
}

// A file saved by an older Windows editor: its euro sign, low and high quotes and trade
// mark sign show as themselves, not as boxes or other letters.
void tst_IniRead::windows1252File()
{
    WindowFixture h({});
    // The literal is broken after \x84 because the D of "Drei" is a hex digit and would be drawn
    // into the escape.
    QVERIFY(writeBytes(h.dir.filePath(QStringLiteral("Vorn6.ini")), "[VornSix]\r\n"
                                                                    "System=Studio \x84"
                                                                    "Drei\x93\r\n"
                                                                    "Output 1=Sponsor\x99 Tally,1,1\r\n"
                                                                    "Output 2=\x80 Desk \x96 Caf\xE9,1,2\r\n"
                                                                    "Input 1=\x84Mix\x93 PGM,2,1\r\n"));
    QVERIFY(h.w().IniRead());
    QCOMPARE(h.w().SystemName, QString::fromUtf8("Studio \u201EDrei\u201C"));
    QCOMPARE(rowsOf(h.w().List1), (QStringList{QString::fromUtf8("Sponsor\u2122 Tally\t"),
                                               QString::fromUtf8("\u20AC Desk \u2013 Caf\u00E9\t")}));
    QCOMPARE(rowsOf(h.w().list2),
             (QStringList{QStringLiteral("0\tUnassigned"), QString::fromUtf8("1\t\u201EMix\u201C PGM")}));
}

void tst_IniRead::enabledUnitsReachTheDevice_data()
{
    QTest::addColumn<QString>("value");
    // The log shows the line end as visible text: \\r\\n here is four characters, a backslash and
    // a letter twice, not CR and LF.
    QTest::addColumn<QStringList>("sent");

    QTest::newRow("a valid list as before")
        << "1,2,5" << QStringList{u"Uenable  1\\r\\n"_s, u"Uenable  2\\r\\n"_s, u"Uenable  5\\r\\n"_s};
    QTest::newRow("wrong entries, semicolon, blanks")
        << "1, 2,x,3;4,,  99999"
        << QStringList{u"Uenable  1\\r\\n"_s, u"Uenable  2\\r\\n"_s, u"Uenable  3\\r\\n"_s,
                       u"Uenable  4\\r\\n"_s};
    // The second and third 7 are dropped, and the units go out in the order in which they first
    // appear.
    QTest::newRow("duplicates once") << "7,7,50,7"
                                     << QStringList{u"Uenable  7\\r\\n"_s, u"Uenable  50\\r\\n"_s};
    // The empty piece after the comma must not be read as 0 and sent as a unit.
    QTest::newRow("trailing comma sends no unit 0") << "3," << QStringList{u"Uenable  3\\r\\n"_s};
    QTest::newRow("empty sends nothing") << "" << QStringList{};
    QTest::newRow("nothing usable sends nothing") << "0,-4,51" << QStringList{};
}

// What the device is told to enable, from the file's value to the lines it receives.
void tst_IniRead::enabledUnitsReachTheDevice()
{
    QFETCH(QString, value);
    QFETCH(QStringList, sent);
    WindowFixture h({QStringLiteral("System=S"), QStringLiteral("EnabledUnits=") + value});
    QVERIFY(h.goOnline());
    // Each line is answered before the next goes out: all of them are logged on return.
    h.w().EnableUnits();
    // The whole list is compared, order included, so one line too many fails as surely as a
    // missing one.
    QCOMPARE(h.sim.linesSinceMark(), sent);
    const QStringList device = h.sim.dump();
    for (const QString &line : sent) {
        // Cuts the unit number out of the logged line: mid(9) skips "Uenable" and two blanks, and
        // chopped(4) drops the visible line end, leaving "50" of the line for unit 50. contains()
        // compares whole entries, so "enabled 50" cannot pass for "enabled 5".
        QVERIFY2(device.contains(QStringLiteral("enabled ") + line.mid(9).chopped(4)),
                 qPrintable(device.join(u' ')));
    }
}

// The window and its lists are widgets, so this test needs the full application object, not the
// one without a GUI.
QTEST_MAIN(tst_IniRead)
#include "tst_ini_read.moc"
