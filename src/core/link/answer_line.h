#pragma once

#include <QString>
#include <QStringView>

// The answer line of a device answer: the text between the first LF and the next CR
// (from the start when there is no LF); "" when no CR follows. Further LFs before that CR
// belong to the line, as the device's answers have always been read.
[[nodiscard]] QString GetResponse(QStringView StringInput);

// What the console says beside the time of an exchange: "no answer (time-out)" when
// nothing arrived, "incomplete answer (no \".\")" when the answer did not end in its ".",
// else "".
[[nodiscard]] QString ExchangeNote(bool anythingArrived, bool complete);

// Why the console does not send a command line: one with a CR or LF in it would reach the
// device as two commands; "" when it may go.
[[nodiscard]] QString ConsoleLineRefusal(QStringView line);
