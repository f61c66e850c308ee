/*
 * Pins the values a default-built state starts with, what reset_counters clears and what it leaves
 * alone, and how decimal text is read and written. Each test builds its own data, so their order
 * doesn't matter.
 */
#include "fakes.h"

namespace korvex {
namespace {

TEST(State, StartsFromTheDefaults)
{
    const TEnchantState state;
    EXPECT_EQ(state.item_name, u"Bow of Peril");
    EXPECT_EQ(state.enchant_rate, 67);
    EXPECT_EQ(state.safe_enchant, 3);
    EXPECT_EQ(state.max_enchant, 16);
    EXPECT_EQ(state.enchant_level, 0);
    EXPECT_EQ(state.record_level, 0);
    EXPECT_EQ(state.success_count, 0);
    EXPECT_EQ(state.fail_count, 0);
    EXPECT_EQ(state.total_count, 0);
    EXPECT_TRUE(state.opening_text_shown);
}

TEST(State, ResetCountersKeepsLevelAndSettings)
{
    // Each field checked below is first moved off its default, so a reset that rebuilt the whole
    // state would fail on the level, name, rate and opening-text flag.
    TEnchantState state;
    state.item_name = u"Staff";
    state.enchant_rate = 90;
    state.enchant_level = 5;
    state.record_level = 9;
    state.success_count = 12;
    state.fail_count = 2;
    state.total_count = 14;
    state.opening_text_shown = false;

    state.reset_counters();

    EXPECT_EQ(state.record_level, 0);
    EXPECT_EQ(state.success_count, 0);
    EXPECT_EQ(state.fail_count, 0);
    EXPECT_EQ(state.total_count, 0);
    EXPECT_EQ(state.enchant_level, 5);
    EXPECT_EQ(state.item_name, u"Staff");
    EXPECT_EQ(state.enchant_rate, 90);
    EXPECT_FALSE(state.opening_text_shown);
}

TEST(Text, ReadsOnlyPlainDecimalsThatFitIn32Bits)
{
    EXPECT_EQ(read_decimal(u"0"), 0);
    EXPECT_EQ(read_decimal(u"007"), 7);
    // The largest signed 32-bit value is accepted and one more gives nullopt, not a wrapped
    // number; the twenty-digit text wouldn't fit in 64 bits either.
    EXPECT_EQ(read_decimal(u"2147483647"), 2147483647);
    EXPECT_EQ(read_decimal(u"2147483648"), std::nullopt);
    EXPECT_EQ(read_decimal(u"99999999999999999999"), std::nullopt);
    // Empty text must stay distinct from "0", which reads as zero.
    EXPECT_EQ(read_decimal(u""), std::nullopt);
    EXPECT_EQ(read_decimal(u"-5"), std::nullopt);
    EXPECT_EQ(read_decimal(u"+5"), std::nullopt);
    EXPECT_EQ(read_decimal(u" 5"), std::nullopt);
    EXPECT_EQ(read_decimal(u"1\u0663"), std::nullopt); // a non-ASCII digit
    EXPECT_EQ(decimal(0), u"0");
    EXPECT_EQ(decimal(65535), u"65535");
}

} // namespace
} // namespace korvex
