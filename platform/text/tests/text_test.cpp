/*
 * Pins down number rounding, formatting and parsing with tables of inputs and expected results,
 * each row checked on its own so that one failure does not hide the rest. Rounding comes first,
 * because the expected values there separate half-to-even from the formatters, which round halves
 * away from zero on the decimal digits. The formatting and parsing cases pass a fixed separator
 * set to each call that needs one, so they do not depend on the machine's locale. Two tests change
 * state of the process or thread, the rounding mode and LC_ALL, and undo it before they end.
 */
#include "platform/text/number_format.h"
#include "platform/text/rounding.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

using platform::NumberLocale;

namespace {
// The decimal separator comes first and the thousands separator second. Swapping them still
// compiles, since both are characters, and turns English into German.
const NumberLocale kEnglish{'.', ','};
const NumberLocale kFrench{',', ' '};
const NumberLocale kGerman{',', '.'};
}  // namespace

// Several rows need long double to be wider than double: 2.5000000000000001L would collapse to the
// tie 2.5 as a double and round to 2, not 3. The literals must therefore keep their L suffix.
TEST(RoundHalfEven, Table) {
    struct Case {
        long double in;
        int64_t out;
    } cases[] = {
        {0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {3.5L, 4}, {-0.5L, 0}, {-1.5L, -2}, {-2.5L, -2},
        {0.49999999999999999L, 0}, {2.5000000000000001L, 3}, {-2.4L, -2}, {-2.6L, -3},
        {167.0L, 167}, {500.0L / 3, 167}, {500.0L * 0.66L, 330},
        {4503599627370496.5L, 4503599627370496},      // 2^52 + 0.5: exact in extended
        {4503599627370497.5L, 4503599627370498},
        {9007199254740993.0L, 9007199254740993},      // not representable as a double
        {1e30L, std::numeric_limits<int64_t>::max()},
        {9223372036854775807.0L, std::numeric_limits<int64_t>::max()},
        {-1e30L, std::numeric_limits<int64_t>::min()},
        {-9223372036854775808.0L, std::numeric_limits<int64_t>::min()},
        {std::numeric_limits<long double>::infinity(), std::numeric_limits<int64_t>::max()},
        {-std::numeric_limits<long double>::infinity(), std::numeric_limits<int64_t>::min()},
        {std::numeric_limits<long double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::roundHalfEven(c.in), c.out) << static_cast<double>(c.in);
}

TEST(RoundHalfEven, AgreesWithTheLibraryInTheDefaultMode) {
    // nearbyint follows the current rounding mode, so it is a valid reference for half-to-even
    // only while that mode is to-nearest.
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    // A fixed seed gives the same 20000 values on each run, so a failure can be reproduced.
    uint64_t state = 12345;
    auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Dropping the low 11 of 64 bits leaves a 53-bit integer, which divided by 2^53 below
        // gives an exact fraction in [0, 1).
        return state >> 11;
    };
    for (int i = 0; i < 20000; ++i) {
        // The scale runs from -8 to 61, covering values that round to zero up to values just under
        // 2^61.
        int scale = static_cast<int>(next() % 70) - 8;
        long double x = std::ldexp(static_cast<long double>(next()) / (1ULL << 53), scale);
        // Below 2^61 the added half still fits a 64-bit significand, so these are true ties. The
        // sign is applied afterwards, which makes every sixth value a negative tie or zero-based
        // half.
        if (i % 3 == 0) x = std::floor(x) + 0.5L;  // exact halves
        if (i % 2 == 0) x = -x;
        ASSERT_EQ(platform::roundHalfEvenFloat(x), std::nearbyint(x)) << static_cast<double>(x);
    }
}

TEST(RoundHalfEven, DdsWordsOfTheDefaultSweep) {
    // Start one step below 1 MHz (step compensation), 358 kHz step, factor 10.737523 per Hz,
    // computed as Round(f / multiplier * factor) in extended precision.
    const double factor = 10.737523;
    const double multiplier = 1;
    const double step = platform::roundHalfEven((180e6L - 1e6L) / 500);
    EXPECT_EQ(step, 358000);
    // The cast comes before the division so that the whole expression runs in extended precision:
    // 642000 * 10.737523 = 6893489.766, which rounds to 6893490.
    EXPECT_EQ(platform::roundHalfEven(static_cast<long double>(1e6 - step) / multiplier * factor), 6893490);
    EXPECT_EQ(platform::roundHalfEven(static_cast<long double>(step) / multiplier * factor), 3844033);
    EXPECT_EQ(platform::roundHalfEven(100000.0L * 10.737523), 1073752);
}

TEST(RoundHalfEven, IgnoresTheCallersRoundingModeAndRestoresIt) {
    // Under this mode a mode-dependent rounding would turn 2.2 into 3 and -3.5 into -3, so the
    // checks below would expose it.
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    EXPECT_EQ(platform::roundHalfEven(2.2L), 2);
    EXPECT_EQ(platform::roundHalfEven(2.5L), 2);
    EXPECT_EQ(platform::roundHalfEvenFloat(-3.5L), -4.0L);
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    // The mode belongs to the thread and would leak into later tests. The checks above are
    // EXPECTs, which carry on after a failure, so this line is still reached.
    std::fesetround(FE_TONEAREST);
    EXPECT_EQ(platform::roundHalfEvenFloat(1e30L), 1e30L);
    EXPECT_TRUE(std::isnan(platform::roundHalfEvenFloat(std::numeric_limits<long double>::quiet_NaN())));
}

// p caps the significant digits and d fixes the decimals shown; zeros fill the gap. With p = 8 and
// d = 6, 123.456789 becomes 123.45679 and prints as 123.456790. Leading zeros do not count towards
// p, and a value that rounds to zero loses its minus sign.
TEST(NumberFormat, NAndF) {
    struct Case {
        long double value;
        int p, d;
        const char* n;
        const char* f;
    } cases[] = {
        {1.0L, 18, 3, "1.000", "1.000"},
        {180.0L, 18, 3, "180.000", "180.000"},
        {1234567.891L, 18, 2, "1,234,567.89", "1234567.89"},
        {358000.0L, 18, 0, "358,000", "358000"},
        {-1234.5L, 18, 0, "-1,235", "-1235"},         // halves away from zero on the decimal digits
        {0.125L, 18, 2, "0.13", "0.13"},
        {1000500.0L / 1e6L, 8, 3, "1.001", "1.001"},
        {2.675, 18, 2, "2.67", "2.67"},                // the double lies below 2.675
        // p significant digits where that keeps fewer digits than d decimals
        {123.456789L, 8, 6, "123.456790", "123.456790"},
        {1234.5678912L, 8, 6, "1,234.567900", "1234.567900"},
        {12.3456789L, 8, 6, "12.345679", "12.345679"},
        {0.000123456789L, 8, 6, "0.000123", "0.000123"},
        {0.0001234567891234L, 3, 9, "0.000123000", "0.000123000"},
        {99999999.4L, 8, 2, "99,999,999.00", "99999999.00"},
        {9.9996L, 18, 3, "10.000", "10.000"},
        // more digits before the point than p: scientific
        {123456789.0L, 8, 6, "1.2345679E+8", "1.2345679E+8"},
        {99999999.6L, 8, 0, "1E+8", "1E+8"},            // the carry makes nine digits
        {-1e19L, 18, 2, "-1E+19", "-1E+19"},
        // zeros and signs
        {0.0L, 18, 2, "0.00", "0.00"},
        {-0.0L, 18, 2, "0.00", "0.00"},
        {-0.001L, 18, 2, "0.00", "0.00"},
        {-0.005L, 18, 2, "-0.01", "-0.01"},
        {0.0004L, 18, 3, "0.000", "0.000"},
        {0.0006L, 18, 3, "0.001", "0.001"},
        {5.0L, 18, 0, "5", "5"},
        {std::numeric_limits<long double>::quiet_NaN(), 18, 2, "NAN", "NAN"},
        {-std::numeric_limits<long double>::infinity(), 18, 2, "-INF", "-INF"},
    };
    for (const auto& c : cases) {
        if (c.n == nullptr) continue;
        EXPECT_EQ(platform::formatN(c.value, c.p, c.d, kEnglish), c.n) << static_cast<double>(c.value);
        EXPECT_EQ(platform::formatF(c.value, c.p, c.d, kEnglish), c.f) << static_cast<double>(c.value);
    }
}

TEST(NumberFormat, LocaleSeparators) {
    EXPECT_EQ(platform::formatN(1234567.891L, 18, 2, kGerman), "1.234.567,89");
    EXPECT_EQ(platform::formatN(1234567.891L, 18, 2, kFrench), "1 234 567,89");
    EXPECT_EQ(platform::formatF(1234567.891L, 18, 2, kGerman), "1234567,89");
    EXPECT_EQ(platform::formatN(123456789.0L, 8, 6, kGerman), "1,2345679E+8");
    EXPECT_EQ(platform::formatThousands(358000, kEnglish), "358,000");
    EXPECT_EQ(platform::formatThousands(358000, kGerman), "358.000");
    EXPECT_EQ(platform::formatThousands(-1000, kEnglish), "-1,000");
    EXPECT_EQ(platform::formatThousands(999, kEnglish), "999");
    // The magnitude of this value does not fit in int64_t, so a formatter that simply negates
    // negative input would overflow here.
    EXPECT_EQ(platform::formatThousands(std::numeric_limits<int64_t>::min(), kEnglish),
              "-9,223,372,036,854,775,808");
    EXPECT_EQ(platform::formatI(-42), "-42");
    EXPECT_EQ(platform::formatI(180), "180");
}

// Output holds at most 15 significant digits: a 15-digit integer stays plain, while 1e15, with 16,
// switches to an exponent.
TEST(NumberFormat, General) {
    struct Case {
        long double value;
        const char* text;
    } cases[] = {
        {0.0L, "0"}, {-0.0L, "0"}, {1.0L, "1"}, {10.737523L, "10.737523"}, {-2.5L, "-2.5"},
        {0.1L, "0.1"}, {1.0L / 3, "0.333333333333333"}, {123456789012345.0L, "123456789012345"},
        {1e15L, "1E+15"}, {0.00001L, "0.00001"}, {1.5e-7L, "1.5E-7"}, {2.0L / 3, "0.666666666666667"},
        {std::numeric_limits<long double>::infinity(), "INF"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::formatGeneral(c.value, kEnglish), c.text);
    EXPECT_EQ(platform::formatGeneral(10.737523L, kGerman), "10,737523");
}

TEST(NumberFormat, ParseNumber) {
    struct Case {
        const char* text;
        bool ok;
        long double value;
    } cases[] = {
        {"1", true, 1}, {" 180.5 ", true, 180.5L}, {"180,5", true, 180.5L}, {"-0.1", true, -0.1L},
        {"+7", true, 7}, {".5", true, 0.5L}, {"5.", true, 5}, {"1e3", true, 1000}, {"2.5E-1", true, 0.25L},
        {"", false, 0}, {"   ", false, 0}, {"-", false, 0}, {".", false, 0}, {"1.2.3", false, 0},
        {"1,2,3", false, 0}, {"1 000", false, 0}, {"abc", false, 0}, {"12abc", false, 0}, {"0x10", false, 0},
        {"1e", false, 0}, {"1e+", false, 0}, {"inf", false, 0}, {"nan", false, 0}, {"1e99999", false, 0},
        {"--1", false, 0},
    };
    for (const auto& c : cases) {
        // The sentinel shows that a refused text leaves the output untouched: v must still be 77
        // afterwards.
        long double v = 77;
        // With the German set both "180.5" and "180,5" parse, so a point is accepted beside the
        // locale's own separator. Grouping is not: "1 000" is refused.
        EXPECT_EQ(platform::parseNumber(c.text, v, kGerman), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 77) << c.text;
    }
    long double v = 0;
    EXPECT_FALSE(platform::parseNumber("180,5", v, kEnglish));  // ',' is not a decimal point here
    EXPECT_TRUE(platform::parseNumber("0.1", v, kEnglish));
    EXPECT_EQ(v, 0.1L);  // exact conversion, as the compiler reads 0.1L
}

TEST(NumberFormat, SystemLocaleFallsBackToPointAndComma) {
    // The C locale defines no thousands separator, so the comma expected for it has to come from
    // the fallback.
    for (const char* name : {"C", "xx_NOWHERE.UTF-8"}) {
        ::setenv("LC_ALL", name, 1);
        NumberLocale loc = platform::systemNumberLocale();
        EXPECT_EQ(loc.decimalSeparator, '.') << name;
        EXPECT_EQ(loc.thousandsSeparator, ',') << name;
    }
    ::unsetenv("LC_ALL");
}
