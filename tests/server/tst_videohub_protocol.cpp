/*
 * Checks the parts of the Videohub text protocol without a socket or a running server. BlockFramer
 * turns bytes into blocks, ParseClientBlock gives a block its kind, and CheckTake and CheckLocks
 * judge the lines of a request against a LockTable. The writers go the other way, from values to
 * the bytes of a block that ends in an empty line. Ports on the wire count from 0 while a
 * RouteTake names its output by the row from 1, so output port 0 appears below as row 1. A test
 * that needs a framer or a lock table builds its own.
 */
#include "server/videohub/videohub_access.h"
#include "server/videohub/videohub_blocks.h"
#include "server/videohub/videohub_framing.h"
#include "server/videohub/videohub_locks.h"
#include "server/videohub/videohub_ports.h"
#include "server/videohub/videohub_text.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using Blocks = QList<QStringList>;

Q_DECLARE_METATYPE(ClientBlock::Kind)
Q_DECLARE_METATYPE(ShownRoute)
Q_DECLARE_METATYPE(RouteTake)
Q_DECLARE_METATYPE(LockRequest)

class tst_VideohubProtocol : public QObject
{
    Q_OBJECT

private slots:
    // QTest finds the rows of a test by the _data suffix and runs the test once for each row, so
    // the two names must change together.
    void framing_data();
    void framing();
    void blockBound_data();
    void blockBound();
    void parse_data();
    void parse();
    void writers_data();
    void writers();
    void prelude();
    void uniqueIdAndLoggedText();
    void inputPorts_data();
    void inputPorts();
    void checkTake_data();
    void checkTake();
    void locks();
    void checkLocks_data();
    void checkLocks();
    void listenAddress_data();
    void listenAddress();
    void allowList_data();
    void allowList();
};

// The reads of a row go to one framer in turn. The expected blocks hold the lines without their
// line ends and without the empty line that closes the block.
void tst_VideohubProtocol::framing_data()
{
    QTest::addColumn<QByteArrayList>("reads");
    QTest::addColumn<Blocks>("blocks");

    const QStringList ping{QStringLiteral("PING:")};
    const QStringList take{QStringLiteral("VIDEO OUTPUT ROUTING:"), QStringLiteral("7 2")};
    QTest::newRow("LF") << QByteArrayList{"VIDEO OUTPUT ROUTING:\n7 2\n\n"} << Blocks{take};
    QTest::newRow("CR LF") << QByteArrayList{"VIDEO OUTPUT ROUTING:\r\n7 2\r\n\r\n"} << Blocks{take};
    QTest::newRow("two blocks in one read")
        << QByteArrayList{"PING:\n\nVIDEO OUTPUT ROUTING:\n7 2\n\n"} << Blocks{ping, take};
    // The cuts fall inside the header and inside the routing line, so the framer has to keep an
    // unfinished line from one read to the next.
    QTest::newRow("one block over three reads")
        << QByteArrayList{"VIDEO OUT", "PUT ROUTING:\r\n7", " 2\r\n\r\n"} << Blocks{take};
    // The first read ends between the CR and the LF of the closing line. The lone LF of the second
    // read must complete that line and give one block, not a line holding a CR.
    QTest::newRow("CR and LF of the empty line in two reads")
        << QByteArrayList{"PING:\r\n\r", "\n"} << Blocks{ping};
    // An empty line with no block begun gives nothing. Of the four LF after the first PING, one
    // ends the line, one ends the block and two are skipped.
    QTest::newRow("empty lines between blocks")
        << QByteArrayList{"\n\r\nPING:\n\n\n\nPING:\n\n"} << Blocks{ping, ping};
    // Just the one CR directly before the LF belongs to the line end. With two of them the first
    // stays as text, giving "7 2\r".
    QTest::newRow("a stray CR stays in the line")
        << QByteArrayList{"VIDEO OUTPUT ROUTING:\r\n7 2\r\r\n\r\n"}
        << Blocks{{QStringLiteral("VIDEO OUTPUT ROUTING:"), QStringLiteral("7 2\r")}};
    QTest::newRow("unfinished block waits") << QByteArrayList{"PING:\n", "VIDEO"} << Blocks{};
    // The bytes C3 A9 are one character in UTF-8, so the decoded label is a byte shorter in
    // characters than on the wire.
    QTest::newRow("UTF-8") << QByteArrayList{"INPUT LABELS:\n1 Cam\xC3\xA9ra\n\n"}
                           << Blocks{{QStringLiteral("INPUT LABELS:"), QString::fromUtf8("1 Cam\u00E9ra")}};
    // A line with one blank in it is not empty. It is kept as a line of the block, and the block
    // ends at the LF after it.
    QTest::newRow("blank lines are lines")
        << QByteArrayList{"PING:\n \n\n"} << Blocks{{QStringLiteral("PING:"), u" "_s}};
}

