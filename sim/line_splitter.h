#pragma once

#include <QByteArray>

#include <optional>

// Cuts the received byte stream into command lines as the main CPU does: a line ends at
// CR, LF or CR LF. A CR is a whole terminator on its own, so "\rVER\r\n" is an empty line
// and then "VER"; whether an LF follows a CR is known only when the next byte comes, so
// a CR at the end of the received bytes stays pending until then (or until finishCr()).
class LineSplitter
{
public:
    struct Line
    {
        QByteArray text;       // without terminator
        QByteArray terminator; // "\r", "\n" or "\r\n"
    };

    // Takes one byte; returns the line it completes, if any. A byte after a pending CR
    // that is not LF first completes the CR's line, and that line is returned while the
    // byte starts the next one.
    std::optional<Line> push(char byte);
    [[nodiscard]] bool crPending() const { return m_crPending; }
    // Ends a pending CR line as a lone CR (no LF came in time).
    std::optional<Line> finishCr();

private:
    QByteArray m_text;
    bool m_crPending = false;
};
