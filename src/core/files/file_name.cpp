/*
 * Cuts the last component out of a path written with either kind of slash, keeping its beginning
 * when long.
 */
#include "core/files/file_name.h"

#include <algorithm>

namespace {
constexpr qsizetype MaxNameLength = 50;
}

QString ParseFilename(const QString &TallyFile)
{
    const qsizetype separator = std::max(TallyFile.lastIndexOf(u'/'), TallyFile.lastIndexOf(u'\\'));
    if (separator < 1) {
        return {};
    }
    return TallyFile.mid(separator + 1, MaxNameLength);
}