void tst_VideohubProtocol::framing()
{
    QFETCH(QByteArrayList, reads);
    BlockFramer framer;
    Blocks blocks;
    for (const QByteArray &read : reads) {
        const FramedBlocks framed = framer.feed(read);
        QVERIFY(!framed.oversized);
        blocks += framed.blocks;
    }
    QTEST(blocks, "blocks");
}

// The LF of the closing empty line does not count towards the bound: the first row sends 16 bytes
// and still fits 15.
void tst_VideohubProtocol::blockBound_data()
{
    QTest::addColumn<qsizetype>("bound");
    QTest::addColumn<QByteArrayList>("reads");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<bool>("oversized");

    // "PING:\n" and "12345678\n" are 15 bytes.
    QTest::newRow("at the bound") << qsizetype(15) << QByteArrayList{"PING:\n12345678\n\n"} << 1 << false;
    // The lines take 6 + 9 = 15 bytes and the CR of the closing line is the sixteenth, which the
    // bound of 16 still allows.
    QTest::newRow("at the bound, CR LF counted")
        << qsizetype(16) << QByteArrayList{"PING:\n1234567\r\n\r\n"} << 1 << false;
    QTest::newRow("one byte over") << qsizetype(15) << QByteArrayList{"PING:\n123456789\n\n"} << 0 << true;
    // 6 + 9 = 15 bytes are there and the line has not ended. Its LF would be the sixteenth, so the
    // overflow is reported without waiting for it.
    QTest::newRow("an unended line over it")
        << qsizetype(15) << QByteArrayList{"PING:\n1234", "56789"} << 0 << true;
    // The two whole blocks ahead of the long one come back together with the oversized flag, so a
    // caller can still answer them.
    QTest::newRow("blocks before it are framed")
        << qsizetype(15) << QByteArrayList{"PING:\n\nPING:\n\nPING:\n123456789"} << 2 << true;
    // 700 bytes in one read pass a bound of 15 because the count starts anew with each block.
    QTest::newRow("many small blocks are no big one")
        << qsizetype(15) << QByteArrayList{QByteArray("PING:\n\n").repeated(100)} << 100 << false;
    QTest::newRow("empty lines do not add up")
        << qsizetype(15) << QByteArrayList{QByteArray("\r\n").repeated(100)} << 0 << false;
    // 6 bytes of header, MaxBlockBytes - 7 of text and 1 LF make exactly MaxBlockBytes.
    const QByteArray line = QByteArray("PING:\n") + QByteArray(MaxBlockBytes - 7, 'x') + '\n';
    QTest::newRow("64 KiB") << MaxBlockBytes << QByteArrayList{line + '\n'} << 1 << false;
    // One more 'x' after the 6 header bytes makes the lines MaxBlockBytes + 1 long. The closing
    // empty line is left out, as the block is too long without it.
    QTest::newRow("64 KiB and one") << MaxBlockBytes << QByteArrayList{line.left(6) + 'x' + line.mid(6)} << 0
                                    << true;
}

void tst_VideohubProtocol::blockBound()
{
    QFETCH(qsizetype, bound);
    QFETCH(QByteArrayList, reads);
    BlockFramer framer(bound);
    FramedBlocks framed;
    for (const QByteArray &read : reads) {
        const FramedBlocks more = framer.feed(read);
        framed.blocks += more.blocks;
        // Blocks add up over the reads, but the flag is that of the last read.
        framed.oversized = more.oversized;
    }
    QTEST(int(framed.blocks.size()), "blocks");
    QTEST(framed.oversized, "oversized");
    if (framed.oversized) {
        // Once over the bound the framer stays so. The empty line and the PING would otherwise
        // look like a fresh start in the middle of a block that was given up.
        QVERIFY(framer.feed("\n\nPING:\n\n").oversized);
    }
}

