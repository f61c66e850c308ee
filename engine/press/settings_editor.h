#pragma once
// The logic of the settings window, kept apart from its widgets: the texts of
// the four fields, the two preview values, and the rules that run when a
// field changes or loses the focus, and on OK and Close.
//
// The window forwards its events here and then shows what the editor holds.
// Nothing reaches the state before OK, and OK never stores a safe level above
// the maximum, an empty name, or a number a field could not read.

#include "engine/press/state.h"

#include <array>
#include <string>
#include <string_view>

namespace korvex {

class TSettingsEditor {
public:
    enum class Field { Edit1, Edit2, Edit3, Edit4 }; // name, rate, safe, max

    struct TOkResult {
        bool stored = false;    // true: the settings are stored, hide the window
        std::u16string message; // when refused: the text of the message box
    };

    static constexpr std::u16string_view refusal_message =
        u"Safe enchant cannot be higher than max enchant, duh! ~:)";

    explicit TSettingsEditor(TEnchantState& state);

    const std::u16string& text(Field field) const;
    // An assignment that changes the text runs that field's change rule at
    // once; the rule may assign again (a clamp), which nests the same way.
    void set_text(Field field, std::u16string text);

    int rate_preview() const { return rate_preview_; } // ProgressBar1, 0..100
    int safe_preview() const { return safe_preview_; } // ProgressBar2, 0..100

    // Window events, named after the handlers that forward them.
    void FormShow();
    void Edit2Change();
    void Edit3Change();
    void Edit4Change();
    void Edit1Exit();
    void Edit2Exit();
    void Edit3Exit();
    void Edit4Exit();
    TOkResult Btn_OKClick();
    void Btn_CloseClick() {} // nothing is stored; the next FormShow refills

private:
    void level_changed(Field field);
    void refill_if_unreadable(Field field, std::uint32_t stored);

    TEnchantState& state_;
    std::array<std::u16string, 4> texts_;
    int rate_preview_ = 0;
    int safe_preview_ = 0;
};

} // namespace korvex
