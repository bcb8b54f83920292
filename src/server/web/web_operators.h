#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The operators file: one operator a line, "NAME:pbkdf2-sha256:ITERATIONS:SALT:HASH" with the
// salt and the derived key in base64; blank lines and lines starting with "#" are skipped.
// Only the salted hash is kept: no password is stored.

// A sign-in derives the key on the thread that serves every face (Qt 6.4.2's HTTP server
// crashes on a response given later through a future): 10 000 rounds took 0.1 s here,
// 210 000 took 2.4 s, longer than a Videohub client waits for its ACK.
inline constexpr int DefaultPasswordIterations = 10000;

struct OperatorEntry
{
    QString name;
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;

    friend bool operator==(const OperatorEntry &, const OperatorEntry &) = default;
};

struct OperatorsParse
{
    QList<OperatorEntry> operators;
    // "line 3: ..." for each line that is not an operator.
    QStringList problems;
};

[[nodiscard]] OperatorsParse ParseOperators(const QString &text);

// Why a name cannot be an operator's (empty, longer than 64, a ":" or a control character);
// empty when it can.
[[nodiscard]] QString OperatorNameProblem(const QString &name);

// PBKDF2 with HMAC-SHA256, 32 bytes.
[[nodiscard]] QByteArray PasswordHash(const QString &password, const QByteArray &salt, int iterations);

[[nodiscard]] OperatorEntry MakeOperator(const QString &name, const QString &password, const QByteArray &salt,
                                         int iterations = DefaultPasswordIterations);
[[nodiscard]] QString OperatorLine(const OperatorEntry &entry);

// The file's text with the operator added, or its line replaced when the name is there.
[[nodiscard]] QString WithOperator(const QString &fileText, const OperatorEntry &entry);

// The operator of that name whose hash the password gives, compared in constant time.
[[nodiscard]] bool PasswordMatches(const OperatorEntry &entry, const QString &password);
[[nodiscard]] std::optional<OperatorEntry> FindOperator(const QList<OperatorEntry> &operators,
                                                        const QString &name);
