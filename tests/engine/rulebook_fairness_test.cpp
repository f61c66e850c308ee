#include "fakes.h"

#include "engine/rules.h"
#include "engine/session/fairness_text.h"
#include "engine/session/session.h"

#include <cmath>
#include <memory>

namespace korvex {
namespace {

// The law of the sum of the groups, each group's binomial from its
// factorials (lgamma), convolved group by group in long double.
std::vector<long double> law_of(const std::vector<TBinomialGroup>& groups)
{
    std::vector<long double> law{1.0L};
    for (const TBinomialGroup& g : groups) {
        std::vector<long double> one(g.n + 1);
        for (std::uint64_t j = 0; j <= g.n; ++j) {
            const long double n = g.n;
            const long double x = j;
            one[j] = std::exp(std::lgamma(n + 1) - std::lgamma(x + 1) - std::lgamma(n - x + 1) +
                              x * std::log(static_cast<long double>(g.p)) +
                              (n - x) * std::log1p(-static_cast<long double>(g.p)));
        }
        std::vector<long double> sum(law.size() + g.n, 0.0L);
        for (std::size_t a = 0; a < law.size(); ++a)
            for (std::size_t b = 0; b < one.size(); ++b)
                sum[a + b] += law[a] * one[b];
        law = std::move(sum);
    }
    return law;
}

// Twice the smaller tail at k, at most 1.
double doubled_tail(const std::vector<long double>& law, std::uint64_t k)
{
    long double below = 0;
    long double above = 0;
    for (std::size_t j = 0; j < law.size(); ++j) {
        if (j <= k)
            below += law[j];
        if (j >= k)
            above += law[j];
    }
    return static_cast<double>(std::min(1.0L, 2 * std::min(below, above)));
}

TEST(BinomialGroups, AgainstTheConvolvedLaw)
{
    const struct {
        std::vector<TBinomialGroup> groups;
        std::vector<std::uint64_t> ks;
        double tolerance; // relative: exact up to exact_group_trials, a saddle point past it
    } cases[] = {
        {{{30, 0.2}, {20, 0.7}}, {0, 4, 10, 20, 30, 50}, 1e-9},
        {{{5, 0.05}, {7, 0.5}, {3, 0.95}}, {0, 1, 6, 14, 15}, 1e-9},
        {{{2000, 0.3}, {1500, 0.8}}, {1650, 1700, 1750, 1780, 1830, 1880, 1950}, 1e-2},
        {{{1200, 0.05}, {900, 0.6}, {900, 0.97}}, {1400, 1450, 1480, 1540, 1600}, 1e-2},
    };
    for (const auto& c : cases) {
        const std::vector<long double> law = law_of(c.groups);
        for (const std::uint64_t k : c.ks) {
            const double expected = doubled_tail(law, k);
            const TSignificance got = binomial_groups_two_sided(c.groups, k);
            EXPECT_NEAR(got.p_value, expected, c.tolerance * expected) << "k = " << k;
            EXPECT_NEAR(got.log_p, std::log(expected), c.tolerance) << "k = " << k;
        }
    }
}

TEST(BinomialGroups, CertainGroupsAreFixedAndOneRandomGroupIsTheBinomialTest)
{
    const std::vector<TBinomialGroup> groups{{10, 1.0}, {5, 0.0}, {20, 0.5}, {0, 0.3}};
    for (const std::uint64_t k : {10u, 13u, 20u, 30u}) {
        const TSignificance got = binomial_groups_two_sided(groups, k);
        const TSignificance one = binomial_two_sided(20, k - 10, 0.5);
        EXPECT_EQ(got.p_value, one.p_value);
        EXPECT_EQ(got.log_p, one.log_p);
    }
    for (const std::uint64_t k : {9u, 31u})
        EXPECT_EQ(binomial_groups_two_sided(groups, k).p_value, 0.0) << k;
    EXPECT_EQ(binomial_groups_two_sided({{4, 1.0}}, 4).p_value, 1.0);
}

// The session under a rulebook counts each risky press at its own level's
// chance, and none where the press could not fail.
TEST(RulebookFairness, WeighsEachLevelByItsOwnRate)
{
    TRulebook rules;
    rules.levels = {{1, 0, 0, 0, 0}, {0.5, 0.3, 0, 0, 0}, {0.9, 0, 0.1, 0, 0}};
    TEnchantState state;
    state.rules = std::make_shared<const TRulebook>(rules);
    TSessionFairness fairness(state);
    DiscardingSink log;
    TSeededRandom random(11);
    std::uint64_t at_1 = 0, at_2 = 0, successes = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::uint16_t before = state.enchant_level;
        const std::uint64_t won = state.success_count;
        enchant_press(state, log, random);
        fairness.press(before, state);
        at_1 += before == 1;
        at_2 += before == 2;
        if (before == 1 || before == 2)
            successes += state.success_count - won;
    }
    const auto p = fairness.presses();
    EXPECT_EQ(p.risky, at_1 + at_2);
    EXPECT_EQ(p.successes, successes);
    EXPECT_NEAR(p.expected, 0.5 * static_cast<double>(at_1) + 0.9 * static_cast<double>(at_2),
                1e-9);
    EXPECT_NEAR(p.rate * static_cast<double>(p.risky), p.expected, 1e-9);
    // A fair generator: nothing to remark.
    EXPECT_GT(p.test.p_value, 1e-3);

    // Storing the settings brings back the classic rules and a fresh count.
    state.rules.reset();
    fairness.press(0, state);
    EXPECT_EQ(fairness.presses().risky, 0u);
}

// Climbs under a rulebook without pity are placed in its own odds: at +0
// a press succeeds half the time (else the item stays at +0), so a climb to
// +1 takes k presses with chance 2^-k. A climb of 1 lies between the
// shares 0 and 1/2 of fair climbs, one of 3 between 3/4 and 7/8: on
// average (1/4 + 13/16) / 2 = 17/32. Under pity they are not judged.
TEST(RulebookFairness, JudgesClimbsUnderARulebookWithoutPity)
{
    TRulebook rules;
    rules.levels = {{0.5, 0.5, 0, 0, 0}};
    TEnchantState state;
    state.rules = std::make_shared<const TRulebook>(rules);
    state.enchant_level = 1;
    TSession session(state);
    session.press(0, state, 1);
    session.press(0, state, 3);
    const auto climbs = session.fairness().climbs();
    EXPECT_EQ(climbs.count, 2u);
    EXPECT_NEAR(climbs.mean_percentile, 17.0 / 32, 1e-12);
    EXPECT_EQ(describe(session.fairness()).climbs, "2, unluckier than 53 %");

    rules.pity = {TPityKind::forced, 3, 0, 1};
    state.rules = std::make_shared<const TRulebook>(rules);
    session.settings_stored(state);
    session.press(0, state, 1);
    EXPECT_EQ(session.fairness().climbs().count, 0u);
    EXPECT_EQ(describe(session.fairness()).climbs, "not judged under a pity rule");
}

} // namespace
} // namespace korvex
