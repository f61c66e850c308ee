#include "engine/session/climb.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

// Presses are played by hand here: each step says where the item stood and
// where the press left it, so every boundary can be placed exactly.
struct Climber {
    TEnchantState state;
    TClimbTracker tracker{state};

    explicit Climber(int safe = 1, int max = 3)
    {
        state.safe_enchant = static_cast<std::uint16_t>(safe);
        state.max_enchant = static_cast<std::uint16_t>(max);
        tracker.settings_stored(state);
    }
    void press(bool success)
    {
        const std::uint16_t before = state.enchant_level;
        if (before >= state.max_enchant || !success)
            state.enchant_level = 0;
        else
            ++state.enchant_level;
        tracker.press(before, state);
    }
    void up(int presses)
    {
        for (int i = 0; i < presses; ++i)
            press(true);
    }
    std::uint64_t current() const { return tracker.current().value_or(999); }
};

TEST(ClimbTracker, AClimbRunsFromPlusZeroToTheMaximum)
{
    Climber c;
    EXPECT_FALSE(c.tracker.current());
    c.up(1);
    EXPECT_EQ(c.current(), 1u);
    c.up(1);
    c.press(false); // failures count
    EXPECT_EQ(c.current(), 3u);
    c.up(3); // reaches +3: that press counts and ends the climb
    EXPECT_FALSE(c.tracker.current());
    EXPECT_EQ(c.tracker.finished().count, 1u);
    EXPECT_EQ(c.tracker.finished().last, 6u);

    c.press(true); // at the maximum: fails back to +0, belongs to no climb
    EXPECT_FALSE(c.tracker.current());
    c.up(3); // the next climb starts at +0
    EXPECT_EQ(c.tracker.finished().count, 2u);
    EXPECT_EQ(c.tracker.finished().last, 3u);
    EXPECT_EQ(c.tracker.finished().shortest, 3u);
    EXPECT_EQ(c.tracker.finished().longest, 6u);
    EXPECT_DOUBLE_EQ(c.tracker.finished().mean, 4.5);
}

TEST(ClimbTracker, StoredSettingsEndTheCount)
{
    // At +0: the very next press starts a new climb.
    Climber at_zero;
    at_zero.up(3);
    at_zero.press(true);
    at_zero.up(2);
    at_zero.press(false);
    at_zero.tracker.settings_stored(at_zero.state);
    EXPECT_FALSE(at_zero.tracker.current());
    EXPECT_EQ(at_zero.tracker.finished().count, 0u);
    at_zero.up(1);
    EXPECT_EQ(at_zero.current(), 1u);

    // Above +0: nothing counts until the item is back at +0.
    Climber above;
    above.up(2);
    above.state.max_enchant = 5; // a new maximum, stored
    above.tracker.settings_stored(above.state);
    above.up(2);
    EXPECT_FALSE(above.tracker.current());
    above.press(false);
    EXPECT_FALSE(above.tracker.current());
    above.up(5);
    EXPECT_EQ(above.tracker.finished().last, 5u);

    // Settings changed without a word: the press with the new ones notices.
    Climber silent;
    silent.up(1);
    silent.state.enchant_rate = 10;
    silent.press(true);
    EXPECT_FALSE(silent.tracker.current());
    EXPECT_EQ(silent.tracker.params().rate, 10);
}

TEST(ClimbTracker, ResetForgetsFinishedClimbsOnly)
{
    Climber c;
    c.up(3);
    c.press(true);
    c.up(2);
    c.tracker.reset();
    EXPECT_EQ(c.tracker.finished().count, 0u);
    EXPECT_EQ(c.current(), 2u);
    c.up(1);
    EXPECT_EQ(c.tracker.finished().last, 3u);
}

TEST(ClimbTracker, EdgeSettings)
{
    Climber none(0, 0); // nothing to climb
    none.up(3);
    EXPECT_FALSE(none.tracker.current());
    EXPECT_EQ(none.tracker.finished().count, 0u);

    Climber all_safe(3, 3); // safe presses reach the maximum
    all_safe.up(3);
    EXPECT_EQ(all_safe.tracker.finished().last, 3u);
}

// A record's item name stays readable while later climbs finish under many
// other names (short ones, kept inside the string itself, move with their
// container), up to the next Reset.
TEST(ClimbTracker, RecordedNamesOutliveLaterClimbs)
{
    Climber c;
    c.state.item_name = u"Bow";
    c.up(3);
    const std::u16string_view first = c.tracker.record(0).item;
    for (int i = 0; i < 100; ++i) {
        c.press(true); // fails at the maximum
        c.state.item_name = std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                            static_cast<char16_t>(u'0' + i / 26);
        c.up(3);
    }
    ASSERT_EQ(c.tracker.recorded(), 101u);
    EXPECT_EQ(first, u"Bow");
    EXPECT_EQ(c.tracker.record(100).item, u"v3");
}

} // namespace
} // namespace korvex
