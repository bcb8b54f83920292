/*
 * Feeds raw text values to the configuration checks and compares what comes back: split entries, a
 * port number, a list of units and the warning texts. Qt Test runs a method once for each row that
 * its _data partner adds, and QTEST compares the result with the column of the given name. The
 * unit warning is reached through SplitEnabledUnits, so its rows exercise splitting and wording
 * together. The test of the combined warning needs no table and builds its lists in place.
 */
#include "core/files/config_entry_checks.h"
#include "core/files/config_values.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class tst_ConfigValues : public QObject
{
    Q_OBJECT

private slots:
    void entry_data();
    void entry();
    void commPort_data();
    void commPort();
    void enabledUnits_data();
    void enabledUnits();
    void enabledUnitsWarning_data();
    void enabledUnitsWarning();
    void entryWarnings_data();
    void entryWarnings();
    void entriesWarning();
};

void tst_ConfigValues::entry_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("wellFormed");

    QTest::newRow("plain") << "Cam 1,2,3"
                           << "Cam 1" << 2 << 3 << true;
    QTest::newRow("blanks ignored in numbers") << "Cam 1, 2 , 3"
                                               << "Cam 1" << 2 << 3 << true;
    QTest::newRow("blanks belong to the name") << " Cam ,1,2"
                                               << " Cam " << 1 << 2 << true;
    // The channel stops at the third comma: "Cam,1,2,3" gives channel 2, and the 3 is dropped
    // without making the entry malformed.
    QTest::newRow("further comma ends the channel") << "Cam,1,2,3"
                                                    << "Cam" << 1 << 2 << true;
    QTest::newRow("empty name") << ",4,5"
                                << "" << 4 << 5 << true;
    // With fewer than two commas the text before the first one is not kept as a name either: name,
    // unit and channel come back blank and zero.
    QTest::newRow("no comma") << "Spare"
                              << "" << 0 << 0 << false;
    QTest::newRow("one comma") << "Spare,4"
                               << "" << 0 << 0 << false;
    // wellFormed speaks only of the number of fields. Text that is no number reads as 0 and the
    // entry still counts as well formed.
    QTest::newRow("no numbers") << "Cam,x,y"
                                << "Cam" << 0 << 0 << true;
    // Halves go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4. Ordinary rounding up
    // would give 3 for the first.
    QTest::newRow("half to even") << "Cam,2.5,3.5"
                                  << "Cam" << 2 << 4 << true;
    // The prefixes &H and &O are honoured: &H10 is 16 and &O10 is 8.
    QTest::newRow("hexadecimal and octal") << "Cam,&H10,&O10"
                                           << "Cam" << 16 << 8 << true;
    // Values are held at the ends of the 16-bit range. Wrapping would turn 99999 into -31073, a
    // plausible but wrong unit.
    QTest::newRow("beyond 16 bits held") << "Cam,99999,-99999"
                                         << "Cam" << 32767 << -32768 << true;
    QTest::newRow("markup is just a name") << "<b>x</b>,1,2"
                                           << "<b>x</b>" << 1 << 2 << true;
}

void tst_ConfigValues::entry()
{
    QFETCH(QString, value);
    const ConfigEntry entry = SplitConfigEntry(value);
    QTEST(entry.name, "name");
    // QTEST looks the column up by the type of the actual value, so the cast has to match the int
    // declared in entry_data().
    QTEST(int(entry.unit), "unit");
    QTEST(int(entry.channel), "channel");
    QTEST(entry.wellFormed, "wellFormed");
}

void tst_ConfigValues::commPort_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("port");

    QTest::newRow("4") << "4" << 4;
    // Ports run from 1 to 255. Zero, an empty value, text and negative numbers end at 1, the lower
    // end.
    QTest::newRow("zero gives 1") << "0" << 1;
    QTest::newRow("empty gives 1") << "" << 1;
    QTest::newRow("COM3 gives 1") << "COM3" << 1;
    QTest::newRow("2.5 gives 2") << "2.5" << 2;
    QTest::newRow("3.5 gives 4") << "3.5" << 4;
    // Held at 255, not wrapped: cut to a byte, 300 would become port 44.
    QTest::newRow("above 255 held") << "300" << 255;
    QTest::newRow("negative gives 1") << "-5" << 1;
}

