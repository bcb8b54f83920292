/*
 * Checks the simulator's model and text handling in memory, with no device opened and no program
 * started. SimEngine takes command lines one at a time: answerLine changes the model and returns
 * the bare answer, and respond wraps such an answer in the echo and the closing ".". LineSplitter
 * comes before that step, turning bytes into lines, and PlanAnswer after it, deciding which bytes
 * of the framed answer go out. The data-driven tests build a new engine or splitter for each row,
 * so state builds up only through the row's own lines, and their order matters.
 */
#include "sim/answer_faults.h"
#include "sim/line_splitter.h"
#include "sim/sim_engine.h"

#include <QTest>

using Lines = QList<QByteArray>;
// Declares the struct to Qt's meta-type system, through which faults_data stores it in a column
// and faults fetches it again.
Q_DECLARE_METATYPE(AnswerFaults)

class tst_SimEngine : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void table_data();
    void table();
    void loadTable();
    void tableFieldValue_data();
    void tableFieldValue();
    void frame();
    void bitsChangeFromPollToPoll();
    void modelSets();
    void lineEndings_data();
    void lineEndings();
    void logEscaping_data();
    void logEscaping();
    void faults_data();
    void faults();
    void garbageHoldsNoAnswer();
};

// Each line in turn, with the answer line expected for it.
void tst_SimEngine::answers_data()
{
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<Lines>("expected");

    QTest::newRow("version") << Lines{"VER"} << Lines{"MAIN V207 VORN SIX"};
    QTest::newRow("keyword any case")
        << Lines{"ver", "vEr"} << Lines{"MAIN V207 VORN SIX", "MAIN V207 VORN SIX"};
    // No keyword at all is not an error: nothing or only blanks gets an answer with no text, while
    // an unknown word gets ERROR.
    QTest::newRow("empty line") << Lines{""} << Lines{""};
    QTest::newRow("blank line") << Lines{"   "} << Lines{""};
    // "VERSION" begins with "VER" and is still refused, so a keyword has to match as a whole word.
    QTest::newRow("unknown word") << Lines{"HELLO", "VERSION", "123", "-"}
                                  << Lines{"ERROR", "ERROR", "ERROR", "ERROR"};
    // The count must be exact: three or five numbers after Map fail just as a missing one after
    // BITS does.
    QTest::newRow("wrong argument count") << Lines{"Map 1 2 3", "Map 1 2 3 4 5", "VER 1", "GetMap 3", "BITS"}
                                          << Lines{"ERROR", "ERROR", "ERROR", "ERROR", "ERROR"};
    // Arguments are read more strictly than table fields: "1.5" is refused here, while
    // TableFieldValue reads "1.6" as 1.
    QTest::newRow("arguments not numbers") << Lines{"Map 1 2 x 4", "RawMap 1.5", "GetMap 3 4a", "RawMap --1"}
                                           << Lines{"ERROR", "ERROR", "ERROR", "ERROR"};
    // An argument out of range is refused, not clamped to the limit as TableFieldValue does with
    // the same digits.
    QTest::newRow("number too large") << Lines{"RawMap 99999999999"} << Lines{"ERROR"};
    // An entry starts with the output pair 3 4 and the input pair 1 2. RawMap counts entries from
    // 1, so RawMap 1 finds the same entry as GetMap with the output pair.
    QTest::newRow("map then read back")
        << Lines{"Map 3 4 1 2", "GetMap 3  4", "RawMap 1"}
        << Lines{"OK", "[3][4][1][2][1][0][0][0]", "[3][4][1][2][1][0][0][0]"};
    // The minus sign ends the keyword, so "Map-1" reads as Map with a first argument of -1 and
    // needs no blank between them.
    QTest::newRow("negative number right after the word")
        << Lines{"Map-1 4 1 2", "GetMap-1  4"} << Lines{"OK", "[-1][4][1][2][1][0][0][0]"};
    QTest::newRow("two blanks between numbers")
        << Lines{"Map 3  4 1  2", "RawMap  1"} << Lines{"OK", "[3][4][1][2][1][0][0][0]"};
    QTest::newRow("explicit plus sign")
        << Lines{"Map +3 4 1 2", "RawMap 1"} << Lines{"OK", "[3][4][1][2][1][0][0][0]"};
    // GetMap repeats the pair it was asked for and fills the rest with zeros, so an unknown output
    // differs from the all-zero answer of RawMap outside the table.
    QTest::newRow("unknown output") << Lines{"GetMap 8  9", "GetMap-2  0"}
                                    << Lines{"[8][9][0][0][0][0][0][0]", "[-2][0][0][0][0][0][0][0]"};
    QTest::newRow("raw map past the end and below 1")
        << Lines{"Map 3 4 1 2", "RawMap 2", "RawMap 0", "RawMap-1"}
        << Lines{"OK", "[0][0][0][0][0][0][0][0]", "[0][0][0][0][0][0][0][0]", "[0][0][0][0][0][0][0][0]"};
    // The last number counts earlier requests for that unit: unit 3 answers 0, then 1, and unit 4
    // starts at 0 again.
    QTest::newRow("status text counts")
        << Lines{"GSTAT 3", "GSTAT 3", "gstat 4"} << Lines{"UNIT 3 OK 0", "UNIT 3 OK 1", "UNIT 4 OK 0"};
    // Only the answers are compared here; modelSets looks at the sets that several of these
    // commands change.
    QTest::newRow("unit and test commands") << Lines{"mapdisab 3  5", "Set 3  5", "Res 3  5", "MapEnab 3  5",
                                                     "Uenable  3",    "Refresh",  "Init",     "Comp"}
                                            << Lines{"OK", "OK", "OK", "OK", "OK", "OK", "OK", "OK"};
}

