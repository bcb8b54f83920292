/*
 * Reads passwords from the terminal and loads and updates the operators file. AddOperatorToFile
 * checks the name and the existing file before it asks for a password, and opens the new file only
 * after both entries agree, so an earlier failure leaves the old file as it was.
 */
#include "server/web/operator_file.h"

#include "server/web/web_operators.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int SaltWords = 4;

QByteArray RandomSalt()
{
    // fillRange counts in 32-bit words, so the buffer must hold four bytes for each: 16 in all.
    QByteArray salt(qsizetype(SaltWords) * 4, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), SaltWords);
    return salt;
}

} // namespace

std::optional<QString> ReadPasswordWithoutEcho(const QString &prompt)
{
    // Opened directly, so it works even when standard input is redirected.
    const int terminal = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (terminal < 0) {
        return std::nullopt;
    }
    termios saved{};
    if (::tcgetattr(terminal, &saved) != 0) {
        ::close(terminal);
        return std::nullopt;
    }
    termios silent = saved;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // Still echoes the line feed, so the cursor moves on after Enter.
    silent.c_lflag |= ECHONL;
    // Silent before the prompt shows, so that nothing typed after it is echoed or flushed.
    const QByteArray promptText = prompt.toLocal8Bit();
    // Input typed before this point is discarded. On failure the loop is skipped, but the saved
    // settings are still restored.
    bool written = ::tcsetattr(terminal, TCSAFLUSH, &silent) == 0;
    written =
        written && ::write(terminal, promptText.constData(), static_cast<size_t>(promptText.size())) >= 0;
    QByteArray line;
    bool ended = false;
    while (written && !ended) {
        char c = 0;
        const ssize_t got = ::read(terminal, &c, 1);
        if (got <= 0) {
            written = false;
        } else if (c == '\n') {
            ended = true;
        } else {
            line.append(c);
        }
    }
    ::tcsetattr(terminal, TCSAFLUSH, &saved);
    ::close(terminal);
    // A line cut off by end of input or an error is dropped. Enter alone gives an empty string,
    // which the caller can tell from no input.
    if (!ended) {
        return std::nullopt;
    }
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    return QString::fromLocal8Bit(line);
}

QString AddOperatorToFile(const QString &path, const QString &name, const PasswordAsker &ask, int iterations)
{
    if (QString problem = OperatorNameProblem(name); !problem.isEmpty()) {
        return problem;
    }
    QString text;
    QFile existing(path);
    // A missing file is no error: the text stays empty and the file is created.
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly)) {
            return QStringLiteral("%1: %2").arg(path, existing.errorString());
        }
        text = QString::fromUtf8(existing.readAll());
        existing.close();
        if (const QStringList problems = ParseOperators(text).problems; !problems.isEmpty()) {
            return QStringLiteral("%1: %2").arg(path, problems.first());
        }
    }
    const std::optional<QString> password = ask(QStringLiteral("Password for %1: ").arg(name));
    if (!password) {
        return QStringLiteral("no password: it is read from the terminal");
    }
    if (password->isEmpty()) {
        return QStringLiteral("the password is empty");
    }
    // No second answer also counts as different, because an empty optional does not equal a
    // password.
    if (ask(QStringLiteral("The same password again: ")) != password) {
        return QStringLiteral("the two passwords differ");
    }
    // Writes to a temporary file that replaces the old one only on commit(), which also reports
    // earlier write errors.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    }
    // Set before the content is written, so the entries are not readable by others meanwhile.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(WithOperator(text, MakeOperator(name, *password, RandomSalt(), iterations)).toUtf8());
    if (!file.commit()) {
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    }
    return {};
}

OperatorsFileRead ReadOperatorsFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {{}, QStringLiteral("%1: %2").arg(path, file.errorString())};
    }
    const OperatorsParse parse = ParseOperators(QString::fromUtf8(file.readAll()));
    if (!parse.problems.isEmpty()) {
        return {{}, QStringLiteral("%1: %2").arg(path, parse.problems.first())};
    }
    // A file without operators is a problem too, so an empty problem means at least one operator.
    if (parse.operators.isEmpty()) {
        return {{}, QStringLiteral("%1 names no operator: add one with --add-operator NAME").arg(path)};
    }
    return {parse.operators, {}};
}
