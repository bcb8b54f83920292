/*
 * Turns the server's telnet stream into line bytes, owed replies and com-port answers, and encodes
 * line bytes for the way out. TelnetGreeting marks its requests in the session; TelnetReceive runs
 * the bytes through step, which passes option verbs to negotiate, and negotiate uses those marks
 * to tell an acknowledgement from a new request. Parser state and option bits live in the
 * TelnetSession, so one session must serve a whole connection, in both directions. The functions
 * only return bytes; sending the greeting and the replies is left to the caller.
 */
#include "core/platform/telnet.h"

#include <initializer_list>

using namespace Telnet;

namespace {

constexpr quint32 LineBaud = 9600;
constexpr uint8_t DataBits = 8;
constexpr uint8_t NoParity = 1;
constexpr uint8_t OneStopBit = 1;
constexpr uint8_t NoFlowControl = 1;

QByteArray bytesOf(std::initializer_list<uint8_t> values)
{
    QByteArray bytes;
    for (const uint8_t value : values) {
        bytes += char(value);
    }
    return bytes;
}

QByteArray command(uint8_t verb, uint8_t option)
{
    return bytesOf({Iac, verb, option});
}

bool weTake(uint8_t option)
{
    return option == Binary || option == SuppressGoAhead || option == ComPort;
}

// ComPort is not among these: the settings go from us to the server, so a WILL for it is answered
// DONT.
bool heMay(uint8_t option)
{
    return option == Binary || option == SuppressGoAhead;
}

// IAC SB COM-PORT-OPTION command value IAC SE, 255 in the value doubled.
QByteArray subnegotiation(uint8_t commandNumber, const QByteArray &value)
{
    // The option and command numbers are below 255 and need no doubling; only the value can hold a
    // byte that would read as IAC.
    QByteArray bytes = bytesOf({Iac, Sb, ComPort, commandNumber});
    for (const char c : value) {
        bytes += c;
        if (uint8_t(c) == Iac) {
            bytes += c;
        }
    }
    return bytes + bytesOf({Iac, Se});
}

// Most significant byte first: 9600 is 0x2580 and becomes 00 00 25 80.
QByteArray bigEndian32(quint32 value)
{
    return bytesOf({uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)});
}

// A request of the server, or its answer to ours; returns what we owe it.
QByteArray negotiate(TelnetSession &s, uint8_t verb, uint8_t option)
{
    switch (verb) {
    case Will:
        // A repeated WILL for an option already on gets silence; answering it could set both ends
        // confirming each other without end.
        if (s.himOn[option]) {
            return {};
        }
        // The server agrees to our DO. The exchange is complete, so the option comes on without a
        // reply.
        if (s.himAsked[option]) {
            s.himAsked[option] = false;
            s.himOn[option] = true;
            return {};
        }
        if (heMay(option)) {
            s.himOn[option] = true;
            return command(Do, option);
        }
        return command(Dont, option);
    case Wont:
        // A refusal of our request only clears the mark. DONT is owed only when the option was on
        // and now goes off.
        s.himAsked[option] = false;
        if (s.himOn[option]) {
            s.himOn[option] = false;
            return command(Dont, option);
        }
        return {};
    case Do: {
        if (s.usOn[option]) {
            return {};
        }
        QByteArray reply;
        // An acknowledgement of our WILL owes no reply of its own but must still reach the code
        // below, which turns the option on.
        if (s.usAsked[option]) {
            s.usAsked[option] = false;
        } else if (weTake(option)) {
            reply = command(Will, option);
        } else {
            return command(Wont, option);
        }
        s.usOn[option] = true;
        // Reached by an acknowledgement and by a request of the server's own. In the second case
        // the settings follow the WILL in the same reply, so the option is agreed before it is
        // used.
        if (option == ComPort) {
            reply += ComPortSettings();
        }
        return reply;
    }
    case Dont:
        s.usAsked[option] = false;
        if (s.usOn[option]) {
            s.usOn[option] = false;
            return command(Wont, option);
        }
        return {};
    default:
        return {};
    }
}

void endSubnegotiation(TelnetSession &s, TelnetInput &input)
{
    // The first byte is the option, the second the command, the rest the value: 44 101 00 00 25 80
    // (value in hex) gives command 101 with four value bytes. Anything shorter, or for another
    // option, is dropped.
    if (s.sub.size() >= 2 && uint8_t(s.sub.at(0)) == ComPort) {
        input.answers.append(ComPortAnswer{uint8_t(s.sub.at(1)), s.sub.mid(2)});
    }
    s.sub.clear();
}

void dataByte(TelnetSession &s, TelnetInput &input, char c)
{
    // A server that is not binary sends a lone CR as CR NUL.
    const bool nulAfterCr = s.afterCr && c == '\0';
    // Set anew for each line byte, so just one NUL is dropped after a CR: CR NUL NUL gives CR NUL.
    // Once the server is binary the flag stays false and a NUL is data.
    s.afterCr = !s.himOn[Binary] && c == '\r';
    if (!nulAfterCr) {
        input.data += c;
    }
}

