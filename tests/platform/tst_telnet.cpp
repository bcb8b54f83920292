/*
 * Feeds byte sequences to the Telnet functions and compares the plain data, the replies and the
 * com-port notices that come out. What carries over between calls sits in a TelnetSession: the
 * parser's position and the options agreed so far. Receiving therefore starts with the greeting
 * and passes the pieces through one session in order, while the sending test sets the binary
 * option directly. In the byte lists 255 is IAC, 251 to 254 are WILL, WONT, DO and DONT, and 250
 * and 240 enclose a subnegotiation.
 */
#include "core/platform/telnet.h"

#include <QTest>

// The client side of RFC 2217 as pure functions: negotiation replies, IAC doubling both
// ways, commands split across reads and the server's com-port answers.
class tst_Telnet : public QObject
{
    Q_OBJECT

private slots:
    void receive_data();
    void receive();
    void send_data();
    void send();
    void notice_data();
    void notice();
};

namespace {
// Takes ints because 255 in a list of signed chars would be a narrowing error; the cast keeps the
// low eight bits.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values) {
        out += char(v);
    }
    return out;
}
} // namespace

// In the opening row, the answers on options 3 and 0 only confirm what the greeting proposed, so
// they draw no reply. WILL 1 is refused with DONT 1, the server's own DONT 1 needs no answer, and
// DO 44 accepts the com-port option, so the settings follow.
void tst_Telnet::receive_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("reply");

    // ser2net 4.3's first bytes on an RFC 2217 port, after our greeting.
    QTest::newRow("ser2net opening") << QByteArrayList{bytes({255, 251, 3,   255, 253, 3,   255,
                                                              251, 1,   255, 254, 1,   255, 253,
                                                              0,   255, 251, 0,   255, 253, 44})}
                                     << QByteArray() << bytes({255, 254, 1}) + ComPortSettings();
    QTest::newRow("IAC IAC is one 255")
        << QByteArrayList{bytes({'A', 255, 255, 'B'})} << bytes({'A', 255, 'B'}) << QByteArray();
    QTest::newRow("IAC IAC split") << QByteArrayList{bytes({'A', 255}), bytes({255, '.'})}
                                   << bytes({'A', 255, '.'}) << QByteArray();
    // The first read ends after WILL, the second begins with its option 5: the reply is DONT 5 and
    // neither part leaks into "OK.".
    QTest::newRow("command split across reads")
        << QByteArrayList{bytes({'O', 'K', 255, 251}), bytes({5, '.'})} << QByteArray("OK.")
        << bytes({255, 254, 5});
    QTest::newRow("unknown DO refused")
        << QByteArrayList{bytes({255, 253, 24})} << QByteArray() << bytes({255, 252, 24});
    // The doubled 255 is one value byte and must not be taken for the start of the closing 255
    // 240, which arrives in the next read.
    QTest::newRow("subnegotiation removed, 255 inside kept out of the data")
        << QByteArrayList{bytes({'x', 255, 250, 44, 101, 0, 0, 255, 255}), bytes({255, 240, 'y'})}
        << QByteArray("xy") << QByteArray();
    QTest::newRow("NOP dropped") << QByteArrayList{bytes({'a', 255, 241, 'b'})} << QByteArray("ab")
                                 << QByteArray();
}

void tst_Telnet::receive()
{
    QFETCH(QByteArrayList, pieces);
    TelnetSession session;
    // Has to come first: the confirmations in the data go unanswered because these offers were
    // made in the same session.
    const QByteArray greeting = TelnetGreeting(session);
    QCOMPARE(greeting, bytes({255, 251, 44, 255, 251, 0, 255, 253, 0, 255, 251, 3, 255, 253, 3}));
    QByteArray data;
    QByteArray reply;
    for (const QByteArray &piece : pieces) {
        const TelnetInput input = TelnetReceive(session, piece);
        data += input.data;
        reply += input.reply;
    }
    QTEST(data, "data");
    QTEST(reply, "reply");
    // No row stops inside a command, so the parser must be back in plain data.
    QCOMPARE(session.parse, TelnetSession::Parse::Data);
}

void tst_Telnet::send_data()
{
    QTest::addColumn<bool>("binary");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("sent");

    QTest::newRow("command line") << true << QByteArray("VER\r\n") << QByteArray("VER\r\n");
    QTest::newRow("255 doubled") << true << bytes({'a', 255, 'b'}) << bytes({'a', 255, 255, 'b'});
    QTest::newRow("binary: lone CR as it is") << true << QByteArray("\rVER\r\n") << QByteArray("\rVER\r\n");
    // Outside binary mode a CR must be followed by LF or NUL: the first CR gets a 0, the one in
    // "\r\n" stays as it is.
    QTest::newRow("not binary: lone CR gets NUL")
        << false << QByteArray("\rVER\r\n") << bytes({'\r', 0, 'V', 'E', 'R', '\r', '\n'});
}

void tst_Telnet::send()
{
    QFETCH(bool, binary);
    QFETCH(QByteArray, data);
    TelnetSession session;
    // Sets our side's option as if it had been negotiated.
    session.usOn[Telnet::Binary] = binary;
    QTEST(TelnetSend(session, data), "sent");
}

void tst_Telnet::notice_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("notice");

    // The rate is four bytes, highest first: 0x2580 is 9600 and, in the next row, 0x4B00 is 19200.
    // A value as asked gives an empty notice.
    QTest::newRow("9600 as asked") << bytes({255, 250, 44, 101, 0, 0, 0x25, 0x80, 255, 240}) << "";
    QTest::newRow("19200 instead") << bytes({255, 250, 44, 101, 0, 0, 0x4B, 0x00, 255, 240})
                                   << "the device server set 19200 baud, not 9600";
    QTest::newRow("7 data bits") << bytes({255, 250, 44, 102, 7, 255, 240})
                                 << "the device server set 7 data bits, not 8";
    QTest::newRow("parity even") << bytes({255, 250, 44, 103, 3, 255, 240})
                                 << "the device server did not set no parity";
}

// The program keeps such a line (the device may run at that rate too) and says so once.
void tst_Telnet::notice()
{
    QFETCH(QByteArray, answer);
    TelnetSession session;
    const TelnetInput input = TelnetReceive(session, answer);
    // Also guards first() below against an empty list.
    QCOMPARE(input.answers.size(), 1);
    QCOMPARE(input.data, QByteArray());
    QTEST(ComPortNotice(input.answers.first()), "notice");
}

QTEST_APPLESS_MAIN(tst_Telnet)
#include "tst_telnet.moc"
