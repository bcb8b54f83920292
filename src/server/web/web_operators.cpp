/*
 * Reads, checks and writes the text of the operators file and compares passwords with its hashes.
 * ParseOperators() goes line by line and gathers problems beside the good entries, so one bad line
 * does not lock out the others. MakeOperator() derives the hash, OperatorLine() writes it out and
 * WithOperator() puts that line in the file's text; PasswordMatches() derives again with the
 * entry's own salt and iterations. Reading and writing the file itself is left to the caller, and
 * the salt comes from there too.
 */
#include "server/web/web_operators.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>

namespace {

constexpr char Scheme[] = "pbkdf2-sha256";
constexpr qsizetype MostNameCharacters = 64;
// ParseLine() accepts a hash of just this length and PasswordHash() derives as much, so a change
// here refuses the entries already written.
constexpr int HashBytes = 32;

QString LineName(const QString &line)
{
    return line.section(u':', 0, 0);
}

std::optional<OperatorEntry> ParseLine(const QString &line, QString &problem)
{
    const QStringList fields = line.split(u':');
    // A ":" is not escaped, so one in a name would shift the fields; this is why
    // OperatorNameProblem() refuses it.
    if (fields.size() != 5) {
        problem = QStringLiteral("not NAME:%1:ITERATIONS:SALT:HASH").arg(QLatin1String(Scheme));
        return std::nullopt;
    }
    if (const QString nameProblem = OperatorNameProblem(fields.at(0)); !nameProblem.isEmpty()) {
        problem = nameProblem;
        return std::nullopt;
    }
    if (fields.at(1) != QLatin1String(Scheme)) {
        problem = QStringLiteral("unknown scheme \"%1\"").arg(fields.at(1));
        return std::nullopt;
    }
    bool ok = false;
    const int iterations = fields.at(2).toInt(&ok);
    // AbortOnBase64DecodingErrors makes a stray character an error, where the default would skip
    // it; salt and hash then test as false below, before they are dereferenced.
    const auto salt =
        QByteArray::fromBase64Encoding(fields.at(3).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash =
        QByteArray::fromBase64Encoding(fields.at(4).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!ok || iterations < 1) {
        problem = QStringLiteral("iterations \"%1\" not a positive number").arg(fields.at(2));
    } else if (!salt || (*salt).size() < 8) {
        problem = QStringLiteral("the salt is not base64 of 8 bytes or more");
    } else if (!hash || (*hash).size() != HashBytes) {
        problem = QStringLiteral("the hash is not base64 of %1 bytes").arg(HashBytes);
    } else {
        return OperatorEntry{fields.at(0), iterations, *salt, *hash};
    }
    return std::nullopt;
}

} // namespace

OperatorsParse ParseOperators(const QString &text)
{
    OperatorsParse parse;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        // Only a "#" in the first column marks a comment; after a space the line is read as an
        // operator and reported.
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) {
            continue;
        }
        QString problem;
        if (const std::optional<OperatorEntry> entry = ParseLine(line, problem)) {
            // The first entry of a name wins. Names are compared exactly, so "Desk" and "desk" are
            // two operators.
            if (FindOperator(parse.operators, entry->name)) {
                parse.problems.append(
                    QStringLiteral("line %1: \"%2\" named again").arg(i + 1).arg(entry->name));
            } else {
                parse.operators.append(*entry);
            }
        } else {
            parse.problems.append(QStringLiteral("line %1: %2").arg(i + 1).arg(problem));
        }
    }
    return parse;
}

QString OperatorNameProblem(const QString &name)
{
    if (name.isEmpty()) {
        return QStringLiteral("the name is empty");
    }
    if (name.size() > MostNameCharacters) {
        return QStringLiteral("the name is longer than %1 characters").arg(MostNameCharacters);
    }
    for (const QChar c : name) {
        if (c == u':' || c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph) {
            return QStringLiteral("the name has a \":\" or a control character");
        }
    }
    return {};
}

QByteArray PasswordHash(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              HashBytes);
}

OperatorEntry MakeOperator(const QString &name, const QString &password, const QByteArray &salt,
                           int iterations)
{
    return {name, iterations, salt, PasswordHash(password, salt, iterations)};
}

QString OperatorLine(const OperatorEntry &entry)
{
    return QStringLiteral("%1:%2:%3:%4:%5")
        .arg(entry.name, QLatin1String(Scheme))
        .arg(entry.iterations)
        .arg(QString::fromLatin1(entry.salt.toBase64()), QString::fromLatin1(entry.hash.toBase64()));
}

QString WithOperator(const QString &fileText, const OperatorEntry &entry)
{
    QStringList lines = fileText.split(u'\n');
    // Text that ends in a newline splits into a last empty piece; without this a new operator
    // would land after a blank line. An empty file splits into that one piece and ends up with
    // just the new line.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    bool replaced = false;
    for (QString &line : lines) {
        // Each line of that name is replaced, also one that ParseLine() would refuse, so a broken
        // entry is mended in place.
        if (!line.startsWith(u'#') && LineName(line) == entry.name) {
            line = OperatorLine(entry);
            replaced = true;
        }
    }
    if (!replaced) {
        lines.append(OperatorLine(entry));
    }
    return lines.join(u'\n') + u'\n';
}

bool PasswordMatches(const OperatorEntry &entry, const QString &password)
{
    const QByteArray derived = PasswordHash(password, entry.salt, entry.iterations);
    if (derived.size() != entry.hash.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (qsizetype i = 0; i < derived.size(); ++i) {
        difference |= static_cast<unsigned char>(derived.at(i) ^ entry.hash.at(i));
    }
    return difference == 0;
}

std::optional<OperatorEntry> FindOperator(const QList<OperatorEntry> &operators, const QString &name)
{
    for (const OperatorEntry &entry : operators) {
        if (entry.name == name) {
            return entry;
        }
    }
    return std::nullopt;
}