void tst_SimEngine::answers()
{
    QFETCH(Lines, lines);
    QFETCH(Lines, expected);
    SimEngine engine;
    // The expected answers are picked by position, so both lists of a row need the same length.
    // One engine takes the whole row, which lets a Map show up in a later RawMap.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QCOMPARE(engine.answerLine(lines[i]), expected[i]);
    }
}

// The table after the lines, in entry order.
void tst_SimEngine::table_data()
{
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<Lines>("entries");

    // Entries are not sorted: 5 1 stays ahead of 3 4 because it came first.
    QTest::newRow("new outputs append in arrival order")
        << Lines{"Map 5 1 1 1", "Map 3 4 1 2"}
        << Lines{"[5][1][1][1][1][0][0][0]", "[3][4][1][2][1][0][0][0]"};
    // A known output keeps its position, so the entry numbers RawMap uses do not shift.
    QTest::newRow("map again replaces in place")
        << Lines{"Map 5 1 1 1", "Map 3 4 1 2", "Map 5 1 7 8"}
        << Lines{"[5][1][7][8][1][0][0][0]", "[3][4][1][2][1][0][0][0]"};
    // AND puts its pair into fields six and seven and 1 into the last field; the pair 1 2 set by
    // Map stays. OR does the same with 2 in the last field.
    QTest::newRow("and keeps the first input")
        << Lines{"Map 3 4 1 2", "AND 3 4 5 6"} << Lines{"[3][4][1][2][1][5][6][1]"};
    QTest::newRow("or keeps the first input")
        << Lines{"Map 3 4 1 2", "or 3 4 5 6"} << Lines{"[3][4][1][2][1][5][6][2]"};
    // With no earlier Map there is no first input to keep, so that pair is 0 0.
    QTest::newRow("boolean on a new output") << Lines{"AND 3 4 5 6"} << Lines{"[3][4][0][0][1][5][6][1]"};
    // Map also resets the last three fields, otherwise the entry would still carry 5 6 and the 2
    // of OR.
    QTest::newRow("map after boolean is single again")
        << Lines{"OR 3 4 5 6", "Map 3 4 1 2"} << Lines{"[3][4][1][2][1][0][0][0]"};
    // Clearing overwrites the entry with zeros and does not remove it, so 3 4 is still the second
    // entry.
    QTest::newRow("clear leaves a gap in place")
        << Lines{"Map 5 1 1 1", "Map 3 4 1 2", "ClrMap 5  1"}
        << Lines{"[0][0][0][0][0][0][0][0]", "[3][4][1][2][1][0][0][0]"};
    QTest::newRow("clear of an unknown output changes nothing")
        << Lines{"Map 3 4 1 2", "ClrMap 9  9"} << Lines{"[3][4][1][2][1][0][0][0]"};
    // The gap is not used again: the same output goes to the end and the table grows to two
    // entries.
    QTest::newRow("map after clear appends") << Lines{"Map 5 1 1 1", "ClrMap 5  1", "Map 5 1 2 2"}
                                             << Lines{"[0][0][0][0][0][0][0][0]", "[5][1][2][2][1][0][0][0]"};
    // Clearing the first and third of three entries leaves two gaps; Comp drops both and keeps the
    // one between them.
    QTest::newRow("comp removes the gaps")
        << Lines{"Map 5 1 1 1", "Map 3 4 1 2", "Map 6 6 1 1", "ClrMap 5  1", "ClrMap 6  6", "Comp"}
        << Lines{"[3][4][1][2][1][0][0][0]"};
    // Init leaves no entries, not even gaps.
    QTest::newRow("init empties") << Lines{"Map 5 1 1 1", "Set 5  1", "Init"} << Lines{};
    // A refused line has no partial effect: "Map 3 4 x 2" fails at its third argument and the
    // entry for 3 4 stays whole.
    QTest::newRow("unknown words change nothing")
        << Lines{"Map 3 4 1 2", "Map 3 4 x 2", "Blah 3 4 9 9"} << Lines{"[3][4][1][2][1][0][0][0]"};
}

