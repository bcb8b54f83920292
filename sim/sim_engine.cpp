/*
 * Interprets command lines against an in-memory model of a routing table and some output and unit
 * states. answerLine() parses a line into an upper-case keyword and integers, offers it to
 * tableAnswer() and then deviceAnswer(), and answers ERROR if neither takes it. A table entry
 * holds its route string beside the eight numbers read from it; lookups use the numbers, answers
 * and dumps use the string. Entries whose numbers are all zero are gaps: they keep later entries
 * at their positions until COMP removes them.
 */
#include "sim/sim_engine.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

struct Command
{
    QByteArray keyword; // upper case
    QList<int> numbers;
    bool wellFormed = false;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

qsizetype skipBlanks(const QByteArray &line, qsizetype i)
{
    while (i < line.size() && isBlank(line[i])) {
        ++i;
    }
    return i;
}

// One integer at i, possibly signed, ending at a blank or the end of the line; i ends
// past it. Empty when the text there is not such a number or does not fit an int.
std::optional<int> readNumber(const QByteArray &line, qsizetype &i)
{
    const qsizetype n = line.size();
    bool negative = false;
    if (line[i] == '-' || line[i] == '+') {
        negative = line[i] == '-';
        ++i;
    }
    if (i == n || !isDigit(line[i])) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (; i < n && isDigit(line[i]); ++i) {
        value = value * 10 + (line[i] - '0');
        // Tested after each digit, so a long run of digits is refused long before the 64-bit value
        // could overflow.
        if (value > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
    }
    // Refuses a number with something glued to it, such as "12x" or "1-2".
    if (i < n && !isBlank(line[i])) {
        return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

// The keyword is the leading letters; integers follow, each possibly signed, separated by
// blanks or standing right after the keyword ("Map-1 4 1 2").
Command parseCommand(const QByteArray &line)
{
    Command command;
    qsizetype i = skipBlanks(line, 0);
    for (; i < line.size() && isLetter(line[i]); ++i) {
        // Clearing bit 0x20 turns a lower-case ASCII letter into upper case, as 'p' 0x70 into 'P'
        // 0x50. It holds for letters only, which the loop condition ensures.
        command.keyword.append(static_cast<char>(line[i] & ~0x20));
    }
    if (command.keyword.isEmpty()) {
        return command;
    }
    for (i = skipBlanks(line, i); i < line.size(); i = skipBlanks(line, i)) {
        const std::optional<int> value = readNumber(line, i);
        if (!value) {
            // Leaves wellFormed false, so answerLine() answers ERROR and the numbers read so far
            // are not used.
            return command;
        }
        command.numbers.append(*value);
    }
    command.wellFormed = true;
    return command;
}

const QByteArray Ok = QByteArrayLiteral("OK");
const QByteArray Error = QByteArrayLiteral("ERROR");

QByteArray number(int value)
{
    return QByteArray::number(value);
}

// Changes from poll to poll so that a status window visibly moves: the unit number in
// the top byte, a walking bit in the middle and the poll counter in the low byte.
QByteArray bitsText(int unit, quint32 poll)
{
    // Unit 3 at poll 5 gives 0x03002005, shown as 00000011 00000000 00100000 00000101. The shift
    // runs from 8 to 23, so the walking bit never touches the outer bytes.
    const quint32 value = (static_cast<quint32>(unit & 0xFF) << 24) | (1u << (8 + poll % 16)) | (poll & 0xFF);
    QByteArray text;
    for (int bit = 31; bit >= 0; --bit) {
        text.append((value >> bit) & 1u ? '1' : '0');
        if (bit % 8 == 0 && bit > 0) {
            text.append(' ');
        }
    }
    return text;
}

} // namespace

SimEngine::SimEngine(QByteArray version) : m_version(std::move(version)) {}

QByteArray SimEngine::frame(const QByteArray &echo, const QByteArray &answer)
{
    return echo + "\r\n" + answer + "\r\n.";
}

// Keeps the text exactly as given and reads up to eight bracketed fields from it. Missing fields
// stay 0, text outside brackets is skipped, and an unclosed field ends at the next '[' or at the
// end, so "[5[6]" reads 5 and 6.
SimEngine::Entry SimEngine::makeEntry(const QByteArray &text)
{
    Entry entry{text, {}};
    qsizetype field = 0;
    for (qsizetype i = 0; i < text.size() && field < 8; ++i) {
        if (text[i] != '[') {
            continue;
        }
        qsizetype end = i + 1;
        while (end < text.size() && text[end] != ']' && text[end] != '[') {
            ++end;
        }
        entry.fields[field++] = TableFieldValue(text.mid(i + 1, end - i - 1));
    }
    return entry;
}

// Builds text and numbers from the same values, so the two agree: {1, 2, 3, 4, 1, 0, 0, 0} becomes
// "[1][2][3][4][1][0][0][0]".
SimEngine::Entry SimEngine::composeEntry(const std::array<int, 8> &fields)
{
    QByteArray text;
    for (int value : fields) {
        text += '[' + number(value) + ']';
    }
    return Entry{text, fields};
}

bool SimEngine::isGap(const Entry &entry)
{
    for (int value : entry.fields) {
        if (value != 0) {
            return false;
        }
    }
    return true;
}

qsizetype SimEngine::findOutput(int unit, int channel) const
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries[i];
        // Without the gap test, looking up unit 0 channel 0 would hit a cleared slot.
        if (!isGap(entry) && entry.fields[0] == unit && entry.fields[1] == channel) {
            return i;
        }
    }
    return -1;
}

// Keeps fields 2 and 3 of an existing route and puts the second pair into fields 5 and 6. After
// "MAP 1 2 3 4", "AND 1 2 5 6" gives [1][2][3][4][1][5][6][1]; with no route before, fields 2 and
// 3 are 0.
void SimEngine::setBoolean(const QList<int> &args, int mode)
{
    const qsizetype index = findOutput(args[0], args[1]);
    std::array<int, 8> fields{args[0], args[1], 0, 0, 1, args[2], args[3], mode};
    if (index >= 0) {
        fields[2] = m_entries[index].fields[2];
        fields[3] = m_entries[index].fields[3];
        m_entries[index] = composeEntry(fields);
    } else {
        m_entries.append(composeEntry(fields));
    }
}

QByteArray SimEngine::answerLine(const QByteArray &line)
{
    // A blank line gets an empty answer, not ERROR.
    if (skipBlanks(line, 0) == line.size()) {
        return {};
    }
    const Command command = parseCommand(line);
    if (!command.wellFormed) {
        return Error;
    }
    if (std::optional<QByteArray> answer = tableAnswer(command.keyword, command.numbers)) {
        return *answer;
    }
    if (std::optional<QByteArray> answer = deviceAnswer(command.keyword, command.numbers)) {
        return *answer;
    }
    return Error;
}

std::optional<QByteArray> SimEngine::tableAnswer(const QByteArray &word, const QList<int> &args)
{
    // The argument count is part of the match: "MAP 1 2" is taken by neither function, changes
    // nothing and ends as ERROR.
    const auto takes = [&args](qsizetype count) { return args.size() == count; };
    if (word == "MAP" && takes(4)) {
        mapRoute(args);
        return Ok;
    }
    if ((word == "AND" || word == "OR") && takes(4)) {
        setBoolean(args, word == "AND" ? 1 : 2);
        return Ok;
    }
    if (word == "CLRMAP" && takes(2)) {
        clearRoute(args[0], args[1]);
        return Ok;
    }
    if (word == "COMP" && takes(0)) {
        // Moves later entries up, so the positions RAWMAP counts by change here.
        m_entries.removeIf([](const Entry &entry) { return isGap(entry); });
        return Ok;
    }
    if (word == "RAWMAP" && takes(1)) {
        const int n = args[0];
        // Positions count from 1, and one outside the table answers like a gap, not with ERROR.
        return n >= 1 && n <= m_entries.size() ? m_entries[n - 1].text : QByteArray(GapRoute);
    }
    if (word == "GETMAP" && takes(2)) {
        return routeOf(args[0], args[1]);
    }
    return std::nullopt;
}

std::optional<QByteArray> SimEngine::deviceAnswer(const QByteArray &word, const QList<int> &args)
{
    const auto takes = [&args](qsizetype count) { return args.size() == count; };
    if (word == "VER" && takes(0)) {
        return m_version;
    }
    // Empties the table and the three sets, but the poll counters of BITS and GSTAT run on.
    if (word == "INIT" && takes(0)) {
        m_entries.clear();
        m_lit.clear();
        m_disabled.clear();
        m_enabled.clear();
        return Ok;
    }
    if (word == "BITS" && takes(1)) {
        // A unit polled for the first time gets a counter of 0 from the map; the increment takes
        // effect for the next poll.
        return bitsText(args[0], m_bitsPolls[args[0]]++);
    }
    if (word == "GSTAT" && takes(1)) {
        return "UNIT " + number(args[0]) + " OK " + QByteArray::number(m_statPolls[args[0]]++);
    }
    if (word == "MAPDISAB" && takes(2)) {
        m_disabled.insert({args[0], args[1]});
        return Ok;
    }
    if (word == "MAPENAB" && takes(2)) {
        m_disabled.erase({args[0], args[1]});
        return Ok;
    }
    if (word == "SET" && takes(2)) {
        m_lit.insert({args[0], args[1]});
        return Ok;
    }
    if (word == "RES" && takes(2)) {
        m_lit.erase({args[0], args[1]});
        return Ok;
    }
    if (word == "UENABLE" && takes(1)) {
        m_enabled.insert(args[0]);
        return Ok;
    }
    if (word == "REFRESH" && takes(0)) {
        return Ok;
    }
    return std::nullopt;
}

// An existing route is overwritten in place, so its position stays, and fields 5 to 7 return to 0,
// which drops an earlier AND or OR.
void SimEngine::mapRoute(const QList<int> &args)
{
    const Entry entry = composeEntry({args[0], args[1], args[2], args[3], 1, 0, 0, 0});
    const qsizetype index = findOutput(args[0], args[1]);
    if (index >= 0) {
        m_entries[index] = entry;
    } else {
        m_entries.append(entry);
    }
}

void SimEngine::clearRoute(int unit, int channel)
{
    const qsizetype index = findOutput(unit, channel);
    if (index >= 0) {
        // Overwrites the entry with a gap instead of removing it, so later entries keep their
        // RAWMAP positions.
        m_entries[index] = makeEntry(GapRoute);
    }
}

QByteArray SimEngine::routeOf(int unit, int channel) const
{
    const qsizetype index = findOutput(unit, channel);
    if (index >= 0) {
        return m_entries[index].text;
    }
    // Composed for the answer only and not stored. Field 4 is 0 here, while MAP, AND and OR write
    // 1.
    return composeEntry({unit, channel, 0, 0, 0, 0, 0, 0}).text;
}

void SimEngine::loadTable(const QByteArray &fileText)
{
    // Replaces only the table; lit, disabled and enabled states stay as they are.
    m_entries.clear();
    for (QByteArray line : fileText.split('\n')) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        // Also drops the empty piece that split() yields after a final newline. An all-zero route
        // is not blank, so gaps in the file keep their place.
        if (!line.trimmed().isEmpty()) {
            m_entries.append(makeEntry(line));
        }
    }
}