void tst_VideohubProtocol::parse_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<ClientBlock::Kind>("kind");
    QTest::addColumn<QStringList>("rest");

    using Kind = ClientBlock::Kind;
    QTest::newRow("PING") << QStringList{u"PING:"_s} << Kind::Ping << QStringList{};
    QTest::newRow("take") << QStringList{u"VIDEO OUTPUT ROUTING:"_s, u"7 2"_s, u"0 1"_s} << Kind::Routing
                          << QStringList{u"7 2"_s, u"0 1"_s};
    // A header without lines asks for the current state. It gets the same kind as a change, and
    // the empty rest is what tells the two apart.
    QTest::newRow("routing request") << QStringList{u"VIDEO OUTPUT ROUTING:"_s} << Kind::Routing
                                     << QStringList{};
    QTest::newRow("locks") << QStringList{u"VIDEO OUTPUT LOCKS:"_s, u"7 O"_s} << Kind::Locks
                           << QStringList{u"7 O"_s};
    QTest::newRow("input labels") << QStringList{u"INPUT LABELS:"_s, u"1 X"_s} << Kind::InputLabels
                                  << QStringList{u"1 X"_s};
    QTest::newRow("output labels") << QStringList{u"OUTPUT LABELS:"_s} << Kind::OutputLabels << QStringList{};
    QTest::newRow("device") << QStringList{u"VIDEOHUB DEVICE:"_s} << Kind::Device << QStringList{};
    QTest::newRow("preamble") << QStringList{u"PROTOCOL PREAMBLE:"_s} << Kind::Preamble << QStringList{};
    QTest::newRow("configuration") << QStringList{u"CONFIGURATION:"_s, u"Take Mode: true"_s}
                                   << Kind::Configuration << QStringList{u"Take Mode: true"_s};
    QTest::newRow("a block this server has none of")
        << QStringList{u"VIDEO MONITORING OUTPUT ROUTING:"_s, u"0 1"_s} << Kind::Unknown
        << QStringList{u"0 1"_s};
    // The first line is taken as the header whatever it holds, so "7 2" does not appear in the
    // rest.
    QTest::newRow("no header") << QStringList{u"7 2"_s} << Kind::Unknown << QStringList{};
    // Headers match exactly: neither another case nor a trailing blank is forgiven.
    QTest::newRow("header in lower case") << QStringList{u"ping:"_s} << Kind::Unknown << QStringList{};
    QTest::newRow("header with a trailing blank")
        << QStringList{u"PING: "_s} << Kind::Unknown << QStringList{};
}

// The header comes back as it was sent, also for an unknown kind. lines.first() needs at least one
// line, which each row here has.
void tst_VideohubProtocol::parse()
{
    QFETCH(QStringList, lines);
    const ClientBlock block = ParseClientBlock(lines);
    QTEST(block.kind, "kind");
    QCOMPARE(block.header, lines.first());
    QTEST(block.lines, "rest");
}

// The writers run while the rows are built, so the column holds finished bytes and the test itself
// has only to compare.
void tst_VideohubProtocol::writers_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("ACK") << AckText() << QByteArray("ACK\n\n");
    QTest::newRow("NAK") << NakText() << QByteArray("NAK\n\n");
    // The TAB in the name becomes a blank, and a device that is not present still reports its full
    // set of fields and counts.
    QTest::newRow("device not present")
        << DeviceBlock({false, u"Studio\tA"_s, u"0123456789AB"_s, 7, 3})
        << QByteArray("VIDEOHUB DEVICE:\nDevice present: false\nModel name: Vorn Six Tally Router\n"
                      "Friendly name: Studio A\nUnique ID: 0123456789AB\nVideo inputs: 7\n"
                      "Video processing units: 0\nVideo outputs: 3\nVideo monitoring outputs: 0\n"
                      "Serial ports: 0\n\n");
    // A label must not end its own line, so the LF becomes a blank. U+2028 and ESC become one
    // blank each, hence two after the accented letter. An empty label keeps its port number and
    // the blank behind it.
    QTest::newRow("labels, control characters as blanks")
        << LabelsBlock(OutputLabelsHeader,
                       {u"PGM"_s, u"Line\nbreak"_s, QString::fromUtf8("Caf\u00E9\u2028\x1B"), QString()})
        << QByteArray("OUTPUT LABELS:\n0 PGM\n1 Line break\n2 Caf\xC3\xA9  \n3 \n\n");
    QTest::newRow("locks") << LocksBlock({{0, 'U'}, {7, 'O'}, {998, 'L'}})
                           << QByteArray("VIDEO OUTPUT LOCKS:\n0 U\n7 O\n998 L\n\n");
    QTest::newRow("routing lines") << RoutingBlock({{7, 2}, {0, 0}})
                                   << QByteArray("VIDEO OUTPUT ROUTING:\n7 2\n0 0\n\n");
    // With no route to report the block is still written, as a header and the closing empty line.
    QTest::newRow("routing, no line") << RoutingBlock({}) << QByteArray("VIDEO OUTPUT ROUTING:\n\n");
}

