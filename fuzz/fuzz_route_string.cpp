#include "core/routing/route_string.h"
#include "fuzz/fuzz_check.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

std::array<int16_t, 8> fieldsOf(const RouteFields &f)
{
    return {f.outUnit,   f.outChannel, f.inUnit,        f.inChannel,
            f.mapEnable, f.boolInUnit, f.boolInChannel, f.boolMode};
}

// What the program composes from numbers that three characters can write, it reads back.
void checkComposedRoutes(const uint8_t *data, size_t size)
{
    std::array<uint16_t, 7> raw{};
    std::memcpy(raw.data(), data, std::min(size, sizeof raw));
    std::array<int16_t, 7> n{};
    for (std::size_t i = 0; i < n.size(); ++i) {
        n[i] = int16_t(-99 + raw[i] % 1099);
    }
    const auto single = fieldsOf(ParseRouteString(ComposeSingleRoute(n[0], n[1], n[2], n[3])));
    FUZZ_CHECK((single == std::array<int16_t, 8>{n[0], n[1], n[2], n[3], 1, 0, 0, 0}));
    const auto boolean =
        fieldsOf(ParseRouteString(ComposeBoolRoute(n[0], n[1], n[2], n[3], n[4], n[5], n[6])));
    FUZZ_CHECK((boolean == std::array<int16_t, 8>{n[0], n[1], n[2], n[3], 1, n[4], n[5], n[6]}));
}

} // namespace

// The input as a route string from the device or a tally matrix file (8-bit characters).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto fields = fieldsOf(ParseRouteString(text));

    // Three characters write no number below -99; beyond 999 only with an exponent ("9E9").
    const bool exponent =
        text.contains(u'e', Qt::CaseInsensitive) || text.contains(u'd', Qt::CaseInsensitive);
    for (const int16_t field : fields) {
        FUZZ_CHECK(field >= -99);
        FUZZ_CHECK(exponent || field <= 999);
    }

    // The k-th "[" opens field k: fields without their "[" read 0, and from the ninth "["
    // on nothing counts, nor does anything before the first.
    const qsizetype brackets = text.count(u'[');
    for (qsizetype k = brackets; k < qsizetype(fields.size()); ++k) {
        FUZZ_CHECK(fields[std::size_t(k)] == 0);
    }
    if (brackets > 8) {
        qsizetype ninth = -1;
        for (int k = 0; k < 9; ++k) {
            ninth = text.indexOf(u'[', ninth + 1);
        }
        FUZZ_CHECK(fieldsOf(ParseRouteString(QStringView(text).first(ninth))) == fields);
    }
    if (brackets > 0) {
        FUZZ_CHECK(fieldsOf(ParseRouteString(QStringView(text).mid(text.indexOf(u'[')))) == fields);
    }

    checkComposedRoutes(data, size);
    return 0;
}
