// CSV reading and writing, checked against Python's csv module: an oracle that shares no
// code with the program.
#include "core/files/csv_text.h"
#include "support/python_oracle.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

using Rows = CsvRows;

namespace {

// Drops the starting line kept with each record, so that a parsed table can be compared directly
// with plain rows.
Rows fieldsOf(const CsvTable &table)
{
    Rows rows;
    for (const CsvRecord &record : table.records) {
        rows.append(record.fields);
    }
    return rows;
}

// Fields that need quoting, and some that do not.
const Rows Awkward{
    {u"Output Number"_s, u"Output Name"_s, u"Route"_s},
    {u"1"_s, u"Cam 1, left"_s, u"single"_s},
    {u"2"_s, u"The \"big\" one"_s, u"AND"_s},
    {u"3"_s, u"two\r\nlines"_s, u""_s},
    {u"4"_s, u"Kamera Süd – Bühne"_s, u"OR"_s},
    {u"5"_s, u"semi;colon"_s, u"none"_s},
    {u"6"_s, u"\"\""_s, u" blanks "_s},
    {u"7"_s, u"lone\nLF and lone\rCR"_s, u"x"_s},
};

} // namespace

// The reader and the writer are each tested against fixed expectations and then against Python,
// one direction at a time. A round trip through the program alone would let a mistake pass that
// both sides share.
class tst_CsvText : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void unclosedQuoteNamesItsLine();
    void fileText_data();
    void fileText();
    void fieldsQuotedOnlyWhenNeeded_data();
    void fieldsQuotedOnlyWhenNeeded();
    void pythonReadsWhatIsWritten_data();
    void pythonReadsWhatIsWritten();
    void pythonsFilesAreRead_data();
    void pythonsFilesAreRead();
};

void tst_CsvText::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    // The line of the file on which each record starts, counted from 1. It differs from the
    // record's index once a field holds a line break or a row is left out.
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<Rows>("rows");

    QTest::newRow("comma, CR LF") << u"a,b\r\n1,2\r\n"_s << u","_s << QList<int>{1, 2}
                                  << Rows{{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}};
    // The separator comes from the header line, so the comma in a later row is plain text.
    QTest::newRow("semicolon header, commas in a name")
        << u"a;b\n1;x,y\n"_s << u";"_s << QList<int>{1, 2} << Rows{{u"a"_s, u"b"_s}, {u"1"_s, u"x,y"_s}};
    QTest::newRow("tab") << u"a\tb\n1\t2"_s << u"\t"_s << QList<int>{1, 2}
                         << Rows{{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}};
    // Two commas stand inside the quotes and one semicolon outside. Counting the quoted ones would
    // choose the comma and split the header wrongly.
    QTest::newRow("quoted header commas do not count")
        << u"\"a,b,c\";d\n"_s << u";"_s << QList<int>{1} << Rows{{u"a,b,c"_s, u"d"_s}};
    QTest::newRow("quotes, doubled quotes, a line break in a field")
        << u"n,name\r\n1,\"Cam \"\"A\"\", left\"\r\n2,\"two\r\nlines\"\r\n3,x\r\n"_s << u","_s
        << QList<int>{1, 2, 3, 5}
        << Rows{{u"n"_s, u"name"_s},
                {u"1"_s, u"Cam \"A\", left"_s},
                {u"2"_s, u"two\r\nlines"_s},
                {u"3"_s, u"x"_s}};
    QTest::newRow("lone CR ends a record")
        << u"a,b\r1,2\r"_s << u","_s << QList<int>{1, 2} << Rows{{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}};
    QTest::newRow("blank lines and empty rows left out, still counted")
        << u"a;b\n\n;\n1;2\n;;\n"_s << u";"_s << QList<int>{1, 4} << Rows{{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}};
    // A separator at the end of a row opens one more, empty field: "1,," has three. The row stays
    // because its first field is not empty.
    QTest::newRow("empty last field, no final line end")
        << u"a,b,\n1,,"_s << u","_s << QList<int>{1, 2}
        << Rows{{u"a"_s, u"b"_s, u""_s}, {u"1"_s, u""_s, u""_s}};
    // A quote opens a quoted field only at the field's start; the inch mark after 12 is kept as
    // text.
    QTest::newRow("a quote inside an unquoted field")
        << u"a,b\n12\" screen,2\n"_s << u","_s << QList<int>{1, 2}
        << Rows{{u"a"_s, u"b"_s}, {u"12\" screen"_s, u"2"_s}};
    QTest::newRow("text after a closing quote is kept")
        << u"a\n\"x\"y\n"_s << u","_s << QList<int>{1, 2} << Rows{{u"a"_s}, {u"xy"_s}};
    // Empty text is no error: there are no records, and the separator falls back to the comma.
    QTest::newRow("nothing") << QString() << u","_s << QList<int>{} << Rows{};
}

void tst_CsvText::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QList<int>, lines);
    QFETCH(Rows, rows);

    const CsvTable table = ParseCsv(text);
    QCOMPARE(table.error, QString());
    QCOMPARE(QString(table.separator), separator);
    QCOMPARE(fieldsOf(table), rows);
    QList<int> starts;
    for (const CsvRecord &record : table.records) {
        starts.append(record.line);
    }
    QCOMPARE(starts, lines);
}

