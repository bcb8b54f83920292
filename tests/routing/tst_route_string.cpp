/*
 * Checks the text form of a route, eight bracketed numbers, without a window or an application
 * object. Parsing is lenient and gives eight numbers for whatever text it gets, while the fault
 * functions are strict and say in words what is wrong. The same text can therefore parse and still
 * be reported, such as a field of 1234, which is read as 123. Each _data slot fills the rows for
 * which Qt Test runs the slot of the same name once.
 */
#include "core/routing/route_string.h"

#include <QTest>

#include <array>

using namespace Qt::Literals::StringLiterals;

using Fields = std::array<int, 8>;
// Lets the array travel through a test column as a QVariant. The macro needs the alias, since the
// comma in std::array<int, 8> would split its argument in two.
Q_DECLARE_METATYPE(Fields)

namespace {
// Puts the fields in the order in which they stand in the text, so that a row can list its
// expected numbers from left to right.
Fields asArray(const RouteFields &f)
{
    return {f.outUnit,   f.outChannel, f.inUnit,        f.inChannel,
            f.mapEnable, f.boolInUnit, f.boolInChannel, f.boolMode};
}
} // namespace

class tst_RouteString : public QObject
{
    Q_OBJECT

private slots:
    void parses_data();
    void parses();
    void composes_data();
    void composes();
    void usesInput_data();
    void usesInput();
    void recordFaults_data();
    void recordFaults();
};