void tst_SimEngine::table()
{
    QFETCH(Lines, lines);
    QFETCH(Lines, entries);
    SimEngine engine;
    for (const QByteArray &line : lines) {
        // The answers are dropped, as some rows send lines that get ERROR; what counts is the
        // table left at the end.
        engine.answerLine(line);
    }
    QCOMPARE(engine.entries(), entries);
}

void tst_SimEngine::loadTable()
{
    SimEngine engine;
    // The text mixes CR LF and LF endings, an empty line and a line of two blanks. Both blank
    // lines are skipped, but the all-zero entry is kept as a gap.
    engine.loadTable(
        "[3][4][1][2][1][0][0][0]\r\n\r\n[007][ 12][1][1][1][0][0][0]\n  \n[0][0][0][0][0][0][0][0]\r\n");
    QCOMPARE(engine.entries(),
             (Lines{"[3][4][1][2][1][0][0][0]", "[007][ 12][1][1][1][0][0][0]", "[0][0][0][0][0][0][0][0]"}));
    // A file's text comes back as it stood; its fields still find the output.
    QCOMPARE(engine.answerLine("GetMap 7  12"), QByteArray("[007][ 12][1][1][1][0][0][0]"));
    // The gap from the file counts as an entry, so it is number 3.
    QCOMPARE(engine.answerLine("RawMap 3"), QByteArray("[0][0][0][0][0][0][0][0]"));
    // AND finds [007][ 12] by its values 7 and 12 and rewrites the entry with plain numbers,
    // keeping its first input 1 1. Comp then drops the zero entry, leaving two.
    engine.answerLine("AND 7 12 2 2");
    engine.answerLine("Comp");
    QCOMPARE(engine.entries(), (Lines{"[3][4][1][2][1][0][0][0]", "[7][12][1][1][1][2][2][1]"}));
}