void tst_VideohubProtocol::writers()
{
    QFETCH(QByteArray, written);
    QTEST(written, "expected");
}

void tst_VideohubProtocol::prelude()
{
    Prelude prelude;
    prelude.device = {true, u"Studio A"_s, u"0123456789AB"_s, 3, 1};
    prelude.inputLabels = VideohubInputLabels({u"Cam 1"_s});
    prelude.outputLabels = {u"PGM"_s};
    prelude.locks = {{0, 'L'}};
    prelude.routes = {{0, 2}};
    // The whole text is compared, so the order of the blocks is fixed here too, from the preamble
    // to END PRELUDE.
    QCOMPARE(PreludeText(prelude),
             QByteArray("PROTOCOL PREAMBLE:\nVersion: 2.8\n\n"
                        "VIDEOHUB DEVICE:\nDevice present: true\n"
                        "Model name: Vorn Six Tally Router\nFriendly name: Studio A\n"
                        "Unique ID: 0123456789AB\nVideo inputs: 3\n"
                        "Video processing units: 0\nVideo outputs: 1\n"
                        "Video monitoring outputs: 0\nSerial ports: 0\n\n"
                        "INPUT LABELS:\n0 Unassigned\n1 Cam 1\n2 AND/OR or unlisted route\n\n"
                        "OUTPUT LABELS:\n0 PGM\n\n"
                        "VIDEO OUTPUT LOCKS:\n0 L\n\n"
                        "VIDEO OUTPUT ROUTING:\n0 2\n\n"
                        "CONFIGURATION:\nTake Mode: false\n\n"
                        "END PRELUDE:\n\n"));
}

void tst_VideohubProtocol::uniqueIdAndLoggedText()
{
    // The ID is derived from the text alone: the same text gives the same 12 hexadecimal digits,
    // another text gives others.
    const QString id = VideohubUniqueId("host/Studio A");
    QVERIFY2(QRegularExpression(u"^[0-9A-F]{12}$"_s).match(id).hasMatch(), qPrintable(id));
    QCOMPARE(VideohubUniqueId("host/Studio A"), id);
    QVERIFY(VideohubUniqueId("host/Studio B") != id);

    // CR and LF turn into a blank each, so what a client sends cannot start a log line of its own.
    QCOMPARE(LoggedText(u"7 2\r\nforged: line"_s), u"\"7 2  forged: line\""_s);
    // The cut comes after 80 characters, and the three dots that mark it stand inside the quotes.
    QCOMPARE(LoggedText(QString(100, u'x')), u'"' + QString(80, u'x') + u"...\""_s);
}

void tst_VideohubProtocol::inputPorts_data()
{
    QTest::addColumn<ShownRoute>("route");
    QTest::addColumn<int>("port");

    using Kind = ShownRoute::Kind;
    // Three configured inputs: ports 0 (Unassigned) to 3, the stand-in 4.
    QTest::newRow("unknown: no line") << ShownRoute{Kind::Unknown, 2, {}} << -1;
    QTest::newRow("Unassigned") << ShownRoute{Kind::Input, 0, {}} << 0;
    QTest::newRow("input row 3") << ShownRoute{Kind::Input, 3, {}} << 3;
    // The row given along with a NotShowable route is ignored: the port is 3 inputs + 1 = 4.
    QTest::newRow("AND/OR") << ShownRoute{Kind::NotShowable, 1, u"A AND B"_s} << 4;
    QTest::newRow("a row beyond the list") << ShownRoute{Kind::Input, 4, {}} << 4;
}

void tst_VideohubProtocol::inputPorts()
{
    QFETCH(ShownRoute, route);
    // An unknown route has no port at all. -1 can stand for that in the column because ports start
    // at 0.
    QTEST(InputPortOfRoute(route, 3).value_or(-1), "port");
}

