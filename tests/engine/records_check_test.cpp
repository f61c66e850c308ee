#include "engine/records/detection_power.h"
#include "engine/records/exact_multinomial.h"
#include "engine/records/failure_runs.h"
#include "engine/records/multiple_testing.h"
#include "engine/records/records_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace korvex {
namespace {

// Worked by hand: sorted 0.005 0.01 0.03 0.04 times 4 3 2 1 gives 0.02 0.03
// 0.06 0.04, and the running maximum lifts the last to 0.06. Then a tie
// (0.2 twice: 0.6, then 0.4 lifted to 0.6) and a row capped at 1.
TEST(Holm, AdjustsALiteralTable)
{
    const std::vector<double> p{0.01, 0.04, 0.03, 0.005};
    const std::vector<double> expected{0.03, 0.06, 0.06, 0.02};
    const std::vector<double> adjusted = holm_adjusted(p);
    ASSERT_EQ(adjusted.size(), expected.size());
    for (std::size_t i = 0; i < p.size(); ++i)
        EXPECT_NEAR(adjusted[i], expected[i], 1e-15) << i;

    const std::vector<double> tied = holm_adjusted(std::vector<double>{0.5, 0.2, 0.2});
    for (const double value : tied)
        EXPECT_NEAR(value, 0.6, 1e-15);
    EXPECT_EQ(holm_adjusted(std::vector<double>{0.6, 0.9}), (std::vector<double>{1.0, 1.0}));
    EXPECT_TRUE(holm_adjusted(std::vector<double>{}).empty());
}

// The number of tries said to tell a rate 5 points lower, drawn 4,000 times
// at that lower rate and tested exactly at 5 %: about 80 % of the records are
// told apart (the planning figure is an approximation; 3 points either way).
TEST(DetectionPower, TellsALowerRateFourTimesInFive)
{
    std::mt19937_64 random(20261218);
    for (const double stated : {0.4, 0.9, 1.0}) {
        SCOPED_TRACE(stated);
        const auto tries = static_cast<std::uint64_t>(*tries_to_tell(stated));
        std::binomial_distribution<std::uint64_t> draw(tries, stated - detection_shift);
        int told = 0;
        constexpr int records = 4000;
        for (int i = 0; i < records; ++i)
            told += binomial_exact_two_sided(tries, draw(random), stated).p_value < 0.05;
        EXPECT_NEAR(told / double(records), 0.8, 0.03) << tries << " tries";
    }
    EXPECT_FALSE(tries_to_tell(0.0));
    EXPECT_EQ(more_tries_to_tell(0.4, 1'000'000), 0.0);
    EXPECT_EQ(*more_tries_to_tell(0.4, 100), *tries_to_tell(0.4) - 100);
}

TEST(RecordsCheck, StatedRateFollowsTheRules)
{
    const TClimbParams rules{67, 3, 16};
    EXPECT_EQ(stated_rate(rules, 0), 1.0);
    EXPECT_EQ(stated_rate(rules, 2), 1.0);
    EXPECT_EQ(stated_rate(rules, 3), 0.67);
    EXPECT_EQ(stated_rate(rules, 15), 0.67);
    EXPECT_EQ(stated_rate(rules, 16), 0.0);
    EXPECT_FALSE(stated_rate(rules, 17));
}

// +12: 14 of 40 at 40 % is ordinary (p = 0.628906095137686, summed in
// fractions by hand);
// +1: one failure where every press succeeds can't happen in a fair game;
// +5: no tries, left out of the correction. Two levels tested, so Holm
// doubles the smaller p-value (0 stays 0) and leaves the larger as it is.
TEST(RecordsCheck, TestsEachLevelAndCorrectsAcrossThem)
{
    const TClimbParams rules{40, 3, 16};
    const std::vector<TLevelCount> counts{{12, 40, 14, {}}, {1, 10, 9, {}}, {5, 0, 0, {}}};
    const TRecordsCheck check = check_records(rules, counts);
    ASSERT_EQ(check.levels.size(), 3u);
    EXPECT_EQ(check.tested, 2u);

    const TLevelCheck& twelve = check.levels[0];
    EXPECT_EQ(twelve.count, counts[0]);
    EXPECT_EQ(twelve.stated_rate, 0.4);
    EXPECT_EQ(twelve.observed_rate, 0.35);
    EXPECT_NEAR(twelve.test.p_value, 0.628906095137686, 1e-13);
    EXPECT_NEAR(twelve.p_adjusted, 0.628906095137686, 1e-13);
    EXPECT_LT(twelve.interval.low, 0.35);
    EXPECT_GT(twelve.interval.high, 0.35);
    EXPECT_EQ(*twelve.more_tries, *tries_to_tell(0.4) - 40);
    EXPECT_FALSE(twelve.streak);

    EXPECT_EQ(check.levels[1].test.p_value, 0);
    EXPECT_EQ(check.p_value_adjusted, 0);
    EXPECT_TRUE(check.looks_unfair());

    EXPECT_TRUE(std::isnan(check.levels[2].observed_rate));
    EXPECT_EQ(check.levels[2].p_adjusted, 1);

    // Nine failures in a row somewhere in 40 tries at 60 % each: the run's
    // chance is the one for the level's own failure rate.
    const TRecordsCheck fair =
        check_records(rules, std::vector<TLevelCount>{{12, 40, 14, 9}, {4, 50, 21, {}}});
    EXPECT_FALSE(fair.looks_unfair());
    ASSERT_TRUE(fair.levels[0].streak);
    EXPECT_EQ(fair.levels[0].streak->p_value, chance_of_failure_run(40, 9, 1 - 0.4).p_value);
}

// Each level's own stated rate: 5 of 10 at 50 % is the middle itself (p = 1);
// none of 3 at +7, past the rates given, stands at the last (0 %) and is
// certain; a failure at 100 % can't happen.
TEST(RecordsCheck, TakesAStatedRatePerLevel)
{
    const std::vector<double> stated{1.0, 0.5, 0.0};
    const TRecordsCheck check = check_records(
        stated, std::vector<TLevelCount>{{1, 10, 5, {}}, {7, 3, 0, {}}, {0, 4, 3, {}}});
    ASSERT_EQ(check.levels.size(), 3u);
    EXPECT_EQ(check.levels[0].stated_rate, 0.5);
    EXPECT_NEAR(check.levels[0].test.p_value, 1, 1e-12);
    EXPECT_EQ(check.levels[1].stated_rate, 0.0);
    EXPECT_NEAR(check.levels[1].test.p_value, 1, 1e-12);
    EXPECT_EQ(check.levels[2].test.p_value, 0);
    EXPECT_TRUE(check.looks_unfair());
}

// A rulebook's outcomes, each level against its own table: +0 with a drop
// that can only stay there, +1 unprotected, +2 protected (destruction and
// crystallization become drops). The chances each level's test is read
// against are worked out by hand here.
TEST(RecordsCheck, WeighsEveryOutcomeCounted)
{
    TRulebook rules;
    rules.levels = {{0.5, 0.2, 0.1, 0.1, 1}, {0.4, 0.1, 0.2, 0.1, 1}, {0.5, 0.2, 0.1, 0.1, 1}};
    rules.protection = {true, 2, TProtectedFailure::drops, 0};
    const std::vector<TLevelCount> counts{
        {0, 12, 6, {}, 5, {}, {}}, // stays counted: success, stay (0.2 + 0.1), rest
        {1, 15, 6, 3, {}, {}, 2},  // destructions alone: success, destroy, rest
        {2, 10, 4, {}, 1, 5, 0},   // every failure counted; none can be destroyed
        {3, 8, 0, 5, 2, 3, 0},     // the maximum: every press crystallizes
        {5, 0, 0, {}, {}, {}, {}}}; // no tries
    // A level where nothing but success and failure remain is binomial.
    const std::vector<TLevelCount> plain{{1, 15, 6, 3, {}, {}, {}}};
    const TRecordsCheck check = check_records(rules, counts);
    ASSERT_EQ(check.levels.size(), 5u);
    const auto p_of = [](std::vector<std::uint64_t> x, std::vector<double> p) {
        return multinomial_two_sided(x, p).test.p_value;
    };
    const std::vector<double> expected{p_of({6, 5, 1}, {0.5, 0.3, 0.2}),
                                       p_of({6, 2, 7}, {0.4, 0.1, 0.5}),
                                       p_of({4, 1, 5, 0}, {0.5, 0.2, 0.3, 0})};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(check.levels[i].multinomial) << i;
        EXPECT_TRUE(check.levels[i].exact) << i;
        EXPECT_NEAR(check.levels[i].test.p_value, expected[i], 1e-12) << i;
    }
    // At the maximum 0 of 8 against a stated 0 with nothing else possible:
    // the stays and drops were never possible there.
    EXPECT_EQ(check.levels[3].test.p_value, 0);
    // Holm over the four levels with tries, the multinomial ones among them.
    EXPECT_EQ(check.tested, 4u);
    EXPECT_EQ(check.p_value_adjusted, 0);
    EXPECT_TRUE(check.looks_unfair());
    EXPECT_EQ(check.levels[4].p_adjusted, 1);

    const TRecordsCheck binomial = check_records(rules, plain);
    EXPECT_FALSE(binomial.levels[0].multinomial);
    EXPECT_EQ(binomial.levels[0].test.p_value, binomial_exact_two_sided(15, 6, 0.4).p_value);
    // Power and streaks stay on the success rate.
    ASSERT_TRUE(check.levels[1].streak);
    EXPECT_EQ(check.levels[1].streak->p_value, chance_of_failure_run(15, 3, 0.6).p_value);
    EXPECT_EQ(check.levels[1].more_tries, binomial.levels[0].more_tries);
}

} // namespace
} // namespace korvex