void tst_RouteString::parses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Fields>("fields");

    QTest::newRow("single input") << "[3][4][1][2][1][0][0][0]" << Fields{3, 4, 1, 2, 1, 0, 0, 0};
    QTest::newRow("boolean OR") << "[3][4][1][2][1][5][6][2]" << Fields{3, 4, 1, 2, 1, 5, 6, 2};
    QTest::newRow("empty") << "" << Fields{};
    // Text before the first "[" is skipped, a field left open runs to the end of the text, and
    // fields that are not there stay 0.
    QTest::newRow("text before, last ] missing") << "xy[7][8" << Fields{7, 8, 0, 0, 0, 0, 0, 0};
    // Only the first three characters of a field count, so 1234 becomes 123.
    QTest::newRow("cut to three characters") << "[1234][5]" << Fields{123, 5, 0, 0, 0, 0, 0, 0};
    QTest::newRow("leading zeros, blank, sign") << "[007][ 12][-5]" << Fields{7, 12, -5, 0, 0, 0, 0, 0};
    QTest::newRow("no number") << "[]" << Fields{};
    // A half goes to the even neighbour: 2.5 down to 2, 3.5 up to 4.
    QTest::newRow("halves to even") << "[2.5][3.5]" << Fields{2, 4, 0, 0, 0, 0, 0, 0};
    QTest::newRow("ninth [ ignored") << "[1][2][3][4][5][6][7][8][9][10]" << Fields{1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("long text before")
        << QString(20000, QLatin1Char('x')) + u"[5][6]"_s << Fields{5, 6, 0, 0, 0, 0, 0, 0};
    QTest::newRow("[ at the very end") << "[3][" << Fields{3, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("only [") << "[[[[[[[[[[" << Fields{};
    QTest::newRow("only ]") << "]]]]" << Fields{};
    // The first "[" is followed at once by another, so field 1 is empty and reads as 0, and the 5
    // lands in field 2.
    QTest::newRow("[ inside a field opens the next") << "[[5]" << Fields{0, 5, 0, 0, 0, 0, 0, 0};
    // A second sign ends the number, so "--3" is 0. "-99" just fits in three characters, while
    // "-100" is cut to "-10".
    QTest::newRow("signs") << "[+7][-0][--3][-99][-100]" << Fields{7, 0, 0, -99, -10, 0, 0, 0};
    // D marks an exponent as E does, so "2D1" is 20. An exponent without digits is dropped,
    // leaving 1.
    QTest::newRow("exponent") << "[1E2][2D1][1e]" << Fields{100, 20, 1, 0, 0, 0, 0, 0};
    // Numbers too large for 16 bits stop at 32767 instead of wrapping round. The last field is
    // both unclosed and without exponent digits, and gives -9.
    QTest::newRow("exponent beyond 16 bits") << "[9E9][9D9][-9E" << Fields{32767, 32767, -9, 0, 0, 0, 0, 0};
    // The prefix takes up two of the three characters: "&HF" is 15, but "&H7F" is cut to "&H7" and
    // gives 7.
    QTest::newRow("hex and octal") << "[&HF][&H7F][&O7][&h1]" << Fields{15, 7, 7, 1, 0, 0, 0, 0};
    // Blanks, tabs and line ends inside a field are dropped before the digits are joined, so "1 2"
    // is 12. They still count towards the three characters.
    QTest::newRow("blanks inside a field") << "[1 2][\t5][\n6]" << Fields{12, 5, 6, 0, 0, 0, 0, 0};
    QTest::newRow("text between fields") << "[3]abc[4] [1]" << Fields{3, 4, 1, 0, 0, 0, 0, 0};
    // The 1 of the echo stands outside brackets and so never becomes a field.
    QTest::newRow("device echo before the route")
        << "RawMap 1\r\n[3][4][1][2][1][0][0][0]\r\n." << Fields{3, 4, 1, 2, 1, 0, 0, 0};
    // Gives the same fields as empty text, so the parsed numbers alone cannot tell the end of the
    // table from no route.
    QTest::newRow("end of table") << "[0][0][0][0][0][0][0][0]" << Fields{};
}

void tst_RouteString::parses()
{
    QFETCH(QString, text);
    QFETCH(Fields, fields);
    QCOMPARE(asArray(ParseRouteString(text)), fields);
}

void tst_RouteString::composes_data()
{
    QTest::addColumn<QString>("composed");
    QTest::addColumn<QString>("expected");

    // The arguments are output unit and channel, then input unit and channel. Map enable 1 and the
    // three closing zeros are added by the function.
    QTest::newRow("single") << ComposeSingleRoute(3, 4, 1, 2) << "[3][4][1][2][1][0][0][0]";
    QTest::newRow("single, negative") << ComposeSingleRoute(-1, 4, 1, -2) << "[-1][4][1][-2][1][0][0][0]";
    QTest::newRow("AND") << ComposeBoolRoute(3, 4, 1, 2, 5, 6, 1) << "[3][4][1][2][1][5][6][1]";
    QTest::newRow("OR") << ComposeBoolRoute(3, 4, 1, 2, 5, 6, 2) << "[3][4][1][2][1][5][6][2]";
    // The mode is written as given, even where it names neither AND nor OR; the composer does not
    // check it.
    QTest::newRow("mode 0 kept") << ComposeBoolRoute(3, 4, 1, 2, 5, 6, 0) << "[3][4][1][2][1][5][6][0]";
    QTest::newRow("mode 3 kept") << ComposeBoolRoute(3, 4, 1, 2, 5, 6, 3) << "[3][4][1][2][1][5][6][3]";
    QTest::newRow("three digits") << ComposeBoolRoute(999, 999, 999, 999, 999, 999, 2)
                                  << "[999][999][999][999][1][999][999][2]";
}

void tst_RouteString::composes()
{
    QFETCH(QString, composed);
    QFETCH(QString, expected);
    // The composing was already done while the rows were being built, so only the two texts are
    // left to compare.
    QCOMPARE(composed, expected);
}

void tst_RouteString::usesInput_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("uses");

    QTest::newRow("first input") << "[3][4][1][2][1][0][0][0]" << 1 << 2 << true;
    QTest::newRow("another input") << "[3][4][1][2][1][0][0][0]" << 1 << 3 << false;
    // 3/4 stands in the route, but as its output, and only input fields count.
    QTest::newRow("the output's own address") << "[3][4][1][2][1][0][0][0]" << 3 << 4 << false;
    QTest::newRow("second input of AND") << "[3][4][1][2][1][5][6][1]" << 5 << 6 << true;
    QTest::newRow("second input of OR") << "[3][4][1][2][1][5][6][2]" << 5 << 6 << true;
    QTest::newRow("first input of AND") << "[3][4][1][2][1][5][6][1]" << 1 << 2 << true;
    // The second address counts only under mode 1 or 2. Here 5/6 is in the text, but mode 0 makes
    // the route a single one, as mode 3 does in the next row.
    QTest::newRow("second field of a single route") << "[3][4][1][2][1][5][6][0]" << 5 << 6 << false;
    QTest::newRow("second field of an unknown mode") << "[3][4][1][2][1][5][6][3]" << 5 << 6 << false;
    // Empty text parses to zeros, so its input is 0/0, the address of Unassigned.
    QTest::newRow("no route is Unassigned") << "" << 0 << 0 << true;
    // The unused second input is also 0/0, but mode 0 keeps it from matching.
    QTest::newRow("a route is not Unassigned") << "[3][4][1][2][1][0][0][0]" << 0 << 0 << false;
}

void tst_RouteString::usesInput()
{
    QFETCH(QString, route);
    QFETCH(int, unit);
    QFETCH(int, channel);
    QFETCH(bool, uses);
    // QFETCH needs the exact type of the column, int, so the narrowing is left to the call.
    QCOMPARE(RouteUsesInput(route, int16_t(unit), int16_t(channel)), uses);
}

