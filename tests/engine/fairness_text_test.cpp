/*
 * Checks the wording and figures that a session's fairness tracker yields at the edges of its
 * settings. Each table row is replayed step by step: the test moves the level itself, reports each
 * press to the tracker, then compares the described sentences exactly and looks at the raw figures
 * behind them. Two further tests cover thousands grouping and the phrase that turns a probability
 * into odds.
 */
#include "engine/session/fairness_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace korvex {
namespace {

struct Boundary {
    // Becomes the suffix of the GoogleTest case name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* name;
    // Rate is in percent; presses from a level below safe cannot fail, and a press at max starts
    // over from 0.
    int rate, safe, max;
    // '+' a press that succeeds where it can, '-' one that fails where it
    // can, 'c' a climb from the 20th to the 30th percentile, 'C' one at the
    // 85th, 'R' the status Reset.
    const char* steps;
    // Expected sentences are compared whole, and an empty string means that the sentence must be
    // absent.
    const char* presses;
    const char* presses_odds;
    const char* luck;
    const char* luck_odds;
    const char* spread;
};

class FairnessBoundaries : public testing::TestWithParam<Boundary> {};

// The window shows these sentences as they are; every figure behind them
// stays a number (no NaN) whatever the session.
TEST_P(FairnessBoundaries, SayPlainlyWhatTheSessionWas)
{
    const Boundary& b = GetParam();
    TEnchantState state;
    // The narrowing casts wrap silently, so a row's rate has to fit 8 bits and its two levels 16.
    state.enchant_rate = static_cast<std::uint8_t>(b.rate);
    state.safe_enchant = static_cast<std::uint16_t>(b.safe);
    state.max_enchant = static_cast<std::uint16_t>(b.max);
    TSessionFairness fairness(state);
    for (const char* step = b.steps; *step; ++step) {
        // Kept because the switch overwrites the level, and the tracker needs both sides of the
        // press.
        const std::uint16_t before = state.enchant_level;
        switch (*step) {
        // Here continue moves on to the next step of the for loop, so climbs and resets never
        // reach the press call below.
        case 'c': fairness.climb_finished(0.2, 0.3); continue;
        case 'C': fairness.climb_finished(0.85, 0.85); continue;
        case 'R': fairness.reset(); continue;
        case '+':
            // At the maximum even '+' returns to 0: with max 2, "+++" goes 0, 1, 2, 0, and only
            // the first two count as risky presses.
            state.enchant_level = before >= state.max_enchant ? 0 : before + 1;
            break;
        // Catches any other character too, so a mistyped step plays as a failing press. Below the
        // safe level it still climbs.
        default:
            state.enchant_level = before < state.safe_enchant ? before + 1 : 0;
        }
        fairness.press(before, state);
    }

    const TFairnessWords words = describe(fairness);
    EXPECT_EQ(words.presses, b.presses);
    EXPECT_EQ(words.presses_odds, b.presses_odds);
    EXPECT_EQ(words.luck, b.luck);
    EXPECT_EQ(words.luck_odds, b.luck_odds);
    EXPECT_EQ(words.spread, b.spread);

    const auto p = fairness.presses();
    const auto c = fairness.climbs();
    // Infinity passes this check; only NaN fails it.
    for (const double figure : {p.rate, p.observed, p.expected, p.test.p_value, p.test.log_p,
                                c.mean_percentile, c.luck.p_value, c.luck.log_p, c.chi_square,
                                c.spread.p_value, c.spread.log_p})
        EXPECT_FALSE(std::isnan(figure));
    for (const auto& point : fairness.ecdf())
        EXPECT_FALSE(std::isnan(point.share));
}

// Lopsided has 1 success in 10 at 50 %: both tails together hold 2 × 11/1024, about 1 in 47.
// OneClimb's percentiles 0.2 to 0.3 have their middle at 0.25, hence shorter than 75 %, and twice
// 0.25 gives 5 times in 10.
INSTANTIATE_TEST_SUITE_P(
    Sessions, FairnessBoundaries,
    testing::Values(
        Boundary{"NoPressYet", 67, 3, 16, "", "No risky press yet.", "", "No finished climb yet.", "", ""},
        Boundary{"SafePressesOnly", 67, 3, 16, "++", "No risky press yet.", "",
                 "No finished climb yet.", "", ""},
        Boundary{"RateZero", 0, 0, 2, "---", "At rate 0 every risky press fails: 0 of 3 succeeded.",
                 "", "At rate 0 no climb can reach the maximum.", "", ""},
        Boundary{"RateHundred", 100, 0, 2, "+++",
                 "At rate 100 every risky press succeeds: 2 of 2 did.", "",
                 "Every climb takes exactly 2 presses at these settings: luck plays no part.", "", ""},
        Boundary{"SafeUpToTheMaximum", 50, 4, 4, "+++++", "No risky press yet.", "",
                 "Every climb takes exactly 4 presses at these settings: luck plays no part.", "", ""},
        Boundary{"MaximumZero", 67, 0, 0, "+", "No risky press yet.", "",
                 "With a maximum of +0 there is nothing to climb.", "", ""},
        Boundary{"OneClimb", 50, 0, 16, "-c",
                 "0 of 1 risky press succeeded: 0.0 % against the rate's 50 % (0.5 expected).",
                 "A session as lopsided as this comes nearly every time with a fair draw.",
                 "Your climb was shorter than 75 % of fair climbs: luck on your side.",
                 "Luck this far from the middle comes 5 times in 10 with a fair draw.",
                 "Too few climbs yet to judge how short and long ones mix (1 of 25)."},
        Boundary{"Lopsided", 50, 0, 16, "+---------C",
                 "1 of 10 risky presses succeeded: 10.0 % against the rate's 50 % (5 expected).",
                 "A session as lopsided as this comes 1 time in 47 with a fair draw.",
                 "Your climb was longer than 85 % of fair climbs: luck against you.",
                 "Luck this far from the middle comes 3 times in 10 with a fair draw.",
                 "Too few climbs yet to judge how short and long ones mix (1 of 25)."},
        Boundary{"ResetMidway", 50, 0, 16, "++++ccR-",
                 "0 of 1 risky press succeeded: 0.0 % against the rate's 50 % (0.5 expected).",
                 "A session as lopsided as this comes nearly every time with a fair draw.",
                 "No finished climb yet.", "", ""},
        Boundary{"ImpossibleAtTheRate", 0, 0, 4, "+",
                 "1 of 1 risky press succeeded: 100.0 % against the rate's 0 % (0 expected).",
                 "A session like this cannot happen with a fair draw at this rate.",
                 "At rate 0 no climb can reach the maximum.", "", ""}),
    [](const testing::TestParamInfo<Boundary>& info) { return std::string(info.param.name); });

// Counts are grouped by thousands, as the auto-run and the find bar write
// them: 2,468 risky presses, every one a success, at a rate of 50 %.
TEST(FairnessWords, GroupCountsByThousands)
{
    TEnchantState state;
    state.enchant_rate = 50;
    state.safe_enchant = 0;
    // High enough that 2,468 successes in a row never reach the maximum, where a press would no
    // longer be a risky one.
    state.max_enchant = 65535;
    TSessionFairness fairness(state);
    for (int i = 0; i < 2468; ++i) {
        const std::uint16_t before = state.enchant_level;
        state.enchant_level = static_cast<std::uint16_t>(before + 1);
        fairness.press(before, state);
    }
    const TFairnessWords words = describe(fairness);
    EXPECT_EQ(words.successes, "2,468 of 2,468 succeeded");
    EXPECT_TRUE(words.presses.starts_with("2,468 of 2,468 risky presses succeeded:"))
        << words.presses;
    // Half of 2,468 presses are expected to succeed at 50 %, which gives 1,234.
    EXPECT_NE(words.presses.find("(1,234 expected)"), std::string::npos) << words.presses;
}

TEST(HowOften, ReadsAsOddsAPlayerKnows)
{
    // The wording changes between 0.25 and 0.24: 2.5 in 10 rounds up to 3, while 1/0.24 is about
    // 4.2 and reads as 1 in 4. Likewise 1e-7 already switches to a power of ten, where 2e-7 is
    // still written out.
    const struct {
        double chance;
        const char* words;
    } rows[] = {{1.0, "nearly every time"},  {0.95, "nearly every time"}, {0.7, "7 times in 10"},
                {0.25, "3 times in 10"},     {0.24, "1 time in 4"},      {0.14, "1 time in 7"},
                {0.1, "1 time in 10"},       {1.0 / 12, "1 time in 12"},
                {0.001, "1 time in 1,000"},  {2e-7, "1 time in 5,000,000"}, {1e-7, "1 time in 1.0 × 10^7"},
                {3e-13, "1 time in 3.3 × 10^12"}, {1.02e-20, "1 time in 9.8 × 10^19"},
                {0.99999e-20, "1 time in 1.0 × 10^20"}};
    for (const auto& row : rows)
        EXPECT_EQ(how_often(row.chance, std::log(row.chance)), row.words) << row.chance;
    // Past a double's range only the logarithm is left.
    EXPECT_EQ(how_often(0, -4000 * std::log(10.0)), "1 time in 1.0 × 10^4000");
    // With the logarithm infinite as well, no exponent can be given, so the answer is only a
    // bound.
    EXPECT_EQ(how_often(0, -INFINITY), "1 time in more than 10^308");
}

} // namespace
} // namespace korvex