void tst_SimEngine::tableFieldValue_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");

    QTest::newRow("plain") << QByteArray("12") << 12;
    QTest::newRow("leading zeros") << QByteArray("007") << 7;
    QTest::newRow("blanks before") << QByteArray(" \t 4") << 4;
    QTest::newRow("signs") << QByteArray("-3") << -3;
    QTest::newRow("plus sign") << QByteArray("+5") << 5;
    // The number ends at the first byte that does not belong to it and the rest is ignored; with
    // no digit before that point the value is 0.
    QTest::newRow("stops at the first other byte") << QByteArray("7x9") << 7;
    QTest::newRow("decimal point ends the number") << QByteArray("1.6") << 1;
    QTest::newRow("blank inside ends the number") << QByteArray("1 2") << 1;
    QTest::newRow("no digits") << QByteArray("x7") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("sign alone") << QByteArray("-") << 0;
    QTest::newRow("largest") << QByteArray("32767") << 32767;
    // Values outside the signed 16-bit range stop at its ends, 32767 and -32768, and do not wrap
    // round.
    QTest::newRow("above 16 bits") << QByteArray("99999999999") << 32767;
    QTest::newRow("below 16 bits") << QByteArray("-99999999999") << -32768;
}

void tst_SimEngine::tableFieldValue()
{
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    QCOMPARE(TableFieldValue(text), value);
}

void tst_SimEngine::frame()
{
    SimEngine engine;
    // A frame is the line as it was sent, CR LF, the answer, CR LF and a "." with no line ending
    // after it.
    QCOMPARE(engine.respond("VER"), QByteArray("VER\r\nMAIN V207 VORN SIX\r\n."));
    // With echo and answer both without text, just the two line endings and the "." remain.
    QCOMPARE(engine.respond(""), QByteArray("\r\n\r\n."));
    // The constructor argument replaces the version text. The echo keeps the lower case of the
    // request, so it is not taken from the matched keyword.
    SimEngine other("MAIN X1");
    QCOMPARE(other.respond("ver"), QByteArray("ver\r\nMAIN X1\r\n."));
}

void tst_SimEngine::bitsChangeFromPollToPoll()
{
    SimEngine engine;
    const QByteArray first = engine.answerLine("BITS 3");
    const QByteArray second = engine.answerLine("BITS 3");
    const QByteArray otherUnit = engine.answerLine("BITS 4");
    for (const QByteArray &bits : {first, second, otherUnit}) {
        // Four groups of eight digits and the three blanks between them make 35 characters.
        QCOMPARE(bits.size(), 35);
        const Lines groups = bits.split(' ');
        QCOMPARE(groups.size(), 4);
        for (const QByteArray &group : groups) {
            QCOMPARE(group.size(), 8);
            for (char c : group) {
                QVERIFY(c == '0' || c == '1');
            }
        }
    }
    // Two polls of one unit must differ, and so must the first polls of two units; the second poll
    // of unit 3 is not compared with unit 4.
    QVERIFY(first != second);
    QVERIFY(first != otherUnit);
}

void tst_SimEngine::modelSets()
{
    SimEngine engine;
    // Several lines undo earlier ones: Res takes 1 2 out again and MapEnab does so for 2 2.
    // Uenable 2 comes twice and ahead of Uenable 1, yet the dump lists each unit once and in
    // rising order.
    for (const char *line :
         {"Map 3 4 1 2", "ClrMap 3  4", "Set 3  5", "Set 1  2", "Res 1  2", "mapdisab 3  5", "mapdisab 2  2",
          "MapEnab 2  2", "Uenable  2", "Uenable  1", "Uenable  2"}) {
        engine.answerLine(line);
    }
    // The byte totals are passed in by the caller and printed as given, after the model's own
    // lines. A cleared entry still gets its line.
    QCOMPARE(engine.dumpText(12, 34), QByteArray("entry [0][0][0][0][0][0][0][0]\n"
                                                 "lit 3 5\n"
                                                 "disabled 3 5\n"
                                                 "enabled 1\n"
                                                 "enabled 2\n"
                                                 "bytes_in 12\n"
                                                 "bytes_out 34\n"));
    // Init empties the lit, disabled and enabled sets along with the table; the two byte lines are
    // printed even when zero.
    engine.answerLine("Init");
    QCOMPARE(engine.dumpText(0, 0), QByteArray("bytes_in 0\nbytes_out 0\n"));
}

