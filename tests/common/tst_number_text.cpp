/*
 * Pins down how text is read as a number and how numbers are rounded and written. Qt Test runs
 * each slot once per row of the _data() slot named after it; roundToByte has no table and runs
 * once. LeadingNumber takes as much of the start of a text as makes a number, and 0 if nothing
 * does, while ReadsAsNumber accepts a text only if all of it is one number. A change to the
 * accepted syntax therefore needs rows in both tables.
 */
#include "core/common/number_text.h"

#include <QTest>

class tst_NumberText : public QObject
{
    Q_OBJECT

private slots:
    void leadingNumber_data();
    void leadingNumber();
    void readsAsNumber_data();
    void readsAsNumber();
    void roundToInt16_data();
    void roundToInt16();
    void roundToByte();
    void numberText_data();
    void numberText();
};

void tst_NumberText::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("plain") << "42" << 42.0;
    QTest::newRow("stops at other character") << "12ab3" << 12.0;
    QTest::newRow("blanks inside are ignored") << " 1 2 3 " << 123.0;
    QTest::newRow("tab and line feed ignored") << "\t4\n5" << 45.0;
    // Unlike TAB and line feed, a carriage return is not skipped: reading ends at it, so the 5 is
    // lost.
    QTest::newRow("carriage return stops") << "4\r5" << 4.0;
    QTest::newRow("negative") << "-5" << -5.0;
    QTest::newRow("plus sign") << "+7" << 7.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("fraction") << "2.5" << 2.5;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("point alone") << "." << 0.0;
    QTest::newRow("exponent") << "1E3" << 1000.0;
    // D marks an exponent just as E does: 25 times 10 to the power of -1 is 2.5.
    QTest::newRow("exponent D, negative") << "25D-1" << 2.5;
    // An exponent letter with no digits after it is left out and the 3 before it still counts;
    // ReadsAsNumber refuses the same text.
    QTest::newRow("exponent without digits") << "3E" << 3.0;
    QTest::newRow("hexadecimal") << "&HFF" << 255.0;
    QTest::newRow("hexadecimal lower case") << "&h1a" << 26.0;
    QTest::newRow("octal") << "&O17" << 15.0;
    QTest::newRow("ampersand alone") << "&" << 0.0;
    QTest::newRow("ampersand other letter") << "&X1" << 0.0;
    QTest::newRow("letters") << "COM3" << 0.0;
    QTest::newRow("leading zeros") << "007" << 7.0;
    // The value is too large for a double and must come out as the largest finite one, not as
    // infinity.
    QTest::newRow("huge exponent held finite") << "1E999" << std::numeric_limits<double>::max();
    QTest::newRow("route field") << "12][3]" << 12.0;
    QTest::newRow("blank before the point") << "1 .5" << 1.5;
    QTest::newRow("blank before the exponent") << "2 E2" << 200.0;
    QTest::newRow("negative zero") << "-0" << 0.0;
    QTest::newRow("more digits than a double holds exactly")
        << "12345678901234567890" << 12345678901234567890.0;
    // U+0663 is a digit to Unicode, and QChar::isDigit() accepts it, so the reader has to test for
    // ASCII 0 to 9 itself.
    QTest::newRow("non-ASCII digit") << QString::fromUtf8("\u0663") << 0.0;
}

void tst_NumberText::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    // QCOMPARE allows doubles a relative difference of about 1 in 10^12, but an expected 0 must be
    // met exactly; -0.0 equals 0.0 here.
    QCOMPARE(LeadingNumber(text), value);
}

void tst_NumberText::readsAsNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::newRow("plain") << "12" << true;
    QTest::newRow("zero") << "0" << true;
    QTest::newRow("blanks around and inside") << " 1 2\t" << true;
    QTest::newRow("sign") << "-3" << true;
    QTest::newRow("fraction") << "3.5" << true;
    QTest::newRow("point first") << ".5" << true;
    // One digit on either side of the point is enough, so "4." and ".5" pass and "." does not.
    QTest::newRow("point last") << "4." << true;
    QTest::newRow("exponent") << "1E1" << true;
    QTest::newRow("exponent D with sign") << "25d-1" << true;
    QTest::newRow("hexadecimal") << "&H5" << true;
    QTest::newRow("octal") << "&o17" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "  " << false;
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("C hexadecimal") << "0x3" << false;
    QTest::newRow("trailing letters") << "12ab" << false;
    QTest::newRow("sign alone") << "+" << false;
    QTest::newRow("point alone") << "." << false;
    QTest::newRow("exponent without digits") << "3E" << false;
    QTest::newRow("ampersand without digits") << "&H" << false;
    QTest::newRow("octal digit 8") << "&O8" << false;
    QTest::newRow("carriage return inside") << "4\r5" << false;
    QTest::newRow("full-width digits") << QString::fromUtf8("\uFF11\uFF12") << false;
    QTest::newRow("Arabic-Indic digit") << QString::fromUtf8("\u0663") << false;
    // The valid start does not save the text: one full-width digit after it makes the whole fail.
    QTest::newRow("ASCII then full-width") << QString::fromUtf8("1\uFF12") << false;
}

void tst_NumberText::readsAsNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QCOMPARE(ReadsAsNumber(text), number);
}

void tst_NumberText::roundToInt16_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    // A half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; std::round would give 3
    // for the first.
    QTest::newRow("2.5 to even") << 2.5 << 2;
    QTest::newRow("3.5 to even") << 3.5 << 4;
    QTest::newRow("-2.5 to even") << -2.5 << -2;
    QTest::newRow("2.6") << 2.6 << 3;
    // Values outside the range stop at its ends. The limit must be applied before the conversion,
    // since C++ leaves converting an out-of-range double to an integer undefined.
    QTest::newRow("above range") << 1e9 << 32767;
    QTest::newRow("below range") << -1e9 << -32768;
    // NaN compares false with both limits, so a range check by comparisons alone lets it through;
    // 0 is expected.
    QTest::newRow("NaN") << std::nan("") << 0;
}

void tst_NumberText::roundToInt16()
{
    QFETCH(double, value);
    QFETCH(int, rounded);
    QCOMPARE(int(RoundToInt16(value)), rounded);
}

void tst_NumberText::roundToByte()
{
    // The same rounding to even, with limits of 0 and 255. The casts give QCOMPARE two operands of
    // one type.
    QCOMPARE(int(RoundToByte(2.5)), 2);
    QCOMPARE(int(RoundToByte(300)), 255);
    QCOMPARE(int(RoundToByte(-4)), 0);
}

void tst_NumberText::numberText_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    // A blank stands where a negative number has its minus sign, so 3 and -3 give texts of equal
    // length; zero gets the blank too.
    QTest::newRow("positive") << qint64(3) << " 3";
    QTest::newRow("zero") << qint64(0) << " 0";
    QTest::newRow("negative") << qint64(-3) << "-3";
}

void tst_NumberText::numberText()
{
    QFETCH(qint64, value);
    QFETCH(QString, text);
    QCOMPARE(NumberText(value), text);
}

QTEST_APPLESS_MAIN(tst_NumberText)
#include "tst_number_text.moc"
