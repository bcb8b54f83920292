/*
 * Reads an ini file into one flat hash and answers lookups from it. load() fetches the bytes and
 * parse() decodes them, walks the lines while remembering the current section, and stores each
 * value under a key built by entryKey. value() builds its key with the same function, so storing
 * and finding must go on folding names alike.
 */
#include "core/files/ini_file.h"

#include "core/files/windows_1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Appends the name folded to one case; plain ASCII names, nearly all of them, are folded
// here without the full Unicode case folding.
void appendFolded(QString &out, const QString &name)
{
    for (const QChar c : name) {
        if (c.unicode() >= 0x80) {
            // Nothing has been appended yet when this is reached, so the whole name is folded in
            // one way and never half by each.
            out += name.toCaseFolded();
            return;
        }
    }
    // The section may already stand in out, so folding starts where this name begins.
    const qsizetype start = out.size();
    out += name;
    for (qsizetype i = start; i < out.size(); ++i) {
        const char16_t c = out[i].unicode();
        if (c >= u'A' && c <= u'Z') {
            out[i] = QChar(char16_t(c + (u'a' - u'A')));
        }
    }
}

QString entryKey(const QString &section, const QString &key)
{
    // A parsed name cannot hold the line feed, since lines are split at it, so section "a" with
    // key "bc" never meets "ab" with "c".
    QString where;
    where.reserve(section.size() + 1 + key.size());
    appendFolded(where, section);
    where += u'\n';
    appendFolded(where, key);
    return where;
}

QString trimmedBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // CR counts as blank because splitting at LF leaves it at the end of CR LF lines.
    auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r'; };
    while (begin < end && blank(text[begin])) {
        ++begin;
    }
    while (end > begin && blank(text[end - 1])) {
        --end;
    }
    return text.mid(begin, end - begin).toString();
}

} // namespace

IniFile IniFile::load(const QString &path)
{
    IniFile ini;
    // Checked first so that a folder gives this fixed reason instead of the system's wording.
    if (QFileInfo(path).isDir()) {
        ini.m_readError = QStringLiteral("a folder, not a file");
        return ini;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ini.m_readError = file.errorString();
        return ini;
    }
    return parse(file.readAll());
}

IniFile IniFile::parse(const QByteArray &content)
{
    IniFile ini;
    // Files written by older Windows editors are in their code page, not UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(content);
    if (utf8.hasError()) {
        text = FromWindows1252(content);
    }
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    bool inSection = false;
    QString section;
    for (QStringView rawLine : QStringView(text).split(u'\n')) {
        const QString line = trimmedBlanks(rawLine);
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) {
            continue;
        }
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // A header without "]" is skipped and the section before it stays current; text after
            // the "]" is ignored.
            if (close > 0) {
                section = trimmedBlanks(QStringView(line).mid(1, close - 1));
                inSection = true;
            }
            continue;
        }
        // The first "=" divides the line, so "a=b=c" is key "a" with value "b=c".
        const qsizetype equals = line.indexOf(u'=');
        if (!inSection || equals < 0) {
            continue;
        }
        const QString key = trimmedBlanks(QStringView(line).left(equals));
        QString value = trimmedBlanks(QStringView(line).mid(equals + 1));
        // The length test keeps a lone quote from counting as a pair. Trimming came before, so
        // blanks inside the quotes survive.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) {
            value = value.mid(1, value.size() - 2);
        }
        if (!key.isEmpty()) {
            const QString where = entryKey(section, key);
            // insert() would replace the stored value, so this test is what makes the first
            // duplicate win.
            if (!ini.m_values.contains(where)) {
                ini.m_values.insert(where, value);
            }
        }
    }
    return ini;
}

QString IniFile::value(const QString &section, const QString &key) const
{
    // An absent key and a key with nothing after "=" both read as empty.
    return m_values.value(entryKey(section, key));
}
