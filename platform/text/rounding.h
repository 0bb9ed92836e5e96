#pragma once
// Round to the nearest integer with halves to the even neighbour, in extended precision.
#include <cstdint>

namespace platform {

// Saturates at the int64 limits; NaN gives 0.
int64_t roundHalfEven(long double value);
// Same rule, kept as a floating value (no saturation): for intermediate results.
long double roundHalfEvenFloat(long double value);

}  // namespace platform
