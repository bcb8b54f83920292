#pragma once

#include "server/web/web_operators.h"

#include <QString>

#include <functional>
#include <optional>

// Reads one line typed at the controlling terminal with its echo off, the prompt written
// to the terminal; nothing when there is no terminal or the input ends. The echo is back on
// when it returns.
[[nodiscard]] std::optional<QString> ReadPasswordWithoutEcho(const QString &prompt);

// Asks for the operator's password twice (through ask, with the prompt) and writes the
// operator, with a new random salt, into the operators file: added, or its line replaced.
// The file is written whole and readable by its owner only. Returns why nothing was
// written, or an empty text.
using PasswordAsker = std::function<std::optional<QString>(const QString &prompt)>;
[[nodiscard]] QString AddOperatorToFile(const QString &path, const QString &name, const PasswordAsker &ask,
                                        int iterations);

// The operators of the file, or why it cannot be used: it cannot be read, or a line of it is
// no operator ("line 3: ..."), so that a mistake in it is not a lockout found at the show.
struct OperatorsFileRead
{
    QList<OperatorEntry> operators;
    QString problem;
};
[[nodiscard]] OperatorsFileRead ReadOperatorsFile(const QString &path);
