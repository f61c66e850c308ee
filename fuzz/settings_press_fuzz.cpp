// libFuzzer harness: the settings window's events and the Enchant press in
// any order, with any text in the fields, and the state's promises checked
// after every single event.
//
// The input is a stream of events, each an opcode byte (taken modulo 16)
// followed by its operands. A stream that ends early reads as zeros, so every
// input is valid and a mutation never has to keep a length field consistent.
//
//   0..3   set Edit1..Edit4 to <text>
//   4..7   Edit1Exit..Edit4Exit
//   8      FormShow
//   9      Btn_OKClick
//   10     Btn_CloseClick
//   11     press, <draw>
//   12     burst: <n> then <draw>; 1 + n % 64 presses, every one drawing <draw>
//   13     status_reset
//   14     <field>, then 5 bytes little-endian: the field's text becomes that
//          decimal (reaches past 32 bits, so the read limit gets exercised)
//   15     keystroke: <field>; bit 7 set removes the last code unit, otherwise
//          one <unit> is appended, as the window sends typing one key at a time
//
//   <unit>  a byte below 0xF0 is that code unit; 0xF0 and up takes the next
//           two bytes as a raw UTF-16 code unit (lone surrogates included)
//   <text>  a byte m: below 0x80, m units follow; otherwise one unit follows,
//           repeated (m - 0x7F) * 32 times (up to 4096: long names, huge
//           numbers)
//   <draw>  the value TRandom::below hands out, modulo its bound
//   <field> the low two bits pick Edit1..Edit4

#include "engine/engine.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace korvex;
using Field = TSettingsEditor::Field;

// Bounds one input's work, so the fuzzer spends its time on new sequences
// rather than on one long one.
constexpr int max_events = 256;
constexpr int max_presses = 1024;

[[noreturn]] void broken(const char* what, int line)
{
    std::fprintf(stderr, "settings_press_fuzz: invariant broken at line %d: %s\n", line, what);
    std::abort();
}