// One byte of the server's stream.
void step(TelnetSession &s, TelnetInput &input, char c)
{
    const auto b = uint8_t(c);
    switch (s.parse) {
    case TelnetSession::Parse::Data:
        if (b == Iac) {
            s.parse = TelnetSession::Parse::Iac;
        } else {
            dataByte(s, input, c);
        }
        return;
    case TelnetSession::Parse::Iac:
        // Data is the default way out, so a two-byte command ends here; only a verb or SB moves
        // the parser on.
        s.parse = TelnetSession::Parse::Data;
        if (b == Iac) {
            dataByte(s, input, c);
        } else if (b >= Will && b <= Dont) {
            s.verb = b;
            s.parse = TelnetSession::Parse::Verb;
        } else if (b == Sb) {
            s.sub.clear();
            s.parse = TelnetSession::Parse::Sub;
        }
        // NOP, GA, AYT and the other two-byte commands carry nothing for the line.
        return;
    case TelnetSession::Parse::Verb:
        input.reply += negotiate(s, s.verb, b);
        s.parse = TelnetSession::Parse::Data;
        return;
    case TelnetSession::Parse::Sub:
        if (b == Iac) {
            s.parse = TelnetSession::Parse::SubIac;
        } else {
            s.sub += c;
        }
        return;
    case TelnetSession::Parse::SubIac:
        if (b == Iac) {
            s.sub += c;
            s.parse = TelnetSession::Parse::Sub;
            return;
        }
        // IAC SE ends it; any other command ends it too and is read as one.
        endSubnegotiation(s, input);
        s.parse = TelnetSession::Parse::Data;
        if (b != Se) {
            s.parse = TelnetSession::Parse::Iac;
            // The IAC was already consumed, so this byte is read again as the one after it. The
            // Iac state does not call step, so the recursion is one level deep.
            step(s, input, c);
        }
        return;
    }
}

} // namespace

// The marks must be set before the server's answers are read: without them its DO would look like
// a new request and draw a second WILL.
QByteArray TelnetGreeting(TelnetSession &session)
{
    session.usAsked[ComPort] = true;
    session.usAsked[Binary] = true;
    session.himAsked[Binary] = true;
    session.usAsked[SuppressGoAhead] = true;
    session.himAsked[SuppressGoAhead] = true;
    return command(Will, ComPort) + command(Will, Binary) + command(Do, Binary) +
           command(Will, SuppressGoAhead) + command(Do, SuppressGoAhead);
}

TelnetInput TelnetReceive(TelnetSession &session, QByteArrayView bytes)
{
    TelnetInput input;
    for (const char c : bytes) {
        step(session, input, c);
    }
    return input;
}

QByteArray TelnetSend(const TelnetSession &session, QByteArrayView data)
{
    QByteArray bytes;
    bytes.reserve(data.size());
    const bool binary = session.usOn[Binary];
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data[i];
        bytes += c;
        if (uint8_t(c) == Iac) {
            bytes += c;
        } else if (!binary && c == '\r' && (i + 1 >= data.size() || data[i + 1] != '\n')) {
            bytes += '\0';
        }
    }
    return bytes;
}

QByteArray ComPortSettings()
{
    return subnegotiation(SetBaudRate, bigEndian32(LineBaud)) +
           subnegotiation(SetDataSize, QByteArray(1, char(DataBits))) +
           subnegotiation(SetParity, QByteArray(1, char(NoParity))) +
           subnegotiation(SetStopSize, QByteArray(1, char(OneStopBit))) +
           subnegotiation(SetControl, QByteArray(1, char(NoFlowControl)));
}

QString ComPortNotice(const ComPortAnswer &answer)
{
    // Joins the value bytes, highest first: 00 00 4B 00 gives 19200.
    const auto number = [&answer] {
        quint32 value = 0;
        for (const char c : answer.value) {
            value = (value << 8) | uint8_t(c);
        }
        return value;
    };
    const auto differs = [&answer](uint8_t asked) {
        return answer.value.size() != 1 || uint8_t(answer.value.at(0)) != asked;
    };
    switch (answer.command) {
    case ServerOffset + SetBaudRate:
        if (answer.value.size() == 4 && number() != LineBaud) {
            return QStringLiteral("the device server set %1 baud, not %2").arg(number()).arg(LineBaud);
        }
        return {};
    case ServerOffset + SetDataSize:
        return differs(DataBits)
                   ? QStringLiteral("the device server set %1 data bits, not %2").arg(number()).arg(DataBits)
                   : QString();
    case ServerOffset + SetParity:
        return differs(NoParity) ? QStringLiteral("the device server did not set no parity") : QString();
    case ServerOffset + SetStopSize:
        return differs(OneStopBit) ? QStringLiteral("the device server did not set one stop bit") : QString();
    default:
        return {};
    }
}
