#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <bitset>
#include <cstdint>

// The client side of a telnet session with the COM-PORT-OPTION of RFC 2217, as pure
// functions over bytes: what to send first, how the line's bytes are sent, and what a
// piece of the server's stream holds (line bytes, replies owed, com-port answers).
namespace Telnet {
constexpr uint8_t Se = 240;
constexpr uint8_t Sb = 250;
constexpr uint8_t Will = 251;
constexpr uint8_t Wont = 252;
constexpr uint8_t Do = 253;
constexpr uint8_t Dont = 254;
constexpr uint8_t Iac = 255;

constexpr uint8_t Binary = 0;
constexpr uint8_t Echo = 1;
constexpr uint8_t SuppressGoAhead = 3;
constexpr uint8_t ComPort = 44;

// Client-to-server com-port commands; the server answers each with the number plus 100.
constexpr uint8_t SetBaudRate = 1;
constexpr uint8_t SetDataSize = 2;
constexpr uint8_t SetParity = 3;
constexpr uint8_t SetStopSize = 4;
constexpr uint8_t SetControl = 5;
constexpr uint8_t ServerOffset = 100;
} // namespace Telnet

// Where the client stands: the parser between two pieces of the stream, and each
// option on our side ("us") and the server's ("him"), on or asked for.
struct TelnetSession
{
    enum class Parse : uint8_t
    {
        Data,
        Iac,
        Verb,
        Sub,
        SubIac
    };

    Parse parse = Parse::Data;
    uint8_t verb = 0;
    QByteArray sub;
    // The server's stream is not binary and its last line byte was a CR.
    bool afterCr = false;
    std::bitset<256> usOn;
    std::bitset<256> usAsked;
    std::bitset<256> himOn;
    std::bitset<256> himAsked;
};

// A com-port answer of the server: its command number (101 for SET-BAUDRATE ...) and value.
struct ComPortAnswer
{
    uint8_t command = 0;
    QByteArray value;
    bool operator==(const ComPortAnswer &) const = default;
};

struct TelnetInput
{
    QByteArray data;  // the line's bytes, telnet commands removed and IAC IAC undone
    QByteArray reply; // to be sent to the server at once
    QList<ComPortAnswer> answers;
};

// The first bytes of a session: WILL COM-PORT-OPTION and binary, go-ahead suppressed,
// both ways; each marked as asked.
[[nodiscard]] QByteArray TelnetGreeting(TelnetSession &session);

// Reads one piece of the server's stream; a command split across pieces is kept in the
// session until its end arrives. We take BINARY and SUPPRESS-GO-AHEAD on both sides and
// COM-PORT-OPTION on ours, refuse the server's ECHO (the device echoes the line itself)
// and everything else, and answer only requests that change an option, never our own
// requests' acknowledgements. When COM-PORT-OPTION comes on, the reply sets the line.
[[nodiscard]] TelnetInput TelnetReceive(TelnetSession &session, QByteArrayView bytes);

// The line's bytes as they go to the server: 255 doubled, and while our side is not
// binary a CR that no LF follows sent as CR NUL.
[[nodiscard]] QByteArray TelnetSend(const TelnetSession &session, QByteArrayView data);

// SET-BAUDRATE 9600, SET-DATASIZE 8, SET-PARITY none, SET-STOPSIZE 1, SET-CONTROL no
// flow control. No modem-line (DTR/RTS) command: a pty-backed server cannot honour one.
[[nodiscard]] QByteArray ComPortSettings();

// "" when the server set what ComPortSettings asked; otherwise what it set instead
// ("the device server set 19200 baud, not 9600").
[[nodiscard]] QString ComPortNotice(const ComPortAnswer &answer);
