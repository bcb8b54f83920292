#include "core/files/ini_file.h"
#include "fuzz/fuzz_check.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace {

// The keys the program reads, as written in the file and in other cases.
const QStringList &programKeys()
{
    static const QStringList keys = {QStringLiteral("System"),   QStringLiteral("EnabledUnits"),
                                     QStringLiteral("CommPort"), QStringLiteral("CommDevice"),
                                     QStringLiteral("Output 1"), QStringLiteral("Input 1")};
    return keys;
}

} // namespace

// The input as the bytes of a configuration file edited by hand.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    const IniFile ini = IniFile::parse(content);
    QByteArray crlf = content;
    const IniFile iniCrlf = IniFile::parse(crlf.replace("\n", "\r\n"));
    const QString section = QStringLiteral("VornSix");

    for (const QString &key : programKeys()) {
        const QString value = ini.value(section, key);
        FUZZ_CHECK(!value.contains(u'\n'));
        // Names match without regard to case.
        FUZZ_CHECK(ini.value(section.toUpper(), key.toLower()) == value);
        // CR LF line ends read as LF ones do.
        FUZZ_CHECK(iniCrlf.value(section, key) == value);
    }

    // Any one-line value written by hand reads back as written, unless it is in quotes.
    const QString value = QString::fromUtf8(content).remove(u'\n').trimmed();
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) {
        return 0;
    }
    const IniFile written = IniFile::parse("[VornSix]\r\nSystem=" + value.toUtf8() + "\r\n");
    FUZZ_CHECK(written.value(section, QStringLiteral("System")) == value);
    return 0;
}