// The received bytes, and the lines with terminators they make; "|" stands for finishCr().
void tst_SimEngine::lineEndings_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<Lines>("lines");

    QTest::newRow("CR LF") << QByteArray("VER\r\n") << Lines{"VER\r\n"};
    QTest::newRow("LF") << QByteArray("VER\nVER\n") << Lines{"VER\n", "VER\n"};
    // A CR is known to stand alone only when the next byte is not LF: "V" releases the waiting
    // "\r" and also starts the next line.
    QTest::newRow("lone CR before a line") << QByteArray("\rVER\r\n") << Lines{"\r", "VER\r\n"};
    // The second CR ends the wait of the first, giving "A\r", and then pairs with the LF as an
    // empty line.
    QTest::newRow("CR then CR LF") << QByteArray("A\r\r\n") << Lines{"A\r", "\r\n"};
    QTest::newRow("LF CR is two endings") << QByteArray("A\n\rB\r\n") << Lines{"A\n", "\r", "B\r\n"};
    // An LF may still follow, so nothing is given out until another byte or finishCr() settles it.
    QTest::newRow("trailing CR waits") << QByteArray("VER\r") << Lines{};
    QTest::newRow("trailing CR finished alone") << QByteArray("VER\r|") << Lines{"VER\r"};
    // With no CR waiting, finishCr() returns nothing and keeps the text so far, so "VE" and "R"
    // still join into one line.
    QTest::newRow("finish without CR does nothing") << QByteArray("VE|R\n") << Lines{"VER\n"};
    QTest::newRow("empty lines") << QByteArray("\r\n\n\r\n") << Lines{"\r\n", "\n", "\r\n"};
    QTest::newRow("unfinished line") << QByteArray("Map 3") << Lines{};
}

void tst_SimEngine::lineEndings()
{
    QFETCH(QByteArray, input);
    QFETCH(Lines, lines);
    LineSplitter splitter;
    Lines got;
    for (char byte : input) {
        // A byte completes at most one line, so one optional result per step is enough. "|" itself
        // never reaches push().
        const auto line = byte == '|' ? splitter.finishCr() : splitter.push(byte);
        if (line) {
            // The terminator is added back so that a lone CR, an LF and a CR LF can be told apart
            // in the comparison.
            got.append(line->text + line->terminator);
        }
    }
    QCOMPARE(got, lines);
}

void tst_SimEngine::logEscaping_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("escaped");

    QTest::newRow("command") << QByteArray("Map 3 4 1 2\r\n") << QByteArray("Map 3 4 1 2\\r\\n");
    QTest::newRow("lone CR") << QByteArray("\r") << QByteArray("\\r");
    // The backslash is doubled, so a typed backslash followed by "r" cannot be mistaken for a
    // logged CR.
    QTest::newRow("tab and backslash") << QByteArray("a\tb\\c") << QByteArray("a\\tb\\\\c");
    // The length 6 is given because the text starts with a zero byte, where a C string would end.
    // The "~" and the blank are printable and stay as they are.
    QTest::newRow("control and high bytes")
        << QByteArray("\x00\x1b\x7f\xff~ ", 6) << QByteArray("\\x00\\x1b\\x7f\\xff~ ");
}

void tst_SimEngine::logEscaping()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, escaped);
    QCOMPARE(EscapeLineBytes(bytes), escaped);
}

