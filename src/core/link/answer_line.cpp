/*
 * Holds the text rules around one command and its answer: picking out the answer line, wording the
 * note on an exchange and refusing input with line breaks.
 */
#include "core/link/answer_line.h"

QString GetResponse(QStringView StringInput)
{
    // Without an LF, indexOf gives -1 and start becomes 0. In "VER\r\nMAIN 7.4\r\n." the LF is at
    // 4 and the CR at 13, so the 8 characters from 5 are "MAIN 7.4".
    const qsizetype start = StringInput.indexOf(u'\n') + 1;
    const qsizetype cr = StringInput.indexOf(u'\r', start);
    // Covers both a missing CR (-1) and an empty line, where the CR stands at start itself.
    if (cr <= start) {
        return {};
    }
    return StringInput.mid(start, cr - start).toString();
}

QString ExchangeNote(bool anythingArrived, bool complete)
{
    if (!anythingArrived) {
        return QStringLiteral("no answer (time-out)");
    }
    return complete ? QString() : QStringLiteral("incomplete answer (no \".\")");
}

QString ConsoleLineRefusal(QStringView line)
{
    if (!line.contains(u'\r') && !line.contains(u'\n')) {
        return QString();
    }
    return QStringLiteral("Not sent: the command box holds a line break (pasted text?), and each line would "
                          "reach the tally system as a command of its own. Send one command at a time.");
}
