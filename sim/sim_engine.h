#pragma once

#include <QByteArray>
#include <QList>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>

// The main CPU as the simulator plays it: one received command line in, the answer out,
// with the routing table, the lit and disabled outputs and the enabled units as model.
// No I/O: the pty server feeds it lines and sends what it returns.
class SimEngine
{
public:
    static constexpr const char *DefaultVersion = "MAIN V207 VORN SIX";
    static constexpr const char *GapRoute = "[0][0][0][0][0][0][0][0]";

    explicit SimEngine(QByteArray version = DefaultVersion);

    // The answer line (no echo, no framing) for one line without its terminator;
    // carries out the command on the model.
    QByteArray answerLine(const QByteArray &line);
    // The whole answer as the device sends it: echo, CR LF, answer line, CR LF, ".".
    [[nodiscard]] static QByteArray frame(const QByteArray &echo, const QByteArray &answer);
    QByteArray respond(const QByteArray &line) { return frame(line, answerLine(line)); }

    // Starts from the route strings of a tally matrix file (one per line, blank lines skipped).
    void loadTable(const QByteArray &fileText);

    [[nodiscard]] QList<QByteArray> entries() const;
    // The model as text, one fact per line: "entry <route>", "lit u c", "disabled u c",
    // "enabled u", "bytes_in n", "bytes_out n".
    [[nodiscard]] QByteArray dumpText(qint64 bytesIn, qint64 bytesOut) const;

private:
    using Output = std::pair<int, int>;
    struct Entry
    {
        QByteArray text;
        std::array<int, 8> fields{};
    };

    [[nodiscard]] static Entry makeEntry(const QByteArray &text);
    [[nodiscard]] static Entry composeEntry(const std::array<int, 8> &fields);
    [[nodiscard]] static bool isGap(const Entry &entry);
    // Index of the output's (first) entry, or -1.
    [[nodiscard]] qsizetype findOutput(int unit, int channel) const;
    void setBoolean(const QList<int> &args, int mode);
    // The answer to a command of the routing table; nothing when the line is no such command.
    std::optional<QByteArray> tableAnswer(const QByteArray &word, const QList<int> &args);
    // The answer to a command of the device itself, its units and their outputs; nothing
    // when the line is no such command.
    std::optional<QByteArray> deviceAnswer(const QByteArray &word, const QList<int> &args);
    void mapRoute(const QList<int> &args);
    void clearRoute(int unit, int channel);
    // The output's entry, or one with only its address when it has none.
    [[nodiscard]] QByteArray routeOf(int unit, int channel) const;

    QByteArray m_version;
    QList<Entry> m_entries;
    std::set<Output> m_lit;
    std::set<Output> m_disabled;
    std::set<int> m_enabled;
    std::map<int, quint32> m_bitsPolls;
    std::map<int, quint32> m_statPolls;
};

// A field of a route string in a table file as the device reads it, with no help from the
// program's number conversion: blanks before it skipped, an optional sign and decimal
// digits, anything after them ignored; no digits read 0. Kept to 16 bits.
[[nodiscard]] int TableFieldValue(const QByteArray &text);

// A received line for the simulator's log: CR, LF, TAB and backslash as \r, \n, \t, \\,
// other bytes outside printable ASCII as \xNN.
[[nodiscard]] QByteArray EscapeLineBytes(const QByteArray &bytes);