QList<QByteArray> SimEngine::entries() const
{
    QList<QByteArray> texts;
    for (const Entry &entry : m_entries) {
        texts.append(entry.text);
    }
    return texts;
}

QByteArray SimEngine::dumpText(qint64 bytesIn, qint64 bytesOut) const
{
    QByteArray text;
    for (const Entry &entry : m_entries) {
        text += "entry " + entry.text + '\n';
    }
    // The sets iterate in sorted order, so equal states give equal text whatever the order of the
    // commands.
    for (const auto &[unit, channel] : m_lit) {
        text += "lit " + number(unit) + ' ' + number(channel) + '\n';
    }
    for (const auto &[unit, channel] : m_disabled) {
        text += "disabled " + number(unit) + ' ' + number(channel) + '\n';
    }
    for (int unit : m_enabled) {
        text += "enabled " + number(unit) + '\n';
    }
    text += "bytes_in " + QByteArray::number(bytesIn) + '\n';
    text += "bytes_out " + QByteArray::number(bytesOut) + '\n';
    return text;
}

int TableFieldValue(const QByteArray &text)
{
    constexpr int Limit = std::numeric_limits<int16_t>::max();
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int value = 0;
    while (i < n && isDigit(text[i])) {
        // Clamped at 32768 on each digit, so the int cannot overflow and the negative end is still
        // reachable: "-40000" reads -32768, while "40000" is cut to 32767 at the return.
        value = std::min(value * 10 + (text[i] - '0'), Limit + 1);
        ++i;
    }
    return negative ? -value : std::min(value, Limit);
}

QByteArray EscapeLineBytes(const QByteArray &bytes)
{
    static const char Hex[] = "0123456789abcdef";
    QByteArray text;
    for (char c : bytes) {
        // Where char is signed, a byte from 0x80 up would be negative and index outside Hex; as
        // unsigned, 0xE9 becomes \xe9.
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '\r':
            text += "\\r";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\t':
            text += "\\t";
            break;
        // Doubled so that a backslash received as such cannot be mistaken for the start of an
        // escape.
        case '\\':
            text += "\\\\";
            break;
        default:
            if (byte < 0x20 || byte >= 0x7f) {
                text += "\\x";
                text += Hex[byte >> 4];
                text += Hex[byte & 0xF];
            } else {
                text += c;
            }
        }
    }
    return text;
}
