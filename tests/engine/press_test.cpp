/*
 * Checks single presses of the enchant simulation and long runs of them, with the log and the
 * random source replaced by test doubles. A table sets up a state, scripts the draws, presses once
 * and compares the messages, level, record, counters and returned progress. Separate tests cover
 * what one row cannot show: the opening text cleared once over several presses, an item name of
 * any characters, the rounding of the progress, and the sums that must hold over thousands of
 * presses while the settings change under a level already reached.
 */
#include "fakes.h"

namespace korvex {
namespace {

// The colours tell the outcomes apart: gray for a success, aqua for the record tag and the
// congratulation, yellow for a failure.
TLogRun gray(std::u16string text) { return {std::move(text), colors::gray, false}; }
TLogRun aqua(std::u16string text) { return {std::move(text), colors::aqua, false}; }
TLogRun yellow(std::u16string text) { return {std::move(text), colors::yellow, false}; }

// The rows fill this by position, so a field added or moved shifts the meaning of each of them.
// The name also becomes part of the test's name, so it must be unique and hold no spaces or
// punctuation.
struct PressCase {
    const char* name;
    // before the press
    std::uint16_t level;
    std::uint16_t record;
    std::uint8_t rate;
    std::uint16_t safe;
    std::uint16_t max;
    // The exact draws the press may use. An empty list states that the outcome is settled without
    // chance, as below the safe level or at the maximum.
    std::vector<std::uint32_t> draws;
    // after it
    std::vector<TLogRun> runs;
    std::uint16_t level_after;
    std::uint16_t record_after;
    bool success;
    // The percentage the press returns, taken from the level after it: a success from +3 with a
    // maximum of 16 gives 4 / 16, so 25, and a failure gives 0 unless the maximum is 0.
    int progress;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

class OnePress : public testing::TestWithParam<PressCase> {};

TEST_P(OnePress, WritesItsMessageAndMovesLevelAndCounters)
{
    const PressCase& c = GetParam();
    TEnchantState state;
    state.enchant_level = c.level;
    state.record_level = c.record;
    state.enchant_rate = c.rate;
    state.safe_enchant = c.safe;
    state.max_enchant = c.max;
    // The counters start unequal and above zero, with 10 + 4 = 14, so a press that resets one or
    // raises the wrong one is seen.
    state.success_count = 10;
    state.fail_count = 4;
    state.total_count = 14;
    // With the flag off the press has no opening text to remove, which is why no clear is expected
    // below.
    state.opening_text_shown = false;
    RecordingSink log;
    ScriptedRandom scripted(c.draws);

    const int progress = enchant_press(state, log, scripted);

    EXPECT_EQ(log.runs, c.runs);
    EXPECT_EQ(log.clears, 0);
    // Comparing the outcome alone would miss a press that decides without its draw: a success
    // scripted with 0 looks the same either way.
    EXPECT_TRUE(scripted.exhausted()) << "a scripted draw was left unused";
    EXPECT_EQ(state.enchant_level, c.level_after);
    EXPECT_EQ(state.record_level, c.record_after);
    EXPECT_EQ(state.success_count, c.success ? 11 : 10);
    EXPECT_EQ(state.fail_count, c.success ? 4 : 5);
    EXPECT_EQ(state.total_count, 15);
    EXPECT_EQ(progress, c.progress);
}

// Both begin with the space after the level, as in "Your +2" + success. The item name is the
// state's default, which the cases leave unset. A success that sets a record cannot use this text,
// because there the line break comes after the tag.
const std::u16string success = u" Bow of Peril has been successfully enchanted\r\n";
const std::u16string crystallized = u" Bow of Peril has been crystallized\r\n";

// One row per case reads better than the formatter's layout.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Outcomes, OnePress,
    testing::Values(
        // Below the safe level every press succeeds without drawing.
        PressCase{"SafeFromZeroHasNoPlus", 0, 0, 67, 3, 16, {},
                  {gray(u"Your Bow of Peril has been successfully enchanted\r\n")}, 1, 1, true, 6},
        PressCase{"SafeFromTwo", 2, 2, 67, 3, 16, {}, {gray(u"Your +2" + success)}, 3, 3, true, 19},
        PressCase{"SafeRecordCarriesNoTag", 2, 0, 67, 3, 16, {}, {gray(u"Your +2" + success)}, 3, 3,
                  true, 19},
        PressCase{"SafeLevelEqualToMaxReachesItWithoutCongratulation", 4, 4, 67, 5, 5, {},
                  {gray(u"Your +4" + success)}, 5, 5, true, 100},

        // The risky enchant: the tag for a new record sits on the same line.
        PressCase{"RiskySuccessSetsRecord", 3, 3, 67, 3, 16, {0},
                  {gray(u"Your +3 Bow of Peril has been successfully enchanted "),
                   aqua(u"\u2022 Record\r\n")},
                  4, 4, true, 25},
        PressCase{"RiskySuccessBelowRecordIsPlain", 3, 9, 67, 3, 16, {10},
                  {gray(u"Your +3" + success)}, 4, 9, true, 25},
        PressCase{"RiskyFailureCrystallizesAndKeepsRecord", 7, 9, 67, 3, 16, {99},
                  {yellow(u"The enchantment has failed! Your +7" + crystallized)}, 0, 9, false, 0},

        // Rate R succeeds on exactly the draws 0 .. R-1.
        PressCase{"RateSucceedsJustBelowIt", 5, 9, 67, 3, 16, {66}, {gray(u"Your +5" + success)},
                  6, 9, true, 38},
        PressCase{"RateFailsAtIt", 5, 9, 67, 3, 16, {67},
                  {yellow(u"The enchantment has failed! Your +5" + crystallized)}, 0, 9, false, 0},
        PressCase{"RateZeroFailsOnTheLowestDraw", 5, 9, 0, 3, 16, {0},
                  {yellow(u"The enchantment has failed! Your +5" + crystallized)}, 0, 9, false, 0},
        PressCase{"RateHundredSucceedsOnTheHighestDraw", 5, 9, 100, 3, 16, {99},
                  {gray(u"Your +5" + success)}, 6, 9, true, 38},

        // Reaching the maximum.
        PressCase{"SuccessToMaxCongratulates", 15, 15, 67, 3, 16, {0},
                  {gray(u"Your +15 Bow of Peril has been successfully enchanted "),
                   aqua(u"\u2022 Record\r\n"),
                   aqua(u"Congratulations! You got a +16 Bow of Peril\r\n")},
                  16, 16, true, 100},
        PressCase{"SuccessToMaxAtRateHundredTeases", 15, 16, 100, 3, 16, {42},
                  {gray(u"Your +15" + success),
                   aqua(u"Congratulations! You got a +16 Bow of Peril (at 100%? kinda hard, huh? "
                        u":P)\r\n")},
                  16, 16, true, 100},
        PressCase{"AtMaxAlwaysFailsWithoutDrawing", 16, 16, 100, 3, 16, {},
                  {yellow(u"The enchantment has failed! Your +16" + crystallized)}, 0, 16, false,
                  0},

        // Every press ends in an outcome, whatever the settings.
        PressCase{"LowSafeLevelMakesLowLevelsRisky", 0, 0, 67, 0, 16, {0},
                  {gray(u"Your +0 Bow of Peril has been successfully enchanted "),
                   aqua(u"\u2022 Record\r\n")},
                  1, 1, true, 6},
        PressCase{"LowSafeLevelRiskyFailure", 2, 2, 67, 1, 16, {80},
                  {yellow(u"The enchantment has failed! Your +2" + crystallized)}, 0, 2, false, 0},
        PressCase{"AboveALoweredMaxFails", 20, 20, 67, 3, 10, {},
                  {yellow(u"The enchantment has failed! Your +20" + crystallized)}, 0, 20, false,
                  0},
        PressCase{"MaxZeroFailsAndShowsFull", 0, 0, 67, 0, 0, {},
                  {yellow(u"The enchantment has failed! Your +0" + crystallized)}, 0, 0, false,
                  100}),
    [](const testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST(Press, FirstPressClearsTheOpeningTextAndLaterOnesDoNot)
{
    // The default state is part of the test: from level 0 the three presses are all safe, so the
    // random source needs no script. With a maximum of 16 they give 6.25, 12.5 and 18.75 percent,
    // hence 6, 12 and 19.
    TEnchantState state;
    RecordingSink log;
    entrancemsg(log);
    ScriptedRandom random;

    EXPECT_EQ(enchant_press(state, log, random), 6);
    EXPECT_EQ(enchant_press(state, log, random), 12);
    EXPECT_EQ(enchant_press(state, log, random), 19);

    EXPECT_EQ(log.clears, 1);
    EXPECT_FALSE(state.opening_text_shown);
    const std::vector<TLogRun> expected{
        gray(u"Your Bow of Peril has been successfully enchanted\r\n"),
        gray(u"Your +1" + success),
        gray(u"Your +2" + success),
    };
    EXPECT_EQ(log.runs, expected);
}

TEST(Press, ItemNameGoesIntoEveryMessageAsIs)
{
    TEnchantState state;
    // The last character lies outside the 16-bit range and takes two char16_t units, so code that
    // cut or changed single units would break it.
    state.item_name = u"\u5F13 \U0001F3F9"; // any text, surrogate pairs included
    state.opening_text_shown = false;
    state.enchant_level = 3;
    RecordingSink log;
    // Level 3 is already risky under the default settings, and 99, the highest draw, makes the
    // press fail.
    ScriptedRandom random({99});

    enchant_press(state, log, random);

    ASSERT_EQ(log.runs.size(), 1u);
    EXPECT_EQ(log.runs[0].text,
              u"The enchantment has failed! Your +3 \u5F13 \U0001F3F9 has been crystallized\r\n");
}

TEST(Press, ProgressRoundsHalfToEven)
{
    struct {
        std::uint16_t level, max;
        // The ties show the rule: 2 of 16 is 12.5 and goes down to 12, while 6 of 16 is 37.5 and
        // goes up to 38. A maximum of 0 counts as full instead of dividing by zero. Levels above
        // the maximum are not capped, so 65535 of 1 needs far more than 16 bits.
        int percent;
    } const table[] = {
        {0, 16, 0},    {1, 16, 6},    {2, 16, 12},   {3, 16, 19},         {6, 16, 38},
        {16, 16, 100}, {1, 8, 12},    {3, 8, 38},    {5, 8, 62},          {7, 8, 88},
        {1, 3, 33},    {2, 3, 67},    {1, 200, 0},   {3, 200, 2},         {65535, 65535, 100},
        {0, 0, 100},   {20, 10, 200}, {1, 65535, 0}, {65535, 1, 6553500},
    };
    for (const auto& row : table) {
        TEnchantState state;
        state.enchant_level = row.level;
        state.max_enchant = row.max;
        EXPECT_EQ(progress_percent(state), row.percent) << row.level << " of " << row.max;
    }
}

// Whatever the settings and draws, the counters add up and the level never
// passes the maximum a press started under.
TEST(Press, CountersAddUpOverLongRuns)
{
    TSeededRandom random(12345);
    DiscardingSink log;
    TEnchantState state;
    // Read in pairs with safes by index, and with a rate of 20 times the index, so the six rounds
    // run from rate 0 to rate 100 and include a maximum of 0 and safe levels equal to the maximum.
    const std::uint16_t maxima[] = {16, 3, 0, 1, 40, 5};
    const std::uint16_t safes[] = {3, 0, 0, 1, 2, 5};
    for (std::size_t round = 0; round < std::size(maxima); ++round) {
        // New settings leave the level alone, as the settings window does.
        state.max_enchant = maxima[round];
        state.safe_enchant = safes[round];
        state.enchant_rate = static_cast<std::uint8_t>(round * 20);
        for (int i = 0; i < 5000; ++i) {
            const std::uint64_t before = state.total_count;
            // Has to be read before the press. A level left over from the round with maximum 40
            // may stand above the next maximum of 5, and such a press is exempt from the check
            // below.
            const bool was_within = state.enchant_level <= state.max_enchant;
            enchant_press(state, log, random);
            ASSERT_EQ(state.total_count, before + 1);
            ASSERT_EQ(state.success_count + state.fail_count, state.total_count);
            // Holds for safe presses as well: they raise the record without showing its tag. A
            // failure drops the level to 0 and leaves the record alone.
            ASSERT_GE(state.record_level, state.enchant_level);
            if (was_within) {
                ASSERT_LE(state.enchant_level, state.max_enchant);
            }
        }
    }
}

} // namespace
} // namespace korvex