void tst_SimEngine::faults_data()
{
    QTest::addColumn<AnswerFaults>("faults");
    QTest::addColumn<qint64>("faultLine");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("hangUp");

    const AnswerFaults none;
    AnswerFaults silent;
    silent.silent = true;
    AnswerFaults silentAfter2;
    silentAfter2.silentAfter = 2;
    AnswerFaults partial;
    partial.partial = true;
    AnswerFaults dotInside;
    dotInside.dotInside = true;
    AnswerFaults hangup3;
    hangup3.hangupAfter = 3;

    QTest::newRow("no fault") << none << qint64(1) << QByteArray("VER\r\nMAIN V1\r\n.") << false;
    // Line number 0 stands for a line the faults do not touch: the full answer goes out although
    // silent is set.
    QTest::newRow("faults not applying") << silent << qint64(0) << QByteArray("VER\r\nMAIN V1\r\n.") << false;
    QTest::newRow("silent") << silent << qint64(1) << QByteArray() << false;
    QTest::newRow("silent after 2, line 2")
        << silentAfter2 << qint64(2) << QByteArray("VER\r\nMAIN V1\r\n.") << false;
    QTest::newRow("silent after 2, line 3") << silentAfter2 << qint64(3) << QByteArray() << false;
    QTest::newRow("partial") << partial << qint64(1) << QByteArray("VER\r\nMAIN V1\r\n") << false;
    // The added text holds a "." of its own, so a reader that stops at the first one cuts this
    // answer short.
    QTest::newRow("dot inside") << dotInside << qint64(1) << QByteArray("VER\r\nMAIN V1 3.1 more\r\n.")
                                << false;
    // The full frame is 15 bytes; half of it, rounded down, is the 7 bytes "VER\r\nMA".
    QTest::newRow("hang-up line sends half") << hangup3 << qint64(3) << QByteArray("VER\r\nMA") << true;
    // Being silent removes the half answer but not the hang-up itself.
    AnswerFaults silentHangup = hangup3;
    silentHangup.silent = true;
    QTest::newRow("silent hang-up line sends nothing") << silentHangup << qint64(3) << QByteArray() << true;
    QTest::newRow("line before the hang-up")
        << hangup3 << qint64(2) << QByteArray("VER\r\nMAIN V1\r\n.") << false;
}

void tst_SimEngine::faults()
{
    QFETCH(AnswerFaults, faults);
    QFETCH(qint64, faultLine);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, hangUp);
    const AnswerPlan plan = PlanAnswer(faults, "VER", "MAIN V1", faultLine);
    QCOMPARE(plan.bytes, bytes);
    QCOMPARE(plan.hangUpAfter, hangUp);
}

void tst_SimEngine::garbageHoldsNoAnswer()
{
    AnswerFaults faults;
    faults.garbage = true;
    faults.delayMs = 40;
    faults.trickleMs = 5;
    const AnswerPlan garbled = PlanAnswer(faults, "VER", "MAIN V1", 1);
    QVERIFY(garbled.bytes.endsWith("VER\r\nMAIN V1\r\n."));
    // sizeof counts the literal's closing zero byte, hence the -1; cutting off the 15 bytes of the
    // frame leaves just the garbage before it.
    const QByteArray prefix = garbled.bytes.chopped(qsizetype(sizeof "VER\r\nMAIN V1\r\n.") - 1);
    QVERIFY(prefix.startsWith(QByteArray("\x00\xff\x11\x13", 4)));
    QCOMPARE(garbled.delayMs, 40);
    QCOMPARE(garbled.byteIntervalMs, 5);

    // Garbage is still switched on here, yet the result is exactly 5000 bytes: a flood takes the
    // place of both the prefix and the frame.
    faults.flood = 5000;
    const QByteArray flood = PlanAnswer(faults, "VER", "MAIN V1", 1).bytes;
    QCOMPARE(flood.size(), 5000);
    // Without a "." or a line ending, neither kind of noise can be taken for the end of an answer.
    for (const QByteArray &bytes : {prefix, flood}) {
        QVERIFY(!bytes.contains('.'));
        QVERIFY(!bytes.contains('\r'));
        QVERIFY(!bytes.contains('\n'));
    }

    // The filter compares the start of the line and ignores case. "Raw" is shorter than the prefix
    // and does not match; with no prefix set, any line passes.
    faults.only = "rawmap";
    QVERIFY(faults.appliesTo("RawMap 3"));
    QVERIFY(faults.appliesTo("RAWMAP"));
    QVERIFY(!faults.appliesTo("Raw"));
    QVERIFY(!faults.appliesTo("VER"));
    QVERIFY(AnswerFaults{}.appliesTo("anything"));
}

// No application object is created, as none of these tests needs an event loop.
QTEST_APPLESS_MAIN(tst_SimEngine)
#include "tst_sim_engine.moc"
