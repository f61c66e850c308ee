#include "fakes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvex {
namespace {

// Presses played by hand, as in the climb tracker's tests: each says whether
// a risky press succeeds; safe ones always do, one at the maximum never.
struct Session {
    TEnchantState state;
    TSessionFairness fairness{state};

    Session(int rate, int safe, int max)
    {
        state.enchant_rate = static_cast<std::uint8_t>(rate);
        state.safe_enchant = static_cast<std::uint16_t>(safe);
        state.max_enchant = static_cast<std::uint16_t>(max);
        fairness.settings_stored(state);
    }
    void press(bool success)
    {
        const std::uint16_t before = state.enchant_level;
        if (before >= state.max_enchant || (before >= state.safe_enchant && !success))
            state.enchant_level = 0;
        else
            ++state.enchant_level;
        fairness.press(before, state);
    }
};

TEST(SessionFairness, CountsRiskyPressesOnly)
{
    Session s(50, 1, 3);
    s.press(false); // +0 -> +1: safe
    s.press(true);  // +1 -> +2: risky success
    s.press(false); // +2 -> +0: risky failure
    s.press(true);  // safe
    s.press(true);  // risky
    s.press(true);  // risky, reaches +3
    s.press(true);  // at the maximum: fails, nothing drawn
    const auto p = s.fairness.presses();
    EXPECT_EQ(p.risky, 4u);
    EXPECT_EQ(p.successes, 3u);
    EXPECT_DOUBLE_EQ(p.observed, 0.75);
    EXPECT_DOUBLE_EQ(p.expected, 2);
    EXPECT_DOUBLE_EQ(p.test.p_value, binomial_two_sided(4, 3, 0.5).p_value);
    EXPECT_DOUBLE_EQ(p.test.p_value, 10.0 / 16); // 0, 1, 3 and 4 successes
}

// Reset, stored settings and a press made with other settings all start the
// count afresh, presses and climbs alike; counting goes on from there.
TEST(SessionFairness, ForgetsEverythingOnResetAndNewSettings)
{
    for (const int way : {0, 1, 2}) {
        SCOPED_TRACE(way);
        Session s(50, 0, 4);
        for (int i = 0; i < 9; ++i)
            s.press(i % 3 != 0);
        for (int i = 0; i < 40; ++i)
            s.fairness.climb_finished(0.01 * i, 0.01 * i + 0.3);
        ASSERT_GT(s.fairness.presses().risky, 0u);

        if (way == 0) {
            s.fairness.reset();
        } else if (way == 1) {
            s.state.enchant_rate = 30;
            s.fairness.settings_stored(s.state);
        } else {
            s.state.enchant_rate = 30; // changed behind its back: the press tells
        }
        s.state.enchant_level = 0;
        s.press(true);

        const auto p = s.fairness.presses();
        EXPECT_EQ(p.risky, 1u);
        EXPECT_EQ(p.successes, 1u);
        EXPECT_DOUBLE_EQ(p.rate, way == 0 ? 0.5 : 0.3);
        EXPECT_EQ(s.fairness.climbs().count, 0u);
        EXPECT_DOUBLE_EQ(s.fairness.climbs().mean_percentile, 0.5);
        EXPECT_EQ(s.fairness.ecdf()[700].share, 0);

        s.fairness.climb_finished(0.9, 0.9);
        EXPECT_EQ(s.fairness.climbs().count, 1u);
        EXPECT_DOUBLE_EQ(s.fairness.climbs().mean_percentile, 0.9);
        EXPECT_EQ(s.fairness.ecdf()[900].share, 0);
        EXPECT_EQ(s.fairness.ecdf()[901].share, 1);
    }
}

// One climb spread over its jump: half of it below the jump's middle, its
// mid-p percentile as the mean, and the mean of one uniform as the law.
TEST(SessionFairness, OneClimbSpreadOverItsJump)
{
    Session s(67, 3, 16);
    s.fairness.climb_finished(0.2, 0.3);
    const auto c = s.fairness.climbs();
    EXPECT_EQ(c.count, 1u);
    EXPECT_DOUBLE_EQ(c.mean_percentile, 0.25);
    EXPECT_DOUBLE_EQ(c.luck.p_value, 0.5);
    EXPECT_EQ(c.spread_bins, 0);
    const auto ecdf = s.fairness.ecdf();
    ASSERT_EQ(ecdf.size(), std::size_t{TSessionFairness::percentile_bins} + 1);
    EXPECT_NEAR(ecdf[200].share, 0, 1e-12);
    EXPECT_NEAR(ecdf[250].share, 0.5, 1e-12);
    EXPECT_NEAR(ecdf[300].share, 1, 1e-12);
    EXPECT_DOUBLE_EQ(ecdf[250].chance, 0.25);
}

// What the chart relies on: each chance of the curve, turned into presses
// by the exact odds, lands on the climb's own length wherever the curve
// rises through that climb, and below it before.
TEST(SessionFairness, TheCurveStepsAtTheClimbsLengths)
{
    Session s(67, 3, 8);
    const TClimbOdds odds(s.fairness.params());
    for (const double length : {8.0, 12.0, 20.0, 41.0}) { // jumps of 1 % and more
        SCOPED_TRACE(length);
        s.fairness.reset();
        s.fairness.climb_finished(odds.chance_within(length - 1), odds.chance_within(length));
        int rising = 0;
        for (const auto& point : s.fairness.ecdf()) {
            // A climb's pieces add up to 1 within rounding, not always exactly.
            if (point.share < 1e-12) {
                EXPECT_LT(odds.presses_for_chance(point.chance), length) << point.chance;
            } else if (point.share < 1 - 1e-12) {
                EXPECT_EQ(odds.presses_for_chance(point.chance), length) << point.chance;
                ++rising;
            }
        }
        EXPECT_GT(rising, 5);
    }
}

// The binned uniformity test and the empirical distribution against a
// brute-force reckoning of every climb's overlap with every bin: jumps of
// all widths, points (width 0), jumps over the whole axis, at 5, 10 and 20
// merged bins.
TEST(SessionFairness, SpreadAndCurveMatchABruteForceCount)
{
    struct Jump {
        double a, b;
    };
    TSeededRandom random(99);
    const auto uniform = [&] { return random.below(1'000'000) / 1e6; };
    for (const int climbs : {30, 60, 500}) {
        SCOPED_TRACE(climbs);
        Session s(67, 3, 16);
        std::vector<Jump> jumps;
        for (int i = 0; i < climbs; ++i) {
            const double a = uniform();
            const int kind = i % 4;
            const double b = kind == 0 ? a : kind == 1 ? std::min(1.0, a + uniform() / 20)
                           : kind == 2 ? std::min(1.0, a + uniform()) : 1.0;
            jumps.push_back({kind == 3 && i % 8 == 3 ? 0.0 : a, b});
            s.fairness.climb_finished(jumps.back().a, jumps.back().b);
        }
        // How much of one climb lies at or below `u`, spread evenly over its
        // jump, and how many climbs do.
        const auto below = [](const Jump& j, double u) {
            return j.b == j.a ? (j.a < u ? 1.0 : 0.0) : std::clamp((u - j.a) / (j.b - j.a), 0.0, 1.0);
        };
        const auto share_below = [&](double u) {
            double mass = 0;
            for (const Jump& j : jumps)
                mass += below(j, u);
            return mass;
        };

        // Each climb's shares of the bins, the counts, and the covariance of
        // one climb's shares about the fair 1/B, all from the overlaps.
        const int bins = climbs >= 100 ? 20 : climbs >= 50 ? 10 : 5;
        const auto size = static_cast<std::size_t>(bins);
        std::vector<double> counts(size, 0.0);
        std::vector<double> covariance(size * size, 0.0);
        for (const Jump& j : jumps) {
            std::vector<double> shares(size);
            for (std::size_t i = 0; i < size; ++i) {
                shares[i] = below(j, (i + 1.0) / bins) - below(j, double(i) / bins);
                counts[i] += shares[i];
            }
            for (std::size_t r = 0; r < size; ++r)
                for (std::size_t c = 0; c < size; ++c)
                    covariance[r * size + c] += (shares[r] * shares[c] - 1.0 / (bins * bins)) / climbs;
        }
        double chi_square = 0;
        for (const double count : counts) {
            const double expected = double(climbs) / bins;
            chi_square += (count - expected) * (count - expected) / expected;
        }
        // Satterthwaite: c * chi-square(nu) with the mean and variance of the
        // statistic's null law, from the traces of B times the covariance.
        double trace = 0, trace_squared = 0;
        for (std::size_t r = 0; r < size; ++r) {
            trace += bins * covariance[r * size + r];
            for (std::size_t c = 0; c < size; ++c)
                trace_squared += bins * bins * covariance[r * size + c] * covariance[r * size + c];
        }
        const double freedom = trace * trace / trace_squared;
        const auto c = s.fairness.climbs();
        EXPECT_EQ(c.spread_bins, bins);
        EXPECT_NEAR(c.chi_square, chi_square, 1e-9 * chi_square);
        EXPECT_NEAR(c.spread_freedom, freedom, 1e-9 * freedom);
        EXPECT_NEAR(c.spread.p_value,
                    regularized_gamma_q(freedom / 2, chi_square / (2 * trace_squared / trace)), 1e-9);

        double mid_sum = 0;
        for (const Jump& j : jumps)
            mid_sum += (j.a + j.b) / 2;
        EXPECT_NEAR(c.mean_percentile, mid_sum / climbs, 1e-12);

        for (const auto& point : s.fairness.ecdf())
            ASSERT_NEAR(point.share, share_below(point.chance) / climbs, 1e-9) << point.chance;
    }
}

// Real presses through the tracker and the exact odds: a fair generator's
// session is not flagged, one that favours success is, on all three counts,
// and on the right side (the climbs were short: luck on the player's side).
class Tilted final : public TRandom {
public:
    explicit Tilted(int tilt) : random_(20261215u), tilt_(tilt) {}
    std::uint32_t below(std::uint32_t bound) override
    {
        const std::uint32_t draw = random_.below(bound);
        return draw >= static_cast<std::uint32_t>(tilt_) ? draw - static_cast<std::uint32_t>(tilt_) : draw;
    }

private:
    TSeededRandom random_;
    int tilt_;
};

TEST(SessionFairness, TellsAFairGeneratorFromATiltedOne)
{
    for (const int tilt : {0, 8}) {
        SCOPED_TRACE("tilt " + std::to_string(tilt));
        Tilted random(tilt);
        TEnchantState state;
        state.enchant_rate = 67;
        state.safe_enchant = 0;
        state.max_enchant = 3;
        TClimbTracker tracker(state);
        TSessionFairness fairness(state);
        const TClimbOdds odds(TClimbParams::of(state));
        DiscardingSink log;
        for (int i = 0; i < 30'000; ++i) {
            const std::uint16_t before = state.enchant_level;
            const std::uint64_t finished = tracker.finished().count;
            enchant_press(state, log, random);
            tracker.press(before, state);
            fairness.press(before, state);
            if (tracker.finished().count != finished) {
                const auto t = static_cast<double>(tracker.finished().last);
                fairness.climb_finished(odds.chance_within(t - 1), odds.chance_within(t));
            }
        }
        const auto p = fairness.presses();
        const auto c = fairness.climbs();
        ASSERT_GT(c.count, 2000u);
        ASSERT_EQ(c.spread_bins, 20);
        if (tilt == 0) {
            EXPECT_GT(p.test.p_value, 1e-3);
            EXPECT_GT(c.luck.p_value, 1e-3);
            EXPECT_GT(c.spread.p_value, 1e-3);
        } else {
            EXPECT_GT(p.observed, 0.67);
            EXPECT_LT(p.test.p_value, 1e-9);
            EXPECT_LT(c.mean_percentile, 0.5);
            EXPECT_LT(c.luck.p_value, 1e-9);
            EXPECT_LT(c.spread.p_value, 1e-9);
        }
    }
}

} // namespace
} // namespace korvex