#define KORVEX_REQUIRE(condition)                                                                  \
    ((condition) ? static_cast<void>(0) : broken(#condition, __LINE__))

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool done() const { return pos_ >= size_; }

    std::uint8_t byte() { return done() ? 0 : data_[pos_++]; }

    char16_t unit()
    {
        const std::uint8_t first = byte();
        if (first < 0xF0)
            return first;
        const std::uint8_t low = byte();
        return static_cast<char16_t>(low | (byte() << 8));
    }

    std::u16string text()
    {
        const std::uint8_t mode = byte();
        if (mode < 0x80) {
            std::u16string out;
            for (int i = 0; i < mode; ++i)
                out.push_back(unit());
            return out;
        }
        const std::size_t count = std::size_t{mode - 0x7Fu} * 32;
        return std::u16string(count, unit());
    }

    std::uint64_t number()
    {
        std::uint64_t value = 0;
        for (int i = 0; i < 5; ++i)
            value |= std::uint64_t{byte()} << (8 * i);
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

Field field_of(std::uint8_t selector) { return static_cast<Field>(selector & 3); }

// Every view gets whole runs of text; an empty run would be a message that
// lost its words.
class CheckingSink final : public TLogSink {
public:
    void append_run(const TLogRun& run) override { KORVEX_REQUIRE(!run.text.empty()); }
    void clear_log() override {}
};

// Hands out the draw the input chose, and counts the draws so a press that
// must not draw (a safe level, or at the maximum) is caught doing so.
class InputRandom final : public TRandom {
public:
    std::uint32_t below(std::uint32_t bound) override
    {
        KORVEX_REQUIRE(bound == 100);
        ++draws;
        return draw % bound;
    }

    std::uint32_t draw = 0;
    int draws = 0;
};

bool same_settings(const TEnchantState& a, const TEnchantState& b)
{
    return a.item_name == b.item_name && a.enchant_rate == b.enchant_rate &&
           a.safe_enchant == b.safe_enchant && a.max_enchant == b.max_enchant;
}

bool same_counters(const TEnchantState& a, const TEnchantState& b)
{
    return a.enchant_level == b.enchant_level && a.record_level == b.record_level &&
           a.success_count == b.success_count && a.fail_count == b.fail_count &&
           a.total_count == b.total_count;
}

class Session {
public:
    void run(Input& in)
    {
        for (int event = 0; event < max_events && !in.done(); ++event) {
            step(in);
            check();
        }
    }

private:
    void step(Input& in)
    {
        const TEnchantState before = state_;
        switch (in.byte() % 16) {
        case 0: editor_.set_text(Field::Edit1, in.text()); break;
        case 1: editor_.set_text(Field::Edit2, in.text()); break;
        case 2: editor_.set_text(Field::Edit3, in.text()); break;
        case 3: editor_.set_text(Field::Edit4, in.text()); break;
        case 4:
            editor_.Edit1Exit();
            KORVEX_REQUIRE(!editor_.text(Field::Edit1).empty());
            break;
        case 5: number_field_exit(Field::Edit2, &TSettingsEditor::Edit2Exit); break;
        case 6: number_field_exit(Field::Edit3, &TSettingsEditor::Edit3Exit); break;
        case 7: number_field_exit(Field::Edit4, &TSettingsEditor::Edit4Exit); break;
        case 8: show(); break;
        case 9: ok(); break;
        case 10:
            editor_.Btn_CloseClick();
            KORVEX_REQUIRE(same_settings(state_, before) && same_counters(state_, before));
            break;
        case 11:
            random_.draw = in.byte();
            press();
            break;
        case 12: {
            const int presses = 1 + in.byte() % 64;
            random_.draw = in.byte();
            for (int i = 0; i < presses; ++i)
                press();
            break;
        }
        case 13:
            status_reset(state_, sink_);
            reached_ = 0;
            KORVEX_REQUIRE(state_.total_count == 0 && state_.record_level == 0);
            KORVEX_REQUIRE(state_.enchant_level == before.enchant_level);
            break;
        case 14: {
            const Field field = field_of(in.byte());
            editor_.set_text(field, decimal(in.number()));
            break;
        }
        case 15: {
            const std::uint8_t key = in.byte();
            const Field field = field_of(key);
            std::u16string text = editor_.text(field);
            if (key & 0x80) {
                if (!text.empty())
                    text.pop_back();
            } else {
                text.push_back(in.unit());
            }
            editor_.set_text(field, std::move(text));
            break;
        }
        }
        // Only a stored OK writes the settings; nothing typed into a field
        // reaches the state before that.
        if (!stored_)
            KORVEX_REQUIRE(same_settings(state_, before));
        stored_ = false;
    }

    // Leaving a number field always leaves a number in it: OK relies on that.
    void number_field_exit(Field field, void (TSettingsEditor::*exit)())
    {
        (editor_.*exit)();
        KORVEX_REQUIRE(read_decimal(editor_.text(field)).has_value());
    }

    void show()
    {
        editor_.FormShow();
        KORVEX_REQUIRE(editor_.text(Field::Edit1) == state_.item_name);
        KORVEX_REQUIRE(read_decimal(editor_.text(Field::Edit2)) == state_.enchant_rate);
        KORVEX_REQUIRE(read_decimal(editor_.text(Field::Edit3)) == state_.safe_enchant);
        KORVEX_REQUIRE(read_decimal(editor_.text(Field::Edit4)) == state_.max_enchant);
    }

    void ok()
    {
        const TEnchantState before = state_;
        const TSettingsEditor::TOkResult result = editor_.Btn_OKClick();
        if (!result.stored) {
            KORVEX_REQUIRE(result.message == TSettingsEditor::refusal_message);
            KORVEX_REQUIRE(same_settings(state_, before) && same_counters(state_, before));
            return;
        }
        stored_ = true;
        reached_ = 0;
        // What is stored is what the fields show.
        KORVEX_REQUIRE(state_.item_name == editor_.text(Field::Edit1));
        KORVEX_REQUIRE(read_decimal(editor_.text(Field::Edit2)) == state_.enchant_rate);
        KORVEX_REQUIRE(read_decimal(editor_.text(Field::Edit3)) == state_.safe_enchant);
        KORVEX_REQUIRE(read_decimal(editor_.text(Field::Edit4)) == state_.max_enchant);
        KORVEX_REQUIRE(state_.total_count == 0 && state_.record_level == 0);
        KORVEX_REQUIRE(state_.enchant_level == before.enchant_level);
    }

    void press()
    {
        if (presses_ == max_presses)
            return;
        ++presses_;
        const TEnchantState before = state_;
        const int draws_before = random_.draws;
        const int percent = enchant_press(state_, sink_, random_);

        const bool risky = before.enchant_level >= before.safe_enchant &&
                           before.enchant_level < before.max_enchant;
        KORVEX_REQUIRE(random_.draws - draws_before == (risky ? 1 : 0));
        KORVEX_REQUIRE(state_.total_count == before.total_count + 1);
        if (before.enchant_level <= before.max_enchant)
            KORVEX_REQUIRE(state_.enchant_level <= state_.max_enchant);
        KORVEX_REQUIRE(percent >= 0 && percent <= 100);
        KORVEX_REQUIRE(percent == progress_percent(state_));
        KORVEX_REQUIRE(!state_.opening_text_shown);
        if (state_.enchant_level > reached_)
            reached_ = state_.enchant_level;
    }

    void check() const
    {
        KORVEX_REQUIRE(state_.safe_enchant <= state_.max_enchant);
        KORVEX_REQUIRE(!state_.item_name.empty());
        KORVEX_REQUIRE(state_.enchant_rate <= 100);
        KORVEX_REQUIRE(state_.success_count + state_.fail_count == state_.total_count);
        // The record is the highest level a press reached since the counters
        // were last zeroed, no more and no less.
        KORVEX_REQUIRE(state_.record_level == reached_);
        KORVEX_REQUIRE(editor_.rate_preview() >= 0 && editor_.rate_preview() <= 100);
        KORVEX_REQUIRE(editor_.safe_preview() >= 0 && editor_.safe_preview() <= 100);
    }

    TEnchantState state_;
    TSettingsEditor editor_{state_};
    CheckingSink sink_;
    InputRandom random_;
    int presses_ = 0;
    std::uint16_t reached_ = 0;
    bool stored_ = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input in(data, size);
    Session session;
    session.run(in);
    return 0;
}
