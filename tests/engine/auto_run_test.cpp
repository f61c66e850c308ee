#include "fakes.h"

namespace korvex {
namespace {

struct Settings {
    std::uint8_t rate;
    std::uint16_t safe;
    std::uint16_t max;

    TEnchantState state(std::uint16_t level = 0) const
    {
        TEnchantState state;
        state.enchant_rate = rate;
        state.safe_enchant = safe;
        state.max_enchant = max;
        state.enchant_level = level;
        return state;
    }
};

struct GoalCase {
    const char* name;
    Settings settings;
    std::uint16_t level; // where the item stands when the run starts
    TAutoRunPlan plan;
    std::vector<std::uint32_t> draws; // one per risky press, all used
    std::uint64_t presses;            // made when the goal is met
    std::uint64_t climbs;
};

void PrintTo(const GoalCase& c, std::ostream* os) { *os << c.name; }

class Goal : public testing::TestWithParam<GoalCase> {};

// Presses as the main window makes them, telling the run of each, until it
// is done; a run that never ends fails on the unscripted draw.
TEST_P(Goal, StopsWithThePressThatMeetsIt)
{
    const GoalCase& c = GetParam();
    TEnchantState state = c.settings.state(c.level);
    fakes::ScriptedRandom random([](std::string_view what) { FAIL() << what; }, c.draws);
    RecordingSink log;
    ASSERT_TRUE(reachable(c.plan, state));

    TAutoRun run(c.plan);
    while (!run.done() && run.presses() < 100) {
        const std::uint16_t before = state.enchant_level;
        enchant_press(state, log, random);
        run.press(before, state);
    }
    EXPECT_EQ(run.presses(), c.presses);
    EXPECT_EQ(run.climbs(), c.climbs);
    EXPECT_TRUE(random.exhausted());
    if (const std::optional<double> part = run.fraction()) {
        EXPECT_EQ(*part, 1.0);
    }
}

using G = TAutoRunGoal;
INSTANTIATE_TEST_SUITE_P(
    AutoRun, Goal,
    testing::Values(
        GoalCase{"SafeLevelsOnly", {67, 3, 16}, 0, {G::level, 3}, {}, 3, 0},
        // A failure on the way: +3 is reached again only after the climb
        // back, and standing at +3 already does not count as reaching it.
        GoalCase{"LevelAfterAFailure", {50, 2, 5}, 3, {G::level, 3}, {99, 0}, 4, 0},
        GoalCase{"LevelZeroIsACrystallization", {50, 0, 5}, 2, {G::level, 0}, {0, 99}, 2, 0},
        GoalCase{"Maximum", {50, 1, 3}, 0, {G::maximum, 0}, {0, 99, 0, 0}, 6, 1},
        // Each climb's end fails at the maximum before the next one starts.
        GoalCase{"TwoClimbs", {0, 2, 2}, 0, {G::climbs, 2}, {}, 5, 2},
        GoalCase{"NPresses", {50, 0, 3}, 0, {G::presses, 4}, {0, 99, 0, 0}, 4, 0},
        GoalCase{"ZeroPressesIsDoneAtOnce", {50, 0, 3}, 0, {G::presses, 0}, {}, 0, 0},
        GoalCase{"ZeroClimbsIsDoneAtOnce", {50, 0, 3}, 0, {G::climbs, 0}, {}, 0, 0},
        // Past a lowered maximum the first press fails to +0; the climb
        // after it counts.
        GoalCase{"AboveALoweredMaximum", {100, 0, 2}, 5, {G::maximum, 0}, {0, 0}, 3, 1}),
    [](const testing::TestParamInfo<GoalCase>& info) { return std::string(info.param.name); });

struct ReachCase {
    const char* name;
    Settings settings;
    TAutoRunPlan plan;
    bool reachable;
    std::uint16_t level = 0; // where the item stands
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

class Reach : public testing::TestWithParam<ReachCase> {};

TEST_P(Reach, SaysWhetherPressesCanEverMeetTheGoal)
{
    const ReachCase& c = GetParam();
    EXPECT_EQ(reachable(c.plan, c.settings.state(c.level)), c.reachable);
}

INSTANTIATE_TEST_SUITE_P(
    AutoRun, Reach,
    testing::Values(ReachCase{"TheMaximumItself", {1, 0, 16}, {G::level, 16}, true},
                    ReachCase{"PastTheMaximum", {100, 0, 16}, {G::level, 17}, false},
                    ReachCase{"SafeLevelAtRateZero", {0, 3, 16}, {G::level, 3}, true},
                    ReachCase{"PastTheSafeLevelAtRateZero", {0, 3, 16}, {G::level, 4}, false},
                    ReachCase{"MaximumAtRateZero", {0, 3, 16}, {G::maximum, 0}, false},
                    ReachCase{"MaximumAllSafe", {0, 16, 16}, {G::climbs, 5}, true},
                    ReachCase{"MaximumOfZero", {100, 0, 0}, {G::maximum, 0}, false},
                    ReachCase{"NoClimbsAtAll", {0, 0, 0}, {G::climbs, 0}, true},
                    ReachCase{"PressesAlways", {0, 0, 0}, {G::presses, 5}, true},
                    // +0 is reached by a failure from above it only.
                    ReachCase{"ZeroAtAMaximumOfZero", {100, 0, 0}, {G::level, 0}, false},
                    ReachCase{"ZeroFromARiskyZeroAtRateZero", {0, 0, 16}, {G::level, 0}, false},
                    ReachCase{"ZeroAfterASafeStep", {0, 1, 16}, {G::level, 0}, true},
                    ReachCase{"ZeroAfterARiskyStep", {1, 0, 16}, {G::level, 0}, true},
                    ReachCase{"ZeroFromAbove", {0, 0, 16}, {G::level, 0}, true, 5},
                    ReachCase{"ZeroFromPastALoweredMaximum", {0, 0, 0}, {G::level, 0}, true, 3}),
    [](const testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.name); });

TEST(AutoRunPace, OwesThePressesOfTheTimeGone)
{
    EXPECT_EQ(presses_due(10, 0.0), 0u);
    EXPECT_EQ(presses_due(10, -1.0), 0u);
    EXPECT_EQ(presses_due(10, 0.09), 0u);
    EXPECT_EQ(presses_due(10, 0.1), 1u);
    EXPECT_EQ(presses_due(10, 2.55), 25u);
    EXPECT_EQ(presses_due(100'000'000, 3600.0), 360'000'000'000u);
}

TEST(AutoRunPace, TimeLeftAtTheSpeedSoFar)
{
    TEnchantState state;
    state.safe_enchant = state.max_enchant; // presses that never draw
    RecordingSink log;
    fakes::ScriptedRandom random([](std::string_view what) { FAIL() << what; });
    TAutoRun run({G::presses, 8});
    EXPECT_EQ(seconds_left(run, 1.0), std::nullopt); // nothing done yet
    for (int i = 0; i < 2; ++i) {
        const std::uint16_t before = state.enchant_level;
        enchant_press(state, log, random);
        run.press(before, state);
    }
    EXPECT_DOUBLE_EQ(*seconds_left(run, 1.0), 3.0); // a quarter in one second

    TAutoRun level({G::level, 5});
    level.press(0, state);
    EXPECT_EQ(seconds_left(level, 1.0), std::nullopt); // no known length
}

} // namespace
} // namespace korvex
