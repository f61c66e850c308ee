/*
 * Checks how TSettingsEditor turns typed text into previews and stored settings, with no window
 * behind it. Text goes in through set_text, which clamps numbers too large and updates the two
 * previews at once, while the state stays as it was until Btn_OKClick. The Exit handlers and OK
 * fill an empty or unreadable field from the state, and OK then either stores the fields and
 * zeroes the counters or refuses and stores nothing. The fixture owns the state the editor works
 * on, so tests read results from it and also change it behind the editor's back.
 */
#include "fakes.h"

namespace korvex {
namespace {

using Field = TSettingsEditor::Field;

class SettingsEditor : public testing::Test {
protected:
    SettingsEditor() { editor.FormShow(); }

    std::u16string text(Field field) const { return editor.text(field); }

    // Must stay above the editor: members are built in the order they are declared, and the editor
    // is constructed from this state.
    TEnchantState state;
    TSettingsEditor editor{state};
};

TEST_F(SettingsEditor, ShowFillsFieldsAndPreviewsFromTheState)
{
    EXPECT_EQ(text(Field::Edit1), u"Bow of Peril");
    EXPECT_EQ(text(Field::Edit2), u"67");
    EXPECT_EQ(text(Field::Edit3), u"3");
    EXPECT_EQ(text(Field::Edit4), u"16");
    EXPECT_EQ(editor.rate_preview(), 67);
    EXPECT_EQ(editor.safe_preview(), 18); // 300 / 16, remainder dropped
}

// Typing goes through set_text one keystroke at a time, as the window sends it.
struct TypingCase {
    const char* name;
    Field field;
    std::vector<std::u16string> keystrokes; // the field's text after each key
    // Differs from the last keystroke only where the field was clamped, as in 150 becoming 100.
    std::u16string shown;
    int rate_preview;
    int safe_preview;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TypingCase.
void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

// SettingsEditor already derives from testing::Test, so only WithParamInterface is added;
// TestWithParam would bring in a second Test base.
class Typing : public SettingsEditor, public testing::WithParamInterface<TypingCase> {};

TEST_P(Typing, ClampsAndUpdatesPreviews)
{
    const TypingCase& c = GetParam();
    // Only the end result is checked, but earlier keystrokes count: in the RateEmptyKeepsPreview
    // case, 5 and then empty text leaves the preview at 5, not at the initial 67.
    for (const auto& keystroke : c.keystrokes)
        editor.set_text(c.field, keystroke);
    EXPECT_EQ(text(c.field), c.shown);
    EXPECT_EQ(editor.rate_preview(), c.rate_preview);
    EXPECT_EQ(editor.safe_preview(), c.safe_preview);
}

// Each case starts from rate 67, safe 3 and max 16. The safe preview is 100 * safe / max in whole
// numbers, so 8 of 16 gives 50 and 3 of 65535 gives 0. While safe is above max it keeps its last
// value, here 18. The names become part of the test names, so they must be unique, without spaces
// or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Fields, Typing,
    testing::Values(
        TypingCase{
            "RateAbove100ClampsAtOnce", Field::Edit2, {u"1", u"15", u"150"}, u"100", 100, 18},
        TypingCase{"RateEmptyKeepsPreview", Field::Edit2, {u"5", u""}, u"", 5, 18},
        TypingCase{"RateZero", Field::Edit2, {u"0"}, u"0", 0, 18},
        TypingCase{"MaxAbove65535Clamps", Field::Edit4, {u"70000"}, u"65535", 67, 0},
        TypingCase{
            "SafeAbove65535ClampsAndFreezesPreview", Field::Edit3, {u"99999"}, u"65535", 67, 18},
        TypingCase{"MaxBelowSafeFreezesPreview", Field::Edit4, {u"1", u"2"}, u"2", 67, 18},
        TypingCase{"MaxEqualToSafeIsFull", Field::Edit4, {u"3"}, u"3", 67, 100},
        TypingCase{"SafeHalfOfMax", Field::Edit3, {u"8"}, u"8", 67, 50},
        TypingCase{"SafeZero", Field::Edit3, {u"0"}, u"0", 67, 0},
        // Text that is no number (pasted) or too long for 32 bits reads as empty.
        TypingCase{"PastedLettersAreIgnored", Field::Edit2, {u"8x"}, u"8x", 67, 18},
        TypingCase{"PastedSignIsIgnored", Field::Edit3, {u"-5"}, u"-5", 67, 18},
        TypingCase{"HugeNumberIsIgnored", Field::Edit4, {u"99999999999"}, u"99999999999", 67, 18}),
    [](const testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

// Equal values count as full even at 0, where the division would be 0 / 0. The first change alone
// gives 0 / 16, a preview of 0.
TEST_F(SettingsEditor, SafeAndMaxBothZeroPreviewFull)
{
    editor.set_text(Field::Edit3, u"0");
    editor.set_text(Field::Edit4, u"0");
    EXPECT_EQ(editor.safe_preview(), 100);
}

TEST_F(SettingsEditor, LeavingAnEmptyOrUnreadableFieldRefillsItFromTheState)
{
    // Changed after FormShow, so the state and the shown text differ and the refill reveals which
    // one it used.
    state.item_name = u"Sword";
    state.enchant_rate = 40;
    editor.set_text(Field::Edit1, u"");
    editor.set_text(Field::Edit2, u"");
    editor.set_text(Field::Edit3, u"4a");
    editor.set_text(Field::Edit4, u"20");

    editor.Edit1Exit();
    editor.Edit2Exit();
    editor.Edit3Exit();
    editor.Edit4Exit();

    EXPECT_EQ(text(Field::Edit1), u"Sword"); // the stored name, not the shown one
    EXPECT_EQ(text(Field::Edit2), u"40");
    EXPECT_EQ(text(Field::Edit3), u"3");
    EXPECT_EQ(text(Field::Edit4), u"20"); // a readable field stays
    EXPECT_EQ(editor.rate_preview(), 40); // refills run the change rules
    // 300 / 20, from the refilled safe 3 and the typed max 20.
    EXPECT_EQ(editor.safe_preview(), 15);
}

TEST_F(SettingsEditor, OkStoresZeroesCountersAndKeepsLevel)
{
    // Each counter starts nonzero, so one that OK forgot to clear would show up.
    state.enchant_level = 5;
    state.record_level = 9;
    state.success_count = 11;
    state.fail_count = 3;
    state.total_count = 14;
    editor.set_text(Field::Edit1, u"Staff of Ages");
    editor.set_text(Field::Edit2, u"150");
    editor.set_text(Field::Edit3, u"4");
    editor.set_text(Field::Edit4, u"70000");

    const auto result = editor.Btn_OKClick();

    EXPECT_TRUE(result.stored);
    EXPECT_TRUE(result.message.empty());
    EXPECT_EQ(state.item_name, u"Staff of Ages");
    EXPECT_EQ(state.enchant_rate, 100);
    EXPECT_EQ(state.safe_enchant, 4);
    EXPECT_EQ(state.max_enchant, 65535);
    EXPECT_EQ(state.enchant_level, 5);
    EXPECT_EQ(state.record_level, 0);
    EXPECT_EQ(state.success_count, 0);
    EXPECT_EQ(state.fail_count, 0);
    EXPECT_EQ(state.total_count, 0);
}

TEST_F(SettingsEditor, OkWithUnchangedFieldsStillZeroesCounters)
{
    state.total_count = 3;
    state.success_count = 3;
    state.enchant_level = 3;
    EXPECT_TRUE(editor.Btn_OKClick().stored);
    EXPECT_EQ(state.total_count, 0);
    EXPECT_EQ(state.success_count, 0);
    EXPECT_EQ(state.enchant_level, 3);
    EXPECT_EQ(state.max_enchant, 16);
}

TEST_F(SettingsEditor, OkFillsEmptyAndUnreadableFieldsFromTheState)
{
    editor.set_text(Field::Edit1, u"");
    editor.set_text(Field::Edit2, u"");
    editor.set_text(Field::Edit3, u"x");
    editor.set_text(Field::Edit4, u"99999999999");

    EXPECT_TRUE(editor.Btn_OKClick().stored);

    EXPECT_EQ(state.item_name, u"Bow of Peril");
    EXPECT_EQ(state.enchant_rate, 67);
    EXPECT_EQ(state.safe_enchant, 3);
    EXPECT_EQ(state.max_enchant, 16);
    // The fallback is written back to the field too, not just used for storing.
    EXPECT_EQ(text(Field::Edit4), u"16");
}

TEST_F(SettingsEditor, OkRefusesSafeAboveMaxAndStoresNothing)
{
    state.total_count = 8;
    editor.set_text(Field::Edit1, u"Axe");
    editor.set_text(Field::Edit2, u"");
    editor.set_text(Field::Edit3, u"5");
    editor.set_text(Field::Edit4, u"4");

    // Empty fields are filled before safe is compared with max, which is why the rate reads 67
    // again even though OK refuses.
    const auto result = editor.Btn_OKClick();

    EXPECT_FALSE(result.stored);
    EXPECT_EQ(result.message, u"Safe enchant cannot be higher than max enchant, duh! ~:)");
    EXPECT_EQ(state.item_name, u"Bow of Peril");
    EXPECT_EQ(state.safe_enchant, 3);
    EXPECT_EQ(state.max_enchant, 16);
    EXPECT_EQ(state.total_count, 8);
    // The user's entries stay, with the emptied rate filled in.
    EXPECT_EQ(text(Field::Edit1), u"Axe");
    EXPECT_EQ(text(Field::Edit2), u"67");
    EXPECT_EQ(text(Field::Edit3), u"5");

    // Safe equal to max is allowed, so raising max from 4 to 5 is enough for the same entries to
    // be stored.
    editor.set_text(Field::Edit4, u"5");
    EXPECT_TRUE(editor.Btn_OKClick().stored);
    EXPECT_EQ(state.safe_enchant, 5);
    EXPECT_EQ(state.max_enchant, 5);
}

TEST_F(SettingsEditor, CloseStoresNothingAndShowRefills)
{
    editor.set_text(Field::Edit1, u"Dagger");
    editor.set_text(Field::Edit2, u"12");
    editor.Btn_CloseClick();
    EXPECT_EQ(state.item_name, u"Bow of Peril");

    // Showing the editor again replaces the typed text, and the rate preview goes from 12 back to
    // 67.
    editor.FormShow();
    EXPECT_EQ(text(Field::Edit1), u"Bow of Peril");
    EXPECT_EQ(text(Field::Edit2), u"67");
    EXPECT_EQ(editor.rate_preview(), 67);
}

} // namespace
} // namespace korvex
