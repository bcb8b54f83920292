#include "core/common/number_text.h"
#include "fuzz/fuzz_check.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Nearest whole number, halves to the even neighbour, the ends of the type for values
// beyond it, 0 for NaN.
template <typename T> void checkRounding(double value, T rounded)
{
    if (std::isnan(value)) {
        FUZZ_CHECK(rounded == 0);
    } else if (value <= std::numeric_limits<T>::min()) {
        FUZZ_CHECK(rounded == std::numeric_limits<T>::min());
    } else if (value >= std::numeric_limits<T>::max()) {
        FUZZ_CHECK(rounded == std::numeric_limits<T>::max());
    } else {
        const double distance = std::abs(double(rounded) - value);
        FUZZ_CHECK(distance <= 0.5);
        FUZZ_CHECK(distance < 0.5 || rounded % 2 == 0);
    }
}

void checkNumber(const QString &text)
{
    const double value = LeadingNumber(text);
    FUZZ_CHECK(std::isfinite(value));

    // Blanks, tabs and line feeds count nowhere.
    QString spaced = text;
    spaced.insert(spaced.size() / 2, u" \t\n");
    FUZZ_CHECK(LeadingNumber(spaced) == value);

    // Reading stops at the first character that cannot continue the number.
    FUZZ_CHECK(LeadingNumber(text + u'#') == value);

    checkRounding(value, RoundToInt16(value));
    checkRounding(value, RoundToByte(value));
}

} // namespace

// The input as typed or configured text (UTF-8), and its bytes as raw UTF-16 code units,
// which reach lone surrogates too; its first eight bytes as a double for the rounding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    checkNumber(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));

    QString units(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), data, size / 2 * 2);
    checkNumber(units);

    if (size >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        checkRounding(value, RoundToInt16(value));
        checkRounding(value, RoundToByte(value));
    }
    return 0;
}