void tst_VideohubProtocol::checkTake_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<RouteTake>>("routes");
    QTest::addColumn<QString>("refusal");

    // Three outputs (ports 0-2), two inputs (ports 0-2, the stand-in 3); output 1 is locked
    // by client 2, the take comes from client 1.
    QTest::newRow("one line") << QStringList{u"0 2"_s} << QList<RouteTake>{{1, 2}} << QString();
    // Output port 2 comes twice and both takes are kept in the order sent. Nothing is merged at
    // this stage.
    QTest::newRow("three lines in their order")
        << QStringList{u"2 1"_s, u"0 0"_s, u"2 2"_s} << QList<RouteTake>{{3, 1}, {1, 0}, {3, 2}} << QString();
    QTest::newRow("blanks between") << QStringList{u"0   2"_s} << QList<RouteTake>{{1, 2}} << QString();
    QTest::newRow("leading zeros") << QStringList{u"002 01"_s} << QList<RouteTake>{{3, 1}} << QString();
    QTest::newRow("one number") << QStringList{u"0"_s} << QList<RouteTake>{} << u"\"0\": not two numbers"_s;
    QTest::newRow("three numbers") << QStringList{u"0 1 2"_s} << QList<RouteTake>{}
                                   << u"\"0 1 2\": not two numbers"_s;
    QTest::newRow("a word") << QStringList{u"0 x"_s} << QList<RouteTake>{} << u"\"0 x\": not two numbers"_s;
    QTest::newRow("negative") << QStringList{u"-1 2"_s} << QList<RouteTake>{}
                              << u"\"-1 2\": not two numbers"_s;
    QTest::newRow("plus sign") << QStringList{u"0 +2"_s} << QList<RouteTake>{}
                               << u"\"0 +2\": not two numbers"_s;
    // Only blanks separate the numbers. The refusal prints the TAB as a blank, so its text looks
    // like a valid line.
    QTest::newRow("a TAB") << QStringList{u"0\t2"_s} << QList<RouteTake>{} << u"\"0 2\": not two numbers"_s;
    QTest::newRow("a leading blank") << QStringList{u" 0 2"_s} << QList<RouteTake>{}
                                     << u"\" 0 2\": not two numbers"_s;
    // Eleven digits do not fit a 32-bit int, so the line fails as a number before its range is
    // looked at.
    QTest::newRow("too many digits") << QStringList{u"0 99999999999"_s} << QList<RouteTake>{}
                                     << u"\"0 99999999999\": not two numbers"_s;
    QTest::newRow("output out of range")
        << QStringList{u"3 1"_s} << QList<RouteTake>{} << u"\"3 1\": output 3 out of range (0-2)"_s;
    QTest::newRow("input out of range")
        << QStringList{u"0 4"_s} << QList<RouteTake>{} << u"\"0 4\": input 4 out of range (0-3)"_s;
    QTest::newRow("the stand-in")
        << QStringList{u"0 3"_s} << QList<RouteTake>{}
        << u"\"0 3\": input 3 is the read-only stand-in for AND/OR and unlisted routes"_s;
    QTest::newRow("onto another client's lock")
        << QStringList{u"1 2"_s} << QList<RouteTake>{} << u"\"1 2\": output 1 is locked by another client"_s;
    // The first two lines are valid, yet no route comes back: a block is taken whole or not at
    // all.
    QTest::newRow("one bad line refuses the block")
        << QStringList{u"0 1"_s, u"2 1"_s, u"2 9"_s} << QList<RouteTake>{}
        << u"\"2 9\": input 9 out of range (0-3)"_s;
}

void tst_VideohubProtocol::checkTake()
{
    QFETCH(QStringList, lines);
    LockTable locks;
    QCOMPARE(locks.apply({{1, 'O'}}, 2), QList<int>{1});
    const TakeCheck check = CheckTake(lines, 3, 2, locks, 1);
    QTEST(check.routes, "routes");
    QTEST(check.refusal, "refusal");
    // The lock's owner may take onto it.
    if (lines == QStringList{u"1 2"_s}) {
        // The same line passes for client 2, and ports 1 and 2 become output row 2 and input row
        // 2. Output rows are one above their port, input rows equal it.
        QCOMPARE(CheckTake(lines, 3, 2, locks, 2).routes, (QList<RouteTake>{{2, 2}}));
    }
}