void tst_ConfigValues::commPort()
{
    QFETCH(QString, value);
    QTEST(int(CommPortNumber(value)), "port");
}

void tst_ConfigValues::enabledUnits_data()
{
    QTest::addColumn<QString>("value");
    // The element type must be the one SplitEnabledUnits returns, since QTEST does not convert
    // between list types.
    QTest::addColumn<QList<int16_t>>("units");
    QTest::addColumn<QStringList>("notUnits");
    QTest::addColumn<QStringList>("repeated");

    QTest::newRow("three") << "1,2,5" << QList<int16_t>{1, 2, 5} << QStringList{} << QStringList{};
    QTest::newRow("blanks around") << " 1 , 2 " << QList<int16_t>{1, 2} << QStringList{} << QStringList{};
    QTest::newRow("1 and 50, the ends") << "50,1" << QList<int16_t>{50, 1} << QStringList{} << QStringList{};
    QTest::newRow("leading zeros") << "007,03" << QList<int16_t>{7, 3} << QStringList{} << QStringList{};
    // Commas, semicolons and white space all separate entries, and the empty pieces between
    // neighbouring separators vanish without a report. Only "x" and "99999" are named as wrong.
    QTest::newRow("a mixed list") << "1, 2,x,3;4,,\n99999" << QList<int16_t>{1, 2, 3, 4}
                                  << QStringList{u"x"_s, u"99999"_s} << QStringList{};
    QTest::newRow("semicolons") << "4;5;6" << QList<int16_t>{4, 5, 6} << QStringList{} << QStringList{};
    QTest::newRow("blanks and tabs") << "4 5\t6\r\n7" << QList<int16_t>{4, 5, 6, 7} << QStringList{}
                                     << QStringList{};
    QTest::newRow("trailing comma") << "3," << QList<int16_t>{3} << QStringList{} << QStringList{};
    QTest::newRow("empty") << "" << QList<int16_t>{} << QStringList{} << QStringList{};
    QTest::newRow("breaks only") << ",; ,\t" << QList<int16_t>{} << QStringList{} << QStringList{};
    QTest::newRow("0 and 51") << "0,51,2" << QList<int16_t>{2} << QStringList{u"0"_s, u"51"_s}
                              << QStringList{};
    // Stricter than the fields of an entry: a unit here is made of digits alone, so &H10 is
    // refused, though SplitConfigEntry reads it as 16.
    QTest::newRow("no whole numbers")
        << "2.5,-7,+3,&H10,1e1,3x" << QList<int16_t>{}
        << QStringList{u"2.5"_s, u"-7"_s, u"+3"_s, u"&H10"_s, u"1e1"_s, u"3x"_s} << QStringList{};
    // Cut to 16 bits, 65537 would become unit 1, and the second number does not even fit 64 bits.
    // Both have to be refused by value, not wrapped into range.
    QTest::newRow("beyond 16 bits") << "65537,99999999999999999999" << QList<int16_t>{}
                                    << QStringList{u"65537"_s, u"99999999999999999999"_s} << QStringList{};
    // Duplicates are found by number but reported by their text, each text once. The third 1 adds
    // nothing to the report, while "02" is unit 2 again in a new spelling and is therefore listed
    // beside "2".
    QTest::newRow("duplicates") << "1,2,1,2,1,02" << QList<int16_t>{1, 2} << QStringList{}
                                << QStringList{u"1"_s, u"2"_s, u"02"_s};
    QTest::newRow("the same wrong entry twice")
        << "x,1,x" << QList<int16_t>{1} << QStringList{u"x"_s} << QStringList{};
    // U+0663 is a digit to Unicode, but only the digits 0 to 9 count here.
    QTest::newRow("digits of another script")
        << QString::fromUtf8("\u0663,4") << QList<int16_t>{4} << QStringList{u"\u0663"_s} << QStringList{};
    QStringList all;
    QList<int16_t> fifty;
    // Counting down shows that the order of the file is kept: a sorted result would begin with 1
    // and fail.
    for (int u = 50; u >= 1; --u) {
        all.append(QString::number(u));
        fifty.append(int16_t(u));
    }
    QTest::newRow("all fifty and one more")
        << all.join(u',') + QStringLiteral(",51") << fifty << QStringList{u"51"_s} << QStringList{};
}

