#include "platform/text/rounding.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace platform {

long double roundHalfEvenFloat(long double value) {
    // nearbyint follows the current rounding mode; make sure it is to-nearest-even.
    const int saved = std::fegetround();
    if (saved != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    long double r = std::nearbyintl(value);
    if (saved != FE_TONEAREST) std::fesetround(saved);
    return r;
}

int64_t roundHalfEven(long double value) {
    if (std::isnan(value)) return 0;
    const long double r = roundHalfEvenFloat(value);
    constexpr long double kLimit = 9223372036854775808.0L;  // 2^63, exact in long double
    if (r >= kLimit) return std::numeric_limits<int64_t>::max();
    if (r < -kLimit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

}  // namespace platform
