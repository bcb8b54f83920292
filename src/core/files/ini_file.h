#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The configuration file reader: "[section]" headers, "key=value" lines, comment lines
// starting with ";" or "#". Section and key names are matched without regard to case,
// blanks and tabs around names and values are dropped, one pair of surrounding double
// quotes is removed, the first of duplicate keys wins and a repeated section header
// continues that section. Keys before any section belong to no section and are never
// found. Lines may end with LF or CR LF and be of any length; a UTF-8 byte order mark
// is skipped; a file that is not valid UTF-8 is read as Windows-1252. Anything missing
// reads as an empty text.
class IniFile
{
public:
    IniFile() = default;

    // Reads the whole file; a missing or unreadable file (or a folder) gives an empty
    // reader whose readError() says why.
    [[nodiscard]] static IniFile load(const QString &path);
    [[nodiscard]] static IniFile parse(const QByteArray &content);

    [[nodiscard]] QString value(const QString &section, const QString &key) const;
    // Why load() read nothing ("Permission denied", "a folder, not a file"), else "".
    [[nodiscard]] const QString &readError() const { return m_readError; }

private:
    // "section" + '\n' + "key", both folded to lower case.
    QHash<QString, QString> m_values;
    QString m_readError;
};
