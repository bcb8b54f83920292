#pragma once

#include <QString>

// One line for whoever started the program from a terminal: "vorn6: " and the text, on stderr.
void ReportOnTerminal(const QString &text);