void tst_CsvText::unclosedQuoteNamesItsLine()
{
    const CsvTable table = ParseCsv(u"a,b\n1,2\n3,\"open\n4,5\n"_s);
    QCOMPARE(table.error, u"the quoted field that opens on line 3 is never closed"_s);
    // The two complete rows before the open quote are withheld too, so an error never comes with
    // half a table.
    QVERIFY(table.records.isEmpty());
}

void tst_CsvText::fileText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("UTF-8") << QByteArray("B\xc3\xbchne") << u"Bühne"_s;
    // The literal is split because a hexadecimal escape takes every hex digit that follows, and
    // the B would join \xbf.
    QTest::newRow("UTF-8 with a byte-order mark") << QByteArray("\xef\xbb\xbf"
                                                                "B\xc3\xbchne")
                                                  << u"Bühne"_s;
    // The byte FC cannot occur in UTF-8, so the text is read as Windows-1252, where 80 is the euro
    // sign.
    QTest::newRow("Windows-1252") << QByteArray("B\xfchne \x80") << u"Bühne €"_s;
}

void tst_CsvText::fileText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(CsvFileText(bytes), text);
}

void tst_CsvText::fieldsQuotedOnlyWhenNeeded_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("written");

    QTest::newRow("plain") << u"Cam 1"_s << u","_s << u"Cam 1"_s;
    QTest::newRow("empty") << QString() << u","_s << QString();
    QTest::newRow("comma") << u"a,b"_s << u","_s << u"\"a,b\""_s;
    QTest::newRow("semicolon with comma separator") << u"a;b"_s << u","_s << u"a;b"_s;
    // Quoting depends on the separator in use: the same field stays bare in a comma file.
    QTest::newRow("semicolon with semicolon separator") << u"a;b"_s << u";"_s << u"\"a;b\""_s;
    // Inner quotes are doubled and the field is wrapped, so the two quotes around hi become four,
    // plus one at either end.
    QTest::newRow("quote") << u"say \"hi\""_s << u","_s << u"\"say \"\"hi\"\"\""_s;
    QTest::newRow("line feed") << u"a\nb"_s << u","_s << u"\"a\nb\""_s;
    QTest::newRow("carriage return") << u"a\rb"_s << u","_s << u"\"a\rb\""_s;
}

void tst_CsvText::fieldsQuotedOnlyWhenNeeded()
{
    QFETCH(QString, field);
    QFETCH(QString, separator);
    QFETCH(QString, written);
    QCOMPARE(CsvField(field, separator.at(0)), written);
}

void tst_CsvText::pythonReadsWhatIsWritten_data()
{
    QTest::addColumn<bool>("byteOrderMark");
    QTest::newRow("UTF-8") << false;
    QTest::newRow("UTF-8 with a byte-order mark") << true;
}

void tst_CsvText::pythonReadsWhatIsWritten()
{
    QFETCH(bool, byteOrderMark);
    const QByteArray bytes = CsvFileBytes(Awkward, byteOrderMark);
    // Compared with the flag itself, so a mark that was not asked for fails as well as a missing
    // one.
    QCOMPARE(bytes.startsWith("\xef\xbb\xbf"), byteOrderMark);
    // Every row, the last too, ends with CR LF.
    QVERIFY(bytes.endsWith("\"x\"\r\n") || bytes.endsWith("x\r\n"));

    QCOMPARE(pythonReadsCsv(bytes), Awkward);
    // Python writes the same bytes for the same rows.
    const QByteArray written = pythonWritesCsv(Awkward, {}, u"utf-8"_s);
    // Compared without the mark in both runs, since Python's utf-8 codec writes none.
    QCOMPARE(CsvFileBytes(Awkward, false), written);
}

void tst_CsvText::pythonsFilesAreRead_data()
{
    // Python keyword arguments as source text. The doubled backslash leaves the escape in place
    // for Python to resolve.
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("encoding");

    QTest::newRow("excel dialect") << u""_s << u"utf-8"_s;
    // The utf-8-sig codec puts a byte-order mark in front, which has to be gone before the first
    // quote is parsed, or that quote would not stand at the start of its field.
    QTest::newRow("semicolons, LF, every field quoted, byte-order mark")
        << u"delimiter=';', lineterminator='\\n', quoting=csv.QUOTE_ALL"_s << u"utf-8-sig"_s;
    // Lone CR ends the rows here, while quoted fields hold CR LF, LF and CR of their own that must
    // come back unchanged.
    QTest::newRow("tabs, lone CR") << u"delimiter='\\t', lineterminator='\\r'"_s << u"utf-8"_s;
}

void tst_CsvText::pythonsFilesAreRead()
{
    QFETCH(QString, options);
    QFETCH(QString, encoding);
    const QByteArray bytes = pythonWritesCsv(Awkward, options, encoding);
    const CsvTable table = ParseCsv(CsvFileText(bytes));
    QCOMPARE(table.error, QString());
    QCOMPARE(fieldsOf(table), Awkward);
}

QTEST_GUILESS_MAIN(tst_CsvText)
#include "tst_csv_text.moc"
