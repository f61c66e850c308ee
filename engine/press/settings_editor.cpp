#include "engine/press/settings_editor.h"

#include "engine/press/text.h"

namespace korvex {
namespace {

constexpr std::int32_t max_rate = 100;
constexpr std::int32_t max_level = 65535; // what a 16-bit level can hold

std::size_t index(TSettingsEditor::Field field) { return static_cast<std::size_t>(field); }

} // namespace

TSettingsEditor::TSettingsEditor(TEnchantState& state) : state_(state) {}

const std::u16string& TSettingsEditor::text(Field field) const { return texts_[index(field)]; }

void TSettingsEditor::set_text(Field field, std::u16string text)
{
    std::u16string& current = texts_[index(field)];
    if (current == text)
        return;
    current = std::move(text);
    switch (field) {
    case Field::Edit1: break; // the name has no change rule
    case Field::Edit2: Edit2Change(); break;
    case Field::Edit3: Edit3Change(); break;
    case Field::Edit4: Edit4Change(); break;
    }
}

void TSettingsEditor::FormShow()
{
    set_text(Field::Edit1, state_.item_name);
    set_text(Field::Edit2, decimal(state_.enchant_rate));
    set_text(Field::Edit3, decimal(state_.safe_enchant));
    set_text(Field::Edit4, decimal(state_.max_enchant));
}

// Text that reads as no number (empty, pasted non-digits, too long for 32
// bits) is left alone here and refilled from the state on exit or OK.
void TSettingsEditor::Edit2Change()
{
    const auto rate = read_decimal(text(Field::Edit2));
    if (!rate)
        return;
    if (*rate > max_rate)
        set_text(Field::Edit2, decimal(max_rate));
    rate_preview_ = read_decimal(text(Field::Edit2)).value_or(rate_preview_);
}

void TSettingsEditor::Edit3Change() { level_changed(Field::Edit3); }
void TSettingsEditor::Edit4Change() { level_changed(Field::Edit4); }

void TSettingsEditor::level_changed(Field field)
{
    const auto value = read_decimal(text(field));
    if (!value)
        return;
    if (*value > max_level)
        set_text(field, decimal(max_level));

    const auto safe = read_decimal(text(Field::Edit3));
    const auto max = read_decimal(text(Field::Edit4));
    // While max is below safe the preview stays where it was.
    if (safe && max && *max >= *safe)
        safe_preview_ = *max == 0 ? 100 : static_cast<int>(std::int64_t{*safe} * 100 / *max);
}

void TSettingsEditor::refill_if_unreadable(Field field, std::uint32_t stored)
{
    if (!read_decimal(text(field)))
        set_text(field, decimal(stored));
}

void TSettingsEditor::Edit1Exit()
{
    if (text(Field::Edit1).empty())
        set_text(Field::Edit1, state_.item_name);
}

void TSettingsEditor::Edit2Exit() { refill_if_unreadable(Field::Edit2, state_.enchant_rate); }
void TSettingsEditor::Edit3Exit() { refill_if_unreadable(Field::Edit3, state_.safe_enchant); }
void TSettingsEditor::Edit4Exit() { refill_if_unreadable(Field::Edit4, state_.max_enchant); }

TSettingsEditor::TOkResult TSettingsEditor::Btn_OKClick()
{
    Edit1Exit();
    Edit2Exit();
    Edit3Exit();
    Edit4Exit();

    // After the refills every number field reads, and the change rules have
    // clamped each one into what its state field can hold.
    const std::int32_t rate = read_decimal(text(Field::Edit2)).value_or(0);
    const std::int32_t safe = read_decimal(text(Field::Edit3)).value_or(0);
    const std::int32_t max = read_decimal(text(Field::Edit4)).value_or(0);
    if (safe > max)
        return {false, std::u16string(refusal_message)};

    state_.reset_counters();
    // The three settings make the classic rules: storing them ends any
    // rulebook in force, and its pity with it.
    state_.rules.reset();
    state_.failures_in_row = 0;
    state_.item_name = text(Field::Edit1);
    state_.enchant_rate = static_cast<std::uint8_t>(rate);
    state_.safe_enchant = static_cast<std::uint16_t>(safe);
    state_.max_enchant = static_cast<std::uint16_t>(max);
    return {true, {}};
}

} // namespace korvex