void tst_VideohubProtocol::locks()
{
    LockTable locks;
    // apply() returns the ports whose state changed, each once: the second request for port 0
    // changes nothing.
    QCOMPARE(locks.apply({{0, 'O'}, {2, 'O'}, {0, 'O'}}, 1), (QList<int>{0, 2}));
    // One table reads differently for each client: O is its own lock, L that of another client, U
    // no lock.
    QCOMPARE(locks.linesFor({0, 1, 2}, 1), (QList<LockLine>{{0, 'O'}, {1, 'U'}, {2, 'O'}}));
    QCOMPARE(locks.linesFor({0, 1, 2}, 2), (QList<LockLine>{{0, 'L'}, {1, 'U'}, {2, 'L'}}));
    QVERIFY(locks.lockedByOther(0, 2));
    QVERIFY(!locks.lockedByOther(0, 1));
    QCOMPARE(locks.apply({{1, 'O'}}, 2), QList<int>{1});
    QCOMPARE(locks.apply({{2, 'U'}, {2, 'U'}}, 1), QList<int>{2});
    // F opens a lock whoever holds it, here that of client 1 at the request of client 2. The same
    // request again changes nothing and returns an empty list.
    QCOMPARE(locks.apply({{0, 'F'}}, 2), QList<int>{0});
    QCOMPARE(locks.apply({{0, 'F'}}, 2), QList<int>{});
    // Client 1 has given up port 2 and lost port 0 to the F, so nothing is left to release. The
    // lock of client 2 on port 1 is not touched.
    QCOMPARE(locks.releaseAll(1), QList<int>{});
    QCOMPARE(locks.apply({{0, 'O'}, {5, 'O'}}, 1), (QList<int>{0, 5}));
    QCOMPARE(locks.releaseAll(1), (QList<int>{0, 5}));
    QCOMPARE(locks.stateFor(5, 1), 'U');
}

void tst_VideohubProtocol::checkLocks_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<LockRequest>>("requests");
    QTest::addColumn<QString>("refusal");

    // Three outputs; output 1 is locked by client 2, the block comes from client 1.
    QTest::newRow("O, U, F") << QStringList{u"0 O"_s, u"2 U"_s, u"1 F"_s}
                             << QList<LockRequest>{{0, 'O'}, {2, 'U'}, {1, 'F'}} << QString();
    // On an output locked by another client both O and U are refused. F is the one request that
    // gets through, as in the first row.
    QTest::newRow("another's lock taken") << QStringList{u"1 O"_s} << QList<LockRequest>{}
                                          << u"\"1 O\": output 1 is locked by another client"_s;
    QTest::newRow("another's lock released") << QStringList{u"1 U"_s} << QList<LockRequest>{}
                                             << u"\"1 U\": output 1 is locked by another client"_s;
    QTest::newRow("lower case") << QStringList{u"0 o"_s} << QList<LockRequest>{}
                                << u"\"0 o\": not an output and O, U or F"_s;
    // L is a state the server writes, not one a client may ask for. The valid line before it is
    // dropped with it.
    QTest::newRow("L is no request") << QStringList{u"0 O"_s, u"0 L"_s} << QList<LockRequest>{}
                                     << u"\"0 L\": not an output and O, U or F"_s;
    QTest::newRow("out of range") << QStringList{u"3 O"_s} << QList<LockRequest>{}
                                  << u"\"3 O\": output 3 out of range (0-2)"_s;
}

void tst_VideohubProtocol::checkLocks()
{
    QFETCH(QStringList, lines);
    LockTable locks;
    locks.apply({{1, 'O'}}, 2);
    // CheckLocks only judges the lines; the requests it returns take effect when they go through
    // LockTable::apply().
    const LockCheck check = CheckLocks(lines, 3, locks, 1);
    QTEST(check.requests, "requests");
    QTEST(check.refusal, "refusal");
}