void tst_ConfigValues::enabledUnits()
{
    QFETCH(QString, value);
    const EnabledUnitsSplit split = SplitEnabledUnits(value);
    QTEST(split.units, "units");
    QTEST(split.notUnits, "notUnits");
    QTEST(split.repeated, "repeated");
}

void tst_ConfigValues::enabledUnitsWarning_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("warning");

    QTest::newRow("nothing left out") << "1,2;3 4"
                                      << "";
    QTest::newRow("empty") << ""
                           << "";
    // Wrong entries are quoted in the order of the file, and the last line lists the units that
    // remain in use. Lines are parted by CR LF.
    QTest::newRow("wrong entries")
        << "1, 2,x,3;4,,\n99999"
        << "Entries of EnabledUnits in the Vorn6.ini file were skipped:\r\n"
           "- not a unit number from 1 to 50: \"x\", \"99999\"\r\nUnits enabled: 1, 2, 3, 4.";
    QTest::newRow("duplicates") << "5,5,6"
                                << "Entries of EnabledUnits in the Vorn6.ini file were skipped:\r\n"
                                   "- listed more than once: \"5\"\r\nUnits enabled: 5, 6.";
    QTest::newRow("both") << "0,7,7"
                          << "Entries of EnabledUnits in the Vorn6.ini file were skipped:\r\n"
                             "- not a unit number from 1 to 50: \"0\"\r\n- listed more than once: \"7\"\r\n"
                             "Units enabled: 7.";
    // With no unit left the closing line changes its wording, so it does not end in an empty list.
    QTest::newRow("none left") << "COM1"
                               << "Entries of EnabledUnits in the Vorn6.ini file were skipped:\r\n"
                                  "- not a unit number from 1 to 50: \"COM1\"\r\nNo unit is enabled.";
    // An entry is cut after 20 characters, here at the letter t, and an ellipsis marks the cut.
    QTest::newRow("a long entry is cut")
        << "abcdefghijklmnopqrstuvwxyz,1"
        << QString::fromUtf8("Entries of EnabledUnits in the Vorn6.ini file were skipped:\r\n"
                             "- not a unit number from 1 to 50: \"abcdefghijklmnopqrst\u2026\"\r\n"
                             "Units enabled: 1.");
    // Twelve wrong entries: a to j are named and k and l only counted, which keeps the message
    // short for a badly damaged value.
    QTest::newRow("ten named, the rest counted")
        << "a,b,c,d,e,f,g,h,i,j,k,l,3"
        << "Entries of EnabledUnits in the Vorn6.ini file were skipped:\r\n"
           "- not a unit number from 1 to 50: \"a\", \"b\", \"c\", \"d\", \"e\", \"f\", \"g\", \"h\", "
           "\"i\", \"j\" and 2 more\r\nUnits enabled: 3.";
}

void tst_ConfigValues::enabledUnitsWarning()
{
    QFETCH(QString, value);
    QTEST(EnabledUnitsWarning(SplitEnabledUnits(value)), "warning");
}

