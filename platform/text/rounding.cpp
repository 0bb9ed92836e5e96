#include "platform/text/rounding.h"

#include <cmath>
#include <limits>

namespace platform {

// Explicit rather than nearbyintl: the result must not depend on the caller's rounding
// mode, and the compiler may move a builtin across fesetround. Every step is exact:
// floor of a non-negative value, then a - floor(a) (exact by Sterbenz's lemma for
// a >= 1, trivially for a < 1).
long double roundHalfEvenFloat(long double value) {
    if (!std::isfinite(value)) return value;
    const long double a = std::fabs(value);
    const long double f = std::floor(a);
    const long double frac = a - f;
    long double r = f;
    if (frac > 0.5L || (frac == 0.5L && std::fmod(f, 2.0L) != 0)) r = f + 1;
    return std::signbit(value) ? -r : r;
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
