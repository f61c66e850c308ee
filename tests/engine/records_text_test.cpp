#include "engine/records/records_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvex {
namespace {

// Each figure worked by hand at 50 %: none of 3 (or all 3) has chance 1/8 on
// its side; 1 of 2 is the rate itself; a run of 3 in 3 tries is 1/8; the
// interval's top for none of 3 is 1 - 0.025^(1/3) = 70.76 %; 5 points
// below 50 % need ((1.96 * 0.5 + 0.8416 * sqrt(0.45 * 0.55)) / 0.05)^2
// = 782.5 tries, 780 more after 3. At 100 % a failure can't happen, and
// Holm keeps its p-value of 0 below 5 % across the four levels tested.
TEST(RecordsText, SaysEachLevelInWords)
{
    const std::vector<double> stated{1.0, 0.5, 0.5, 0.5, 0.5, 0.0};
    const TRecordsCheck check = check_records(
        stated, std::vector<TLevelCount>{
                    {1, 3, 0, 3}, {2, 3, 3, {}}, {3, 2, 1, {}}, {0, 5, 4, {}}, {4, 0, 0, {}}});
    const TRecordsWords words = describe_records(check);
    ASSERT_EQ(words.levels.size(), 5u);

    struct Expected {
        const char* record;
        const char* verdict;
        bool stands_out;
    };
    const Expected expected[] = {
        {"at +1: 0 of 3, stated 50 %", "a fair game gives a record this poor 1 time in 8", false},
        {"at +2: 3 of 3, stated 50 %", "a fair game gives a record this good 1 time in 8", false},
        {"at +3: 1 of 2, stated 50 %", "right on the stated rate", false},
        {"at +0: 4 of 5, stated 100 %", "a fair game never gives a record this poor", true},
        {"at +4: 0 of 0, stated 50 %", "no tries yet", false},
    };
    for (std::size_t i = 0; i < words.levels.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(words.levels[i].record, expected[i].record);
        EXPECT_EQ(words.levels[i].verdict, expected[i].verdict);
        EXPECT_EQ(words.levels[i].stands_out, expected[i].stands_out);
    }

    const TLevelWords& first = words.levels[0];
    EXPECT_EQ(first.interval, "the true rate is between 0 % and 70.76 % (95 % sure)");
    EXPECT_EQ(first.streak, "3 failures in a row: a fair game has a run this long 1 time in 8");
    EXPECT_EQ(first.power, "about 780 more tries would tell 45 % from 50 %");
    EXPECT_TRUE(words.levels[4].interval.empty());
    EXPECT_TRUE(words.levels[4].power.empty());
    EXPECT_EQ(words.overall,
              "after looking at 4 levels the records still don't fit the stated odds at +0");
}

TEST(RecordsText, OverallVerdict)
{
    const std::vector<double> stated{0.5, 0.5};
    struct Case {
        std::vector<TLevelCount> counts;
        const char* overall;
    };
    const Case cases[] = {
        {{{0, 3, 0, {}}}, "after looking at 1 level that's nothing unusual"},
        {{{0, 0, 0, {}}, {1, 0, 0, {}}}, "no tries to check yet"},
        {{{0, 1'000'000, 500'000, {}}}, "after looking at 1 level that's nothing unusual"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe_records(check_records(stated, c.counts)).overall, c.overall);
    // A million tries at the rate itself tell 45 % apart already.
    EXPECT_EQ(describe_records(check_records(stated, cases[2].counts)).levels[0].power,
              "enough tries to tell 45 % from 50 %");
}

// The outcomes' sentence: exact at +0 (1 success, no stay, 3 destructions
// in 4 tries at 1/2, 1/4, 1/4 comes 1 time in 8, worked by hand over the
// 15 tables), "about" where the G-test answers at +1, "never" for a stay
// the rules rule out at +2, and nothing where only success was counted.
TEST(RecordsText, SaysTheOutcomesCounted)
{
    TRulebook rules;
    rules.levels = {{0.5, 0.25, 0, 0.25, 1}, {0.5, 0.25, 0, 0.25, 1}, {0.5, 0, 0, 0, 1}};
    const TRecordsCheck check = check_records(
        rules, std::vector<TLevelCount>{{0, 4, 1, {}, 0, {}, 3},
                                        {1, 1000, 500, {}, 270, {}, 230},
                                        {2, 10, 5, {}, 1, {}, {}},
                                        {3, 10, 0, {}, {}, {}, {}}});
    const TRecordsWords words = describe_records(check);
    ASSERT_EQ(words.levels.size(), 4u);
    EXPECT_EQ(words.levels[0].outcomes, "with 0 stays and 3 destructions counted, a fair game "
                                        "gives outcomes this far off 1 time in 8");
    EXPECT_TRUE(words.levels[1].outcomes.starts_with(
        "with 270 stays and 230 destructions counted, a fair game gives outcomes this far off "
        "about "))
        << words.levels[1].outcomes;
    EXPECT_EQ(words.levels[2].outcomes,
              "with 1 stay counted, a fair game never gives outcomes like these");
    EXPECT_EQ(words.levels[3].outcomes, "");
}

} // namespace
} // namespace korvex
