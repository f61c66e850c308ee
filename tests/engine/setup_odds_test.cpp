// The odds window's setups: the settings' three rules and a rulebook asked
// the same questions, and a race between one of each.

#include "engine/odds/race.h"
#include "engine/rules/rules_presets.h"
#include "engine/rules/setup_odds.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvex {
namespace {

TSetupPlan rulebook_setup(const TRulebook& rules, std::uint16_t start, double price)
{
    const auto max = static_cast<std::uint16_t>(rules.levels.size());
    return {{{67, 3, max}, 0, start}, std::make_shared<const TRulebook>(rules), 0, price};
}

// A climb under the settings' three rules races a rulebook made of the
// same rules exactly as it races itself, whichever side it stands on.
TEST(SetupOdds, MixedRaceAgreesWithTheThreeRulesRace)
{
    struct Case {
        TClimbPlan classic;
        TClimbPlan other;
    };
    const Case cases[] = {
        {{{67, 3, 8}, 0, 0}, {{50, 2, 8}, 6, 1}},
        {{{40, 1, 5}, 0, 2}, {{90, 4, 6}, 0, 0}},
        {{{100, 0, 4}, 0, 0}, {{60, 2, 4}, 3, 0}},
    };
    for (const Case& c : cases) {
        const TRace expected = race(TPlanOdds(c.classic), TPlanOdds(c.other));
        TSetupPlan three_rules;
        three_rules.plan = c.classic;
        const TSetupOdds classic(three_rules);
        TSetupPlan as_rules;
        as_rules.plan = c.other;
        as_rules.rules = std::make_shared<const TRulebook>(classic_rules(c.other.params));
        const TSetupOdds other(as_rules);
        ASSERT_TRUE(other.rules_odds());
        const TRaceFigures got = race_figures(classic, other);
        EXPECT_NEAR(got.race.a_first, expected.a_first, 1e-9);
        EXPECT_NEAR(got.race.b_first, expected.b_first, 1e-9);
        EXPECT_NEAR(got.race.same, expected.same, 1e-9);
        const TRaceFigures swapped = race_figures(other, classic);
        EXPECT_NEAR(swapped.race.a_first, expected.b_first, 1e-9);
    }
}

// A rulebook that prices nothing costs the price typed for each press; one
// that prices its levels keeps its own, and then has no one price a press.
TEST(SetupOdds, PricesComeFromTheRulebookOrElseThePriceTyped)
{
    // +0 certain, +1 half and half (a failure crystallizes): E0 = 1 + E1,
    // E1 = 1 + E0 / 2, so E0 = 4 presses.
    TRulebook rules;
    rules.levels = {{1, 0, 0, 0, 0}, {0.5, 0, 0, 0, 0}};
    const TSetupOdds unpriced(rulebook_setup(rules, 0, 2.5));
    EXPECT_NEAR(unpriced.expected_presses(), 4, 1e-12);
    EXPECT_NEAR(unpriced.expected_cost(), 10, 1e-12);
    EXPECT_TRUE(unpriced.priced());
    EXPECT_EQ(unpriced.price_per_press(), 2.5);
    // 7.5 buys 3 presses, within which only the climbs of 2 end (a failed
    // second press needs two more): half of them.
    EXPECT_NEAR(unpriced.chance_within_budget(7.5).low, 0.5, 1e-12);

    // Priced: C0 = 1 + C1, C1 = 3 + C0 / 2, so C0 = 8 whatever is typed.
    rules.levels[0].price = 1;
    rules.levels[1].price = 3;
    const TSetupOdds priced(rulebook_setup(rules, 0, 2.5));
    EXPECT_NEAR(priced.expected_cost(), 8, 1e-12);
    EXPECT_FALSE(priced.price_per_press());
    const TBounded budget = priced.chance_within_budget(4);
    EXPECT_FALSE(budget.exact());
    EXPECT_LE(budget.low, 0.5);  // 4 pays for +0 and +1 once: half the climbs
    EXPECT_GE(budget.high, 0.5);

    TRulebook free;
    free.levels = {{1, 0, 0, 0, 0}};
    const TSetupOdds none(rulebook_setup(free, 0, 0));
    EXPECT_FALSE(none.priced());
}

} // namespace
} // namespace korvex