void tst_VideohubProtocol::listenAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("problem");

    QTest::newRow("port alone: loopback") << u"9990"_s << u"127.0.0.1"_s << 9990 << QString();
    QTest::newRow("every IPv4 address") << u"0.0.0.0:9991"_s << u"0.0.0.0"_s << 9991 << QString();
    QTest::newRow("IPv6 in brackets") << u"[::1]:1"_s << u"::1"_s << 1 << QString();
    QTest::newRow("a LAN address") << u"192.168.1.5:65535"_s << u"192.168.1.5"_s << 65535 << QString();
    QTest::newRow("port 0") << u"0"_s << QString() << 0 << u"0: not a port from 1 to 65535"_s;
    QTest::newRow("port too big") << u"65536"_s << QString() << 0 << u"65536: not a port from 1 to 65535"_s;
    // Nothing follows the colon, so the message begins with the empty port text.
    QTest::newRow("no port") << u"10.0.0.1:"_s << QString() << 0 << u": not a port from 1 to 65535"_s;
    QTest::newRow("empty") << QString() << QString() << 0 << u": not a port from 1 to 65535"_s;
    // The text is split at its last colon, into "::1" and a valid port 9990. It is then refused
    // because an IPv6 address needs brackets.
    QTest::newRow("IPv6 without brackets")
        << u"::1:9990"_s << QString() << 0 << u"::1: not an IPv4 address or an IPv6 address in brackets"_s;
    QTest::newRow("IPv4 in brackets") << u"[127.0.0.1]:9990"_s << QString() << 0
                                      << u"[127.0.0.1]: not an IPv4 address or an IPv6 address in brackets"_s;
    // Names are not looked up; an address has to be written in numbers.
    QTest::newRow("a name") << u"localhost:9990"_s << QString() << 0
                            << u"localhost: not an IPv4 address or an IPv6 address in brackets"_s;
}

void tst_VideohubProtocol::listenAddress()
{
    QFETCH(QString, text);
    QFETCH(QString, address);
    const ListenAddressParse parse = ParseListenAddress(text);
    QTEST(parse.problem, "problem");
    // An empty address column marks the rows that must not parse. Their port column is not
    // compared.
    QCOMPARE(parse.listen.has_value(), !address.isEmpty());
    if (parse.listen) {
        QCOMPARE(parse.listen->address, QHostAddress(address));
        QTEST(int(parse.listen->port), "port");
    }
}

void tst_VideohubProtocol::allowList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("admitted");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QString>("problem");

    QTest::newRow("a network") << u"10.0.0.0/8"_s << QStringList{u"10.1.2.3"_s, u"::ffff:10.9.9.9"_s}
                               << QStringList{u"11.0.0.1"_s, u"127.0.0.1"_s} << QString();
    QTest::newRow("one address") << u"192.168.1.7"_s << QStringList{u"192.168.1.7"_s}
                                 << QStringList{u"192.168.1.8"_s} << QString();
    QTest::newRow("two, blanks around")
        << u"127.0.0.1 , fd00::/8"_s << QStringList{u"127.0.0.1"_s, u"fd12::5"_s}
        << QStringList{u"::1"_s, u"127.0.0.2"_s} << QString();
    QTest::newRow("prefix too long") << u"10.0.0.0/33"_s << QStringList{} << QStringList{}
                                     << u"\"10.0.0.0/33\": not an address or ADDRESS/PREFIX"_s;
    QTest::newRow("a name") << u"studio.example"_s << QStringList{} << QStringList{}
                            << u"\"studio.example\": not an address or ADDRESS/PREFIX"_s;
    // The comma at the end leaves an empty last entry, and one bad entry refuses the whole list.
    QTest::newRow("an empty entry") << u"10.0.0.0/8,"_s << QStringList{} << QStringList{}
                                    << u"\"\": not an address or ADDRESS/PREFIX"_s;
    QTest::newRow("empty") << QString() << QStringList{} << QStringList{}
                           << u"\"\": not an address or ADDRESS/PREFIX"_s;
}

void tst_VideohubProtocol::allowList()
{
    QFETCH(QString, text);
    QFETCH(QStringList, admitted);
    QFETCH(QStringList, refused);
    const AllowListParse parse = ParseAllowList(text);
    QTEST(parse.problem, "problem");
    // Either a list or a problem comes back, not both. Rows with a problem have no addresses to
    // try, so the loops below do not touch a missing list.
    QCOMPARE(parse.allow.has_value(), parse.problem.isEmpty());
    for (const QString &address : admitted) {
        QVERIFY2(parse.allow->admits(QHostAddress(address)), qPrintable(address));
    }
    for (const QString &address : refused) {
        QVERIFY2(!parse.allow->admits(QHostAddress(address)), qPrintable(address));
    }
    // A list with no entries restricts nobody.
    QVERIFY(AllowList{}.admits(QHostAddress(u"203.0.113.9"_s)));
}

QTEST_GUILESS_MAIN(tst_VideohubProtocol)
#include "tst_videohub_protocol.moc"
