/*
 * Checks that a number the analyser formats reads back as the same value, whichever source its
 * separators come from. Each case sets the system locale and DecimalChar, takes the one
 * NumberLocale they lead to, and passes values through the formatters into the edit reader and the
 * sweep input check. LC_ALL belongs to the whole process, so it is set for one case at a time and
 * restored after it.
 */
#include "analyser/core/number_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "analyser/core/sweep_inputs.h"
#include "testing/message_capture.h"

namespace analyser {
namespace {

// Sets LC_ALL for one case and puts back what was there.
class ScopedLcAll {
public:
    explicit ScopedLcAll(const char* name) {
        // Copied at once, because the setenv below may invalidate the text getenv points to.
        if (const char* old = std::getenv("LC_ALL")) m_old = old;
        ::setenv("LC_ALL", name, 1);
    }
    ~ScopedLcAll() {
        if (m_old) ::setenv("LC_ALL", m_old->c_str(), 1);
        else ::unsetenv("LC_ALL");
    }
    ScopedLcAll(const ScopedLcAll&) = delete;
    ScopedLcAll& operator=(const ScopedLcAll&) = delete;

private:
    // No value means LC_ALL was unset, which differs from set but empty; the destructor then
    // removes it.
    std::optional<std::string> m_old;
};

// What the analyser writes into its edits and read-outs, the edits read back: one locale for
// both, from the start-up's DecimalChar or, before start-up set it, from the system.
TEST(NumberLocaleFor, WhatIsFormattedReadsBackInEveryEditAndLocale) {
    struct Case {
        const char* system;
        const char* decimalChar;
        char decimal, thousands;
    } const cases[] = {
        {"C", "", '.', ','},
        {"C", ".", '.', ','},
        {"C", ",", ',', '.'},
        {"de_DE.UTF-8", "", ',', '.'},
        {"de_DE.UTF-8", ",", ',', '.'},
        {"de_DE.UTF-8", ".", '.', ','},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.system) + ", DecimalChar \"" + c.decimalChar + "\"");
        const ScopedLcAll lcAll(c.system);
        testsupport::MessageCapture messages;
        auto v = std::make_unique<Variables>();
        v->DecimalChar = c.decimalChar;

        // A DecimalChar that is set wins over the system: "," under the C locale gives 1.234,50.
        const platform::NumberLocale loc = numberLocaleFor(*v);
        EXPECT_EQ(loc.decimalSeparator, c.decimal);
        EXPECT_EQ(loc.thousandsSeparator, c.thousands);
        EXPECT_EQ(platform::formatN(1234.5L, 18, 2, loc), std::string("1") + c.thousands + "234" + c.decimal + "50");

        // Nine decimals hold each of these values in full, so the test can ask for exact equality.
        for (const long double value : {0.5L, 14.2L, -3.25L, 0.00025L}) {
            long double read = 0;
            EXPECT_TRUE(readTypedNumber(platform::formatF(value, 18, 9, loc), *v, read));
            EXPECT_EQ(read, value);
            // Cleared so that the first reading cannot pass for the second.
            read = 0;
            EXPECT_TRUE(readTypedNumber(platform::formatGeneral(value, loc), *v, read));
            EXPECT_EQ(read, value);
        }

        const SweepInputsResult r =
            ValidateSweepInputs(*v, {platform::formatF(3.5L, 18, 6, loc), platform::formatF(7.25L, 18, 3, loc), "100"});
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(v->FStartHz, 3500000u);
        EXPECT_EQ(v->FEndHz, 7250000u);
        EXPECT_TRUE(messages.texts().empty());
    }
}

}  // namespace
}  // namespace analyser
