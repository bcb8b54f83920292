/*
 * Cuts the main CPU's version out of a collected answer and builds the identity and program
 * version texts.
 */
#include "core/link/identity.h"

#include "core/common/number_text.h"

VersionCut CutVersion(const QString &buffer)
{
    const qsizetype p = buffer.indexOf(QLatin1String("MAIN"));
    const qsizetype n = buffer.size();
    if (n > 4 && p >= 0) {
        // Only the last character is left off, so line ends before it stay: "VER\r\nMAIN 7.4\r\n."
        // has p 5 and n 16, which gives the 10 characters "MAIN 7.4\r\n".
        return {buffer.mid(p, n - p - 1), true};
    }
    return {QStringLiteral("MAINV0"), false};
}

QString InfoStringText(const QString &mainCpuVersion, const QString &systemName, uint8_t port)
{
    const QString gap = QStringLiteral("   ");
    return mainCpuVersion + gap + u'V' + NumberText(VORN6_VERSION_MAJOR) + u'.' +
           NumberText(VORN6_VERSION_MINOR) + gap + systemName + gap + QLatin1String("Com") + NumberText(port);
}

QString ProgramVersionText()
{
    return QLatin1String("Version ") + NumberText(VORN6_VERSION_MAJOR) + u'.' +
           NumberText(VORN6_VERSION_MINOR) + u'.' + NumberText(VORN6_VERSION_REVISION) +
           QLatin1String("\r\nVorn Six configurator for tally routing systems");
}
