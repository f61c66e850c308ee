#include "fakes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace korvex {
namespace {

// The presses of a long run, made by hand from a fixed stream so the run is
// the same every time, counted by the tracker and the session as the shell
// counts them, and, beside them, every finished climb placed at once in a
// tally of its own: what the session must come to.
struct PlayedRun {
    TEnchantState state;
    TClimbTracker tracker{state};
    TSession session{state};
    TSessionFairness direct{state};
    std::uint64_t stream = 12345;
    std::optional<TClimbOdds> odds;

    PlayedRun(int rate, int safe, int max) { store(rate, safe, max); }

    void store(int rate, int safe, int max)
    {
        state.enchant_rate = static_cast<std::uint8_t>(rate);
        state.safe_enchant = static_cast<std::uint16_t>(safe);
        state.max_enchant = static_cast<std::uint16_t>(max);
        tracker.settings_stored(state);
        session.settings_stored(state);
        direct.settings_stored(state);
    }
    void reset()
    {
        tracker.reset();
        session.reset();
        direct.reset();
    }
    void press()
    {
        stream = stream * 6364136223846793005ULL + 1442695040888963407ULL;
        const bool success = (stream >> 33) % 100 < state.enchant_rate;
        const std::uint16_t before = state.enchant_level;
        if (before >= state.max_enchant || (before >= state.safe_enchant && !success))
            state.enchant_level = 0;
        else
            ++state.enchant_level;
        const std::optional<std::uint64_t> finished = tracker.press(before, state);
        session.press(before, state, finished);
        direct.press(before, state);
        if (finished) {
            if (!odds || odds->params() != direct.params())
                odds.emplace(direct.params());
            const auto length = static_cast<double>(*finished);
            direct.climb_finished(odds->chance_within(length - 1), odds->chance_within(length));
        }
    }
    void presses(int count)
    {
        for (int i = 0; i < count; ++i)
            press();
    }

    void expect_same_figures()
    {
        const TSessionFairness& batched = session.fairness();
        EXPECT_EQ(batched.presses().risky, direct.presses().risky);
        EXPECT_EQ(batched.presses().successes, direct.presses().successes);
        const auto a = batched.climbs();
        const auto b = direct.climbs();
        EXPECT_EQ(a.count, tracker.finished().count);
        EXPECT_EQ(a.count, b.count);
        EXPECT_NEAR(a.mean_percentile, b.mean_percentile, 1e-12);
        EXPECT_NEAR(a.chi_square, b.chi_square, 1e-6 * (1 + b.chi_square));
        EXPECT_NEAR(a.spread.p_value, b.spread.p_value, 1e-9);
        const auto curve_a = batched.ecdf();
        const auto curve_b = direct.ecdf();
        for (std::size_t i = 0; i < curve_a.size(); ++i)
            ASSERT_NEAR(curve_a[i].share, curve_b[i].share, 1e-12) << i;
    }
};

// Climbs placed together, counted per length, come to what placing each as
// it finishes gives: short climbs that recur (max 2) and long ones of nearly
// all different lengths, more of them than the table of waiting lengths
// holds, so it fills and is placed in the middle of the run.
TEST(Session, PlacesWaitingClimbsAsEachWouldBePlaced)
{
    PlayedRun few_lengths(50, 0, 2);
    few_lengths.presses(20'000);
    EXPECT_GT(few_lengths.tracker.finished().count, 2'000u);
    few_lengths.expect_same_figures();

    PlayedRun many_lengths(95, 0, 60);
    many_lengths.presses(1'500'000);
    std::set<std::uint64_t> lengths;
    for (std::size_t i = 0; i < many_lengths.tracker.recorded(); ++i)
        lengths.insert(many_lengths.tracker.record(i).presses);
    EXPECT_GT(lengths.size(), TSession::pending_lengths);
    many_lengths.expect_same_figures();
}

// Reset and stored settings in the middle of a run drop the climbs still
// waiting, as they drop the placed ones; a press made with other settings
// counts as stored settings.
TEST(Session, ResetAndStoredSettingsDropWaitingClimbs)
{
    PlayedRun run(67, 1, 4);
    run.presses(3'000);
    run.reset();
    run.presses(500);
    run.expect_same_figures();
    run.store(50, 0, 3);
    run.presses(700);
    run.expect_same_figures();

    run.state.enchant_rate = 80; // not stored: the next press tells
    run.tracker.settings_stored(run.state);
    run.direct.settings_stored(run.state);
    run.presses(900);
    run.expect_same_figures();
    EXPECT_EQ(run.session.fairness().params().rate, 80);
}

// The curve in presses steps at the climbs' lengths: one point for each
// number of presses, and wherever the share rises, some climb took from the
// point before's presses to this point's (the bin where a climb's jump ends
// is drawn at the bin's end, which may be the next length a climb can
// take); the share is 1 past the longest climb.
TEST(Session, TheCurveRisesAtTheClimbsLengths)
{
    PlayedRun run(67, 3, 8);
    EXPECT_TRUE(run.session.climb_curve().empty());
    run.presses(400);
    ASSERT_GT(run.tracker.finished().count, 3u);
    std::vector<double> lengths;
    for (std::size_t i = 0; i < run.tracker.recorded(); ++i)
        lengths.push_back(static_cast<double>(run.tracker.record(i).presses));

    const auto curve = run.session.climb_curve();
    ASSERT_GT(curve.size(), 3u);
    EXPECT_EQ(curve.front().presses, 0);
    EXPECT_EQ(curve.front().share, 0);
    EXPECT_EQ(curve.back().share, 1);
    for (std::size_t i = 1; i < curve.size(); ++i) {
        EXPECT_GT(curve[i].presses, curve[i - 1].presses) << i;
        EXPECT_GE(curve[i].share, curve[i - 1].share - 1e-12) << i;
        if (curve[i].share > curve[i - 1].share + 1e-9) {
            const double from = curve[i - 1].presses;
            const double to = curve[i].presses;
            EXPECT_TRUE(std::any_of(lengths.begin(), lengths.end(), [&](double length) {
                return from <= length && length <= to;
            })) << to;
        }
        if (curve[i - 1].presses >= static_cast<double>(run.tracker.finished().longest)) {
            EXPECT_NEAR(curve[i].share, 1, 1e-12) << i;
        }
    }
}

} // namespace
} // namespace korvex