// Every field kind, the field count and what stands around the fields. The string fault
// is the record fault less the two fields a load checks beyond the form.
void tst_RouteString::recordFaults_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fault");
    // True where the text is well formed and only a value is out of range: RouteRecordFault
    // reports such a row and RouteStringFault does not.
    QTest::addColumn<bool>("formOnly");

    QTest::newRow("composed") << "[3][4][1][2][1][5][6][2]"
                              << "" << false;
    // Blanks may pad a field or stand round the whole record, and leading zeros are accepted, as
    // long as no field is longer than three characters.
    QTest::newRow("device answer with blanks and zeros") << " [ 3][004][ 1 ] [02][1][0][-5][0]  "
                                                         << "" << false;
    QTest::newRow("signs, tabs") << "[+3][\t4][1][-99][0][0][0][1]"
                                 << "" << false;
    QTest::newRow("largest numbers") << "[999][999][999][999][1][999][999][0]"
                                     << "" << false;
    QTest::newRow("empty") << ""
                           << "it is empty" << false;
    QTest::newRow("plain text") << "Cam 1"
                                << "it does not begin with \"[\"" << false;
    QTest::newRow("letter in a field") << "[1][5][X][1][1][0][0][0]"
                                       << "field 3 (input unit) is \"X\", not a whole number" << false;
    QTest::newRow("letter after digits")
        << "[1][5][1][5][1][2][X][1]"
        << "field 7 (second input channel) is \"X\", not a whole number" << false;
    QTest::newRow("fraction") << "[1][2.5][1][1][1][0][0][0]"
                              << "field 2 (output channel) is \"2.5\", not a whole number" << false;
    // The parser would read 123 here, another channel than the one written, so the length is
    // reported instead.
    QTest::newRow("digits beyond the parser's three")
        << "[1][1234][1][1][1][0][0][0]"
        << "field 2 (output channel) is \"1234\", longer than the 3 characters read of a field (-99 to 999)"
        << false;
    // Blanks count too: "  12" has four characters, and the three that are read hold only the 1.
    QTest::newRow("blanks push digits out")
        << "[1][  12][1][1][1][0][0][0]"
        << "field 2 (output channel) is \"  12\", longer than the 3 characters read of a field (-99 to 999)"
        << false;
    QTest::newRow("below -99") << "[1][2][-100][1][1][0][0][0]"
                               << "field 3 (input unit) is \"-100\", longer than the 3 characters read of a "
                                  "field (-99 to 999)"
                               << false;
    QTest::newRow("empty field") << "[1][2][3][ ][1][0][0][0]"
                                 << "field 4 (input channel) is empty" << false;
    QTest::newRow("four fields") << "[1][5][1][1]"
                                 << "it holds 4 fields, not 8" << false;
    QTest::newRow("nine fields") << "[1][5][1][1][1][0][0][0][0]"
                                 << "it holds more than 8 fields" << false;
    QTest::newRow("unclosed last field") << "[1][5][1][1][1][0][0][0"
                                         << "field 8 (boolean mode) has no closing \"]\"" << false;
    // The "[" of the next field comes before any "]", so the fault is field 2 and not the field
    // count.
    QTest::newRow("unclosed field before another")
        << "[1][5[1][1][1][0][0][0]"
        << "field 2 (output channel) has no closing \"]\"" << false;
    QTest::newRow("text between fields") << "[1][5]x[1][1][1][0][0][0]"
                                         << "\"x\" stands after field 2" << false;
    // Stray text is reported ahead of the count, although four fields would be a fault as well.
    QTest::newRow("four fields and a name") << "[1][5][1][1] Cam 1"
                                            << "\"Cam 1\" stands after field 4" << false;
    // After the eighth field the wording changes, as no further field is expected there.
    QTest::newRow("text after the last bracket") << "[1][5][1][1][1][0][0][0] Cam 1"
                                                 << "\"Cam 1\" follows the last \"]\"" << false;
    // An output unit below 1 is a fault of the form too, so both functions report it.
    QTest::newRow("output unit 0") << "[0][1][1][1][1][0][0][0]"
                                   << "field 1 (output unit) is \"0\": no output has a unit below 1" << false;
    QTest::newRow("negative output unit")
        << "[-3][1][1][1][1][0][0][0]"
        << "field 1 (output unit) is \"-3\": no output has a unit below 1" << false;
    // From here on the form is right and only the record check objects: map enable has to be 0 or
    // 1, and the mode 0, 1 or 2.
    QTest::newRow("map enable 2") << "[1][5][1][1][2][0][0][0]"
                                  << "field 5 (map enable) is 2, not 0 or 1" << true;
    QTest::newRow("mode 9") << "[1][5][1][1][1][2][2][9]"
                            << "field 8 (boolean mode) is 9, not 0 (single), 1 (AND) or 2 (OR)" << true;
    QTest::newRow("mode -1") << "[1][5][1][1][1][2][2][-1]"
                             << "field 8 (boolean mode) is -1, not 0 (single), 1 (AND) or 2 (OR)" << true;
}

void tst_RouteString::recordFaults()
{
    QFETCH(QString, text);
    QFETCH(QString, fault);
    QFETCH(bool, formOnly);
    QCOMPARE(RouteRecordFault(text), fault);
    // Where both functions object, they must do so in the same words.
    QCOMPARE(RouteStringFault(text), formOnly ? QString() : fault);
}

QTEST_APPLESS_MAIN(tst_RouteString)
#include "tst_route_string.moc"