void tst_ConfigValues::entryWarnings_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("warnings");

    // No warning for a fourth field, an empty name, hexadecimal or octal numbers, leading zeros,
    // or 999, the upper end of the range.
    QTest::newRow("valid entries say nothing")
        << QStringList{u"Cam 1,1,1"_s, u" Cam 2 , 1 , 2"_s, u"Cam,1,3,9"_s,
                       u",2,999"_s,    u"Hex,&H10,&O7"_s,   u"Zeros,007,010"_s}
        << QStringList{};
    QTest::newRow("too few fields")
        << QStringList{u"A,1"_s, u"Spare"_s}
        << QStringList{u"Output 1 \"A,1\": fewer than three fields (name,unit,channel): read as a row "
                       "without a name at 0:0"_s,
                       u"Output 2 \"Spare\": fewer than three fields (name,unit,channel): read as a row "
                       "without a name at 0:0"_s};
    // The range 1 to 999 only decides whether to warn; the value read stays in use, as 1000:1
    // shows. The text after "read as" is the result of the split: 2.5 becomes 2, "3abc" becomes 3
    // and "x" becomes 0. The first value is valid, so the warnings begin with Output 2.
    QTest::newRow("unit and channel beyond 1..999")
        << QStringList{u"C,99,99"_s, u"C,1000,1"_s, u"D,-1,0"_s, u"E,1,2.5"_s,
                       u"F,x,3"_s,   u"G,2,3abc"_s, u"H,0,5"_s}
        << QStringList{
               u"Output 2 \"C,1000,1\": the unit is not a whole number from 1 to 999: read as 1000:1"_s,
               u"Output 3 \"D,-1,0\": the unit and the channel are not a whole number from 1 to 999: read "
               "as -1:0"_s,
               u"Output 4 \"E,1,2.5\": the channel is not a whole number from 1 to 999: read as 1:2"_s,
               u"Output 5 \"F,x,3\": the unit is not a whole number from 1 to 999: read as 0:3"_s,
               u"Output 6 \"G,2,3abc\": the channel is not a whole number from 1 to 999: read as 2:3"_s,
               u"Output 7 \"H,0,5\": the unit is not a whole number from 1 to 999: read as 0:5"_s};
    // Addresses are compared as numbers, so "1, 1" equals "1,1". Both later rows point to Output
    // 1, the first holder, and not to the row just before them.
    QTest::newRow("the later of one address named")
        << QStringList{u"Cam 1,1,1"_s, u"Cam 2,1,2"_s, u"Again,1, 1"_s, u"Third,1,1"_s}
        << QStringList{u"Output 3 \"Again,1, 1\": the same unit and channel (1:1) as Output 1, the one used "
                       "for them"_s,
                       u"Output 4 \"Third,1,1\": the same unit and channel (1:1) as Output 1, the one used "
                       "for them"_s};
    // Quotes do not protect a comma here: the split gives the name "Quoted with its opening quote,
    // the unit 0 from the rest of the name, and channel 1. One warning covers it, without a second
    // one about the unit.
    QTest::newRow("a quoted name cut at its comma, named once")
        << QStringList{u"\"Quoted, name\",1,1"_s, u"\"Whole\",1,2"_s}
        << QStringList{u"Output 1 \"\"Quoted, name\",1,1\": the name opens a quote and holds a comma, and a "
                       "name cannot hold a comma: read as the name \"\"Quoted\" at 0:1"_s};
    // Values in these messages are cut after 40 characters, the last one here being the blank
    // after "in".
    QTest::newRow("a long value shortened")
        << QStringList{u"A name of more than forty characters in all,1"_s}
        << QStringList{
               u"Output 1 \"A name of more than forty characters in \u2026\": fewer than three fields "
               "(name,unit,channel): read as a row without a name at 0:0"_s};
}

void tst_ConfigValues::entryWarnings()
{
    QFETCH(QStringList, values);
    QTEST(EntryWarnings(u"Output"_s, values), "warnings");
}

// Outputs first, then inputs; no output at all is named too; the list is kept to a box.
void tst_ConfigValues::entriesWarning()
{
    // Outputs and inputs are checked apart: 1:1 in both lists is no clash.
    QCOMPARE(EntriesWarning({u"A,1,1"_s}, {u"In,1,1"_s}), QString());
    QCOMPARE(EntriesWarning({}, {u"In,1,1"_s, u"In 2,1,1"_s}),
             u"Entries of the Vorn6.ini file that could not be read as written:\r\n"
             "- no Output 1: the file lists no tally outputs\r\n"
             "- Input 2 \"In 2,1,1\": the same unit and channel (1:1) as Input 1, the one used for them"_s);
    QStringList many;
    for (int k = 1; k <= 25; ++k) {
        many.append(u"Spare"_s);
    }
    // The 25 bad outputs become a heading, 20 entries and a closing count, 22 lines in all. The
    // empty input list adds no line of its own, unlike an empty output list.
    const QStringList lines = EntriesWarning(many, {}).split(u"\r\n"_s);
    QCOMPARE(lines.size(), 22);
    // Index 20 is the twentieth entry, because the heading takes index 0.
    QVERIFY(lines.at(20).startsWith(u"- Output 20 "_s));
    QCOMPARE(lines.last(), u"- and 5 more"_s);
}

// The moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_GUILESS_MAIN(tst_ConfigValues)
#include "tst_config_values.moc"
