#include "fakes.h"

#include "engine/log/log_search.h"
#include "engine/press/rulebook_press.h"
#include "engine/rules.h"

#include <cmath>
#include <memory>
#include <optional>

namespace korvex {
namespace {

TLogRun gray(std::u16string text) { return {std::move(text), colors::gray, false}; }
TLogRun aqua(std::u16string text) { return {std::move(text), colors::aqua, false}; }
TLogRun yellow(std::u16string text) { return {std::move(text), colors::yellow, false}; }

// Hands out one draw, at the point `x` of [0, 1) the test names, and fails
// the case on any other draw or bound.
class PointRandom final : public TRandom {
public:
    explicit PointRandom(std::optional<double> x) : x_(x) {}
    std::uint32_t below(std::uint32_t bound) override
    {
        EXPECT_EQ(bound, rulebook_draws);
        if (!x_) {
            ADD_FAILURE() << "a press drew where its outcome was certain";
            return 0;
        }
        const double x = *x_;
        x_.reset();
        return static_cast<std::uint32_t>(std::floor(x * rulebook_draws));
    }
    bool exhausted() const { return !x_; }

private:
    std::optional<double> x_;
};

// +0 certain; above it success 0.5, stay 0.2, drop 0.1, destroy 0.1, and
// 0.1 crystallizes; a destroyed item comes back at +1. The maximum is +4.
TRulebook four_levels()
{
    TRulebook rules;
    rules.levels = {{1, 0, 0, 0, 10}, {0.5, 0.2, 0.1, 0.1, 20}, {0.5, 0.2, 0.1, 0.1, 30},
                    {0.5, 0.2, 0.1, 0.1, 40}};
    rules.after_destroy = 1;
    rules.name = "four";
    return rules;
}

TRulebook protected_from_3(TProtectedFailure becomes)
{
    TRulebook rules = four_levels();
    rules.protection = {true, 3, becomes, 5};
    return rules;
}

TRulebook forced_after(std::uint16_t failures)
{
    TRulebook rules = four_levels();
    rules.pity = {TPityKind::forced, failures, 0, 1};
    return rules;
}

TRulebook growing(double step, double cap)
{
    TRulebook rules = four_levels();
    rules.pity = {TPityKind::growing, 0, step, cap};
    return rules;
}

TRulebook drop_at_zero()
{
    TRulebook rules;
    rules.levels = {{0.5, 0, 0.5, 0, 1}};
    return rules;
}

// What one press added to each counter.
struct Counted {
    int success = 0, fail = 0, stay = 0, drop = 0, destroy = 0, forced = 0;
};

struct RulesCase {
    const char* name;
    TRulebook rules;
    std::uint16_t level;
    std::uint32_t failures_in_row;
    std::optional<double> draw; // nothing: the press must not draw
    std::vector<TLogRun> runs;
    std::uint16_t level_after;
    std::uint16_t record_after; // from a record of +1
    Counted counted;
    std::uint32_t failures_after;
};

void PrintTo(const RulesCase& c, std::ostream* os) { *os << c.name; }

class RulebookPress : public testing::TestWithParam<RulesCase> {};

TEST_P(RulebookPress, DrawsTheOutcomeAtTheItemsLevel)
{
    const RulesCase& c = GetParam();
    TEnchantState state;
    state.rules = std::make_shared<const TRulebook>(c.rules);
    state.enchant_level = c.level;
    state.record_level = 1;
    state.failures_in_row = c.failures_in_row;
    state.opening_text_shown = false;
    // The settings say nothing while a rulebook is in force.
    state.enchant_rate = 0;
    state.safe_enchant = 0;
    state.max_enchant = 0;
    RecordingSink log;
    PointRandom random(c.draw);

    const int progress = enchant_press(state, log, random);

    EXPECT_EQ(log.runs, c.runs);
    EXPECT_TRUE(random.exhausted()) << "the scripted draw was left unused";
    EXPECT_EQ(state.enchant_level, c.level_after);
    EXPECT_EQ(state.record_level, c.record_after);
    EXPECT_EQ(state.success_count, std::uint64_t(c.counted.success));
    EXPECT_EQ(state.fail_count, std::uint64_t(c.counted.fail));
    EXPECT_EQ(state.stay_count, std::uint64_t(c.counted.stay));
    EXPECT_EQ(state.drop_count, std::uint64_t(c.counted.drop));
    EXPECT_EQ(state.destroy_count, std::uint64_t(c.counted.destroy));
    EXPECT_EQ(state.forced_count, std::uint64_t(c.counted.forced));
    EXPECT_EQ(state.total_count, 1u);
    EXPECT_EQ(state.failures_in_row, c.failures_after);
    // level * 100 / 4 levels, or / 1 for the one-level rulebook
    EXPECT_EQ(progress, c.level_after * 100 / static_cast<int>(c.rules.levels.size()));
}

const std::u16string failed = u"The enchantment has failed! Your ";

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RulebookPress,
    testing::Values(
        RulesCase{"certain_level_draws_nothing", four_levels(), 0, 2, std::nullopt,
                  {gray(u"Your Bow of Peril has been successfully enchanted\r\n")}, 1, 1,
                  {.success = 1}, 0},
        RulesCase{"success_past_the_record", four_levels(), 1, 0, 0.3,
                  {gray(u"Your +1 Bow of Peril has been successfully enchanted "),
                   aqua(u"\u2022 Record\r\n")}, 2, 2, {.success = 1}, 0},
        RulesCase{"stays", four_levels(), 1, 4, 0.6,
                  {yellow(failed + u"+1 Bow of Peril stays at +1\r\n")}, 1, 1,
                  {.fail = 1, .stay = 1}, 5},
        RulesCase{"drops", four_levels(), 2, 0, 0.75,
                  {yellow(failed + u"+2 Bow of Peril drops to +1\r\n")}, 1, 1,
                  {.fail = 1, .drop = 1}, 1},
        RulesCase{"destroyed_comes_back_at_plus_1", four_levels(), 2, 0, 0.85,
                  {yellow(failed + u"+2 Bow of Peril has been destroyed\r\n")}, 1, 1,
                  {.fail = 1, .destroy = 1}, 1},
        RulesCase{"crystallizes", four_levels(), 2, 0, 0.95,
                  {yellow(failed + u"+2 Bow of Peril has been crystallized\r\n")}, 0, 1,
                  {.fail = 1}, 1},
        RulesCase{"reaches_the_maximum", four_levels(), 3, 0, 0.1,
                  {gray(u"Your +3 Bow of Peril has been successfully enchanted "),
                   aqua(u"\u2022 Record\r\n"),
                   aqua(u"Congratulations! You got a +4 Bow of Peril\r\n")},
                  4, 4, {.success = 1}, 0},
        RulesCase{"at_the_maximum_crystallizes_without_a_draw", forced_after(3), 4, 2,
                  std::nullopt, {yellow(failed + u"+4 Bow of Peril has been crystallized\r\n")},
                  0, 1, {.fail = 1}, 0},
        RulesCase{"protected_destruction_stays", protected_from_3(TProtectedFailure::stays), 3,
                  0, 0.85, {yellow(failed + u"+3 Bow of Peril is protected and stays at +3\r\n")},
                  3, 1, {.fail = 1, .stay = 1}, 1},
        RulesCase{"protected_crystallization_drops", protected_from_3(TProtectedFailure::drops),
                  3, 0, 0.95,
                  {yellow(failed + u"+3 Bow of Peril is protected and drops to +2\r\n")}, 2, 1,
                  {.fail = 1, .drop = 1}, 1},
        RulesCase{"protection_leaves_the_tables_own_stay", protected_from_3(TProtectedFailure::drops),
                  3, 0, 0.6, {yellow(failed + u"+3 Bow of Peril stays at +3\r\n")}, 3, 1,
                  {.fail = 1, .stay = 1}, 1},
        RulesCase{"below_protection_destroyed", protected_from_3(TProtectedFailure::stays), 2, 0,
                  0.85, {yellow(failed + u"+2 Bow of Peril has been destroyed\r\n")}, 1, 1,
                  {.fail = 1, .destroy = 1}, 1},
        RulesCase{"forced_after_3_failures", forced_after(3), 1, 3, std::nullopt,
                  {gray(u"Your +1 Bow of Peril has been successfully enchanted "),
                   aqua(u"\u2022 Record\r\n")}, 2, 2, {.success = 1, .forced = 1}, 0},
        RulesCase{"not_forced_after_2", forced_after(3), 1, 2, 0.6,
                  {yellow(failed + u"+1 Bow of Peril stays at +1\r\n")}, 1, 1,
                  {.fail = 1, .stay = 1}, 3},
        // Two failures in a row: 0.5 + 2 * 0.1 = 0.7 of success, and the rest
        // shrunk by 0.3 / 0.5: stay 0.12, drop 0.06, destroy 0.06, crystallize
        // 0.06, laid from 0.7 on.
        RulesCase{"growing_success", growing(0.1, 0.8), 1, 2, 0.65,
                  {gray(u"Your +1 Bow of Peril has been successfully enchanted "),
                   aqua(u"\u2022 Record\r\n")}, 2, 2, {.success = 1}, 0},
        RulesCase{"growing_stay", growing(0.1, 0.8), 1, 2, 0.81,
                  {yellow(failed + u"+1 Bow of Peril stays at +1\r\n")}, 1, 1,
                  {.fail = 1, .stay = 1}, 3},
        RulesCase{"growing_drop", growing(0.1, 0.8), 2, 2, 0.83,
                  {yellow(failed + u"+2 Bow of Peril drops to +1\r\n")}, 1, 1,
                  {.fail = 1, .drop = 1}, 3},
        RulesCase{"growing_destroy", growing(0.1, 0.8), 2, 2, 0.93,
                  {yellow(failed + u"+2 Bow of Peril has been destroyed\r\n")}, 1, 1,
                  {.fail = 1, .destroy = 1}, 3},
        RulesCase{"growing_crystallize", growing(0.1, 0.8), 2, 2, 0.95,
                  {yellow(failed + u"+2 Bow of Peril has been crystallized\r\n")}, 0, 1,
                  {.fail = 1}, 3},
        // Nine failures would give 1.4: the cap holds it at 0.8.
        RulesCase{"growing_up_to_the_cap", growing(0.1, 0.8), 2, 9, 0.85,
                  {yellow(failed + u"+2 Bow of Peril stays at +2\r\n")}, 2, 1,
                  {.fail = 1, .stay = 1}, 10},
        // A cap below the level's own chance leaves it.
        RulesCase{"cap_below_the_levels_chance", growing(0.1, 0.3), 2, 5, 0.45,
                  {gray(u"Your +2 Bow of Peril has been successfully enchanted "),
                   aqua(u"\u2022 Record\r\n")}, 3, 3, {.success = 1}, 0},
        // A hundred failures of 0.001: 0.6 of success, so 0.55 succeeds.
        RulesCase{"growing_by_a_hundred_small_steps", growing(0.001, 0.9), 2, 100, 0.55,
                  {gray(u"Your +2 Bow of Peril has been successfully enchanted "),
                   aqua(u"\u2022 Record\r\n")}, 3, 3, {.success = 1}, 0},
        // ... and the rest shrunk by 0.4 / 0.5: stay 0.16, from 0.6 to 0.76.
        RulesCase{"growing_by_a_hundred_small_steps_stays", growing(0.001, 0.9), 2, 100, 0.75,
                  {yellow(failed + u"+2 Bow of Peril stays at +2\r\n")}, 2, 1,
                  {.fail = 1, .stay = 1}, 101},
        // One failure of 0.5 makes 1: a success, not forced, and no draw.
        RulesCase{"growing_to_a_certain_success", growing(0.5, 1), 1, 1, std::nullopt,
                  {gray(u"Your +1 Bow of Peril has been successfully enchanted "),
                   aqua(u"\u2022 Record\r\n")}, 2, 2, {.success = 1}, 0},
        RulesCase{"drop_at_zero_stays", drop_at_zero(), 0, 0, 0.7,
                  {yellow(failed + u"+0 Bow of Peril stays at +0\r\n")}, 0, 1,
                  {.fail = 1, .stay = 1}, 1}),
    [](const testing::TestParamInfo<RulesCase>& info) { return std::string(info.param.name); });

// The draw d reads as d / rulebook_draws: a chance of 0.5 succeeds on the
// draws below half of them and on none from there.
TEST(RulebookPress, ChancesSplitTheDrawsAtTheirEdges)
{
    TRulebook rules;
    rules.levels = {{0.5, 0.25, 0, 0, 0}};
    const auto outcome = [&](std::uint32_t draw) {
        TEnchantState state;
        state.rules = std::make_shared<const TRulebook>(rules);
        state.opening_text_shown = false;
        DiscardingSink log;
        struct : TRandom {
            std::uint32_t d = 0;
            std::uint32_t below(std::uint32_t) override { return d; }
        } random;
        random.d = draw;
        enchant_press(state, log, random);
        return state.success_count ? 's' : state.stay_count ? 't' : 'c';
    };
    // rulebook_draws = 2^32 - 1, so 0.5 falls between 2147483647 and ...648.
    EXPECT_EQ(outcome(0), 's');
    EXPECT_EQ(outcome(2147483647u), 's');
    EXPECT_EQ(outcome(2147483648u), 't');
    EXPECT_EQ(outcome(3221225471u), 't'); // 0.75 * (2^32 - 1) = 3221225471.25
    EXPECT_EQ(outcome(3221225472u), 'c');
    EXPECT_EQ(outcome(rulebook_draws - 1), 'c');
}

// A climb of presses keeps the counters adding up: every failure is one of
// crystallized, stayed, dropped or destroyed, and every press one of the two.
TEST(RulebookPress, CountersAddUpOverManyPresses)
{
    TEnchantState state;
    state.rules = std::make_shared<const TRulebook>(protected_from_3(TProtectedFailure::drops));
    DiscardingSink log;
    TSeededRandom random(7);
    for (int i = 0; i < 10'000; ++i)
        enchant_press(state, log, random);
    EXPECT_EQ(state.success_count + state.fail_count, state.total_count);
    EXPECT_LE(state.stay_count + state.drop_count + state.destroy_count, state.fail_count);
    EXPECT_GT(state.stay_count, 0u);
    EXPECT_GT(state.drop_count, 0u);
    EXPECT_GT(state.destroy_count, 0u);
    EXPECT_LE(state.enchant_level, 4);
    EXPECT_EQ(state.record_level, 4);
}

// Another rulebook stored between two presses is the one the next press
// follows, however the first was pressed.
TEST(RulebookPress, FollowsTheRulebookStoredSinceTheLastPress)
{
    TEnchantState state;
    state.rules = std::make_shared<const TRulebook>(four_levels());
    state.enchant_level = 1;
    state.record_level = 4;
    DiscardingSink log;
    PointRandom stays(0.6);
    enchant_press(state, log, stays);
    EXPECT_EQ(state.stay_count, 1u);

    TRulebook surer = four_levels();
    surer.levels[1].success = 0.7;
    state.rules = std::make_shared<const TRulebook>(surer);
    PointRandom succeeds(0.6);
    enchant_press(state, log, succeeds);
    EXPECT_EQ(state.success_count, 1u);
    EXPECT_EQ(state.enchant_level, 2);

    state.rules = std::make_shared<const TRulebook>(four_levels());
    state.enchant_level = 1;
    PointRandom stays_again(0.6);
    enchant_press(state, log, stays_again);
    EXPECT_EQ(state.stay_count, 2u);
}

// "Failed at +N" finds a failure whatever it did to the item, and plain
// text finds the words of the new lines.
TEST(RulebookLog, FindSeesEveryFailureKind)
{
    using Kind = TPressLine::Kind;
    TLogHistory history;
    for (const Kind kind : {Kind::success, Kind::stay, Kind::drop, Kind::destroyed,
                            Kind::protected_stay, Kind::failure, Kind::protected_drop,
                            Kind::record})
        history.append_press({kind, 5}, u"Bow");
    history.append_press({Kind::drop, 4}, u"Bow");
    const auto lines_of = [&](TLogQuery query) {
        TLogSearch search(history);
        search.set_query(query);
        std::vector<std::int64_t> lines;
        std::vector<TLogMatch> in_line;
        for (std::int64_t line = 0; line < history.line_count(); ++line) {
            search.matches_in(line, in_line);
            if (!in_line.empty())
                lines.push_back(line);
        }
        return lines;
    };
    EXPECT_EQ(lines_of({.kind = TLogQuery::Kind::failed_at, .text = {}, .level = 5}),
              (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(lines_of({.kind = TLogQuery::Kind::reached, .text = {}, .level = 6}), (std::vector<std::int64_t>{0, 7}));
    EXPECT_EQ(lines_of({.kind = TLogQuery::Kind::text, .text = u"DROPS TO +4"}),
              (std::vector<std::int64_t>{2, 6}));
    EXPECT_EQ(lines_of({.kind = TLogQuery::Kind::text, .text = u"protected"}), (std::vector<std::int64_t>{4, 6}));
}

// The status under a rulebook: its name and maximum for the rate and safe
// level, the failures told apart, pity's forced successes where it forces.
TEST(RulebookStatus, NamesTheRulebookAndItsCounters)
{
    TEnchantState state;
    TRulebook rules = forced_after(3);
    rules.name = "Caf\xC3\xA9 \xF0\x9F\x8F\xB9"; // UTF-8, a letter and a bow past the BMP
    state.rules = std::make_shared<const TRulebook>(rules);
    state.record_level = 2;
    state.success_count = 7;
    state.forced_count = 1;
    state.fail_count = 9;
    state.stay_count = 2;
    state.drop_count = 3;
    state.destroy_count = 1;
    state.total_count = 16;
    RecordingSink view;
    statusinfo(state, view);
    std::u16string text;
    for (const TLogRun& run : view.runs)
        text += run.text;
    EXPECT_EQ(utf8_of(text), "Enchant Record: +2\r\nRulebook: Caf\xC3\xA9 \xF0\x9F\x8F\xB9, up to +4\r\n"
                          "Success (safe included): 7\r\nForced by pity: 1\r\nFail: 9\r\n"
                          "Crystallized: 3\r\nStayed: 2\r\nDropped: 3\r\nDestroyed: 1\r\n"
                          "Total: 16\r\n");
    EXPECT_EQ(view.runs[2], (TLogRun{u"Rulebook: ", std::nullopt, true}));
}

// Whether an auto-run's goal can be met under a rulebook, from where the
// item stands: by the moves its outcomes can make.
TEST(RulebookAutoRun, ReachableByTheMovesTheOutcomesMake)
{
    TRulebook stuck; // +1 never succeeds: it stays, drops or crystallizes
    stuck.levels = {{0.5, 0, 0, 0, 0}, {0, 0.4, 0.4, 0, 0}, {1, 0, 0, 0, 0}};
    TRulebook destroys = stuck; // ... unless a destruction sends the item to +2
    destroys.levels[1].destroy = 0.2;
    destroys.after_destroy = 2;
    TRulebook pity = stuck; // or pity forces a success
    pity.pity = {TPityKind::forced, 2, 0, 1};
    const struct {
        const char* name;
        const TRulebook& rules;
        std::uint16_t from;
        TAutoRunGoal goal;
        std::uint64_t count;
        bool reachable;
    } cases[] = {
        {"stuck_to_1", stuck, 0, TAutoRunGoal::level, 1, true},
        {"stuck_to_2", stuck, 0, TAutoRunGoal::level, 2, false},
        {"stuck_maximum", stuck, 0, TAutoRunGoal::maximum, 0, false},
        {"stuck_back_to_0_by_a_drop", stuck, 1, TAutoRunGoal::level, 0, true},
        {"stuck_from_the_maximum", stuck, 3, TAutoRunGoal::level, 0, true},
        {"stuck_past_the_maximum", stuck, 0, TAutoRunGoal::level, 4, false},
        {"stuck_no_climbs", stuck, 0, TAutoRunGoal::climbs, 0, true},
        {"destroyed_to_2", destroys, 0, TAutoRunGoal::level, 2, true},
        {"destroyed_then_maximum", destroys, 0, TAutoRunGoal::climbs, 3, true},
        {"pity_maximum", pity, 1, TAutoRunGoal::maximum, 0, true},
    };
    for (const auto& c : cases) {
        TEnchantState state;
        state.rules = std::make_shared<const TRulebook>(c.rules);
        state.enchant_level = c.from;
        EXPECT_EQ(reachable({c.goal, c.count}, state), c.reachable) << c.name;
    }
}

// A climb under a rulebook goes on through stays, drops and destructions;
// only crystallizations are counted as such, and its maximum is the
// rulebook's.
TEST(RulebookClimbs, EndAtTheRulebooksMaximum)
{
    TEnchantState state;
    state.rules = std::make_shared<const TRulebook>(four_levels());
    TClimbTracker climbs(state);
    DiscardingSink log;
    // +0 certain, then at +1: stay, destroyed (back at +1), crystallized;
    // +0 certain, +1 drop to +0, +0, +1 success, +2 success, +3 success.
    std::optional<std::uint64_t> finished;
    const auto press = [&](std::optional<double> x) {
        PointRandom random(x);
        const std::uint16_t before = state.enchant_level;
        enchant_press(state, log, random);
        finished = climbs.press(before, state);
    };
    for (const std::optional<double> x :
         {std::optional<double>{}, {0.6}, {0.85}, {0.95}, {}, {0.75}, {}, {0.1}, {0.1}}) {
        press(x);
        EXPECT_FALSE(finished);
    }
    press(0.1);
    ASSERT_TRUE(finished);
    EXPECT_EQ(*finished, 10u);
    ASSERT_EQ(climbs.recorded(), 1u);
    EXPECT_EQ(climbs.record(0).crystallizations, 1u);
    EXPECT_EQ(state.enchant_level, 4);
}

} // namespace
} // namespace korvex
