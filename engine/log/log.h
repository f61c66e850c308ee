#pragma once
// The unit of everything the program writes: a run of text with one look,
// appended to the end of a view. The engine only ever talks to views through
// TLogSink, so it never needs to know which widget kit draws them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex {

struct TRgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend constexpr bool operator==(const TRgb&, const TRgb&) = default;
};

namespace colors {
inline constexpr TRgb aqua{0, 255, 255};
inline constexpr TRgb white{255, 255, 255};
inline constexpr TRgb gray{128, 128, 128};
inline constexpr TRgb yellow{255, 255, 0};
inline constexpr TRgb log_background{36, 36, 36};
} // namespace colors

// Line ends are "\r\n" inside `text`; a run may end in zero, one or two.
struct TLogRun {
    std::u16string text;
    std::optional<TRgb> color; // nothing: the view's own default text colour
    bool bold = false;

    friend bool operator==(const TLogRun&, const TLogRun&) = default;
};

// One line that a press writes, in four bytes: which message it is and the
// level it names. The item's name stays outside, so a view that keeps a long
// history keeps each name once and has the text written again, by
// press_line_runs, only when it shows, copies or reads out the line.
struct TPressLine {
    enum class Kind : std::uint8_t {
        safe_success,   // "Your +L <item> has been successfully enchanted"; from 0 no "+0"
        success,        // the same from a risky attempt, "+0" included
        record,         // a risky success past the record: the same and an aqua tag
        failure,        // "The enchantment has failed! Your +L <item> has been crystallized"
        congratulation, // "Congratulations! You got a +L <item>"
        congratulation_at_full_rate, // the same, teasing a rate of 100
        // Only under a rulebook; all "The enchantment has failed! Your +L <item> ..."
        stay,             // "... stays at +L"
        drop,             // "... drops to +L-1"
        destroyed,        // "... has been destroyed"
        protected_stay,   // "... is protected and stays at +L"
        protected_drop,   // "... is protected and drops to +L-1"
    };
    // Every kind but the successes and the congratulations.
    static constexpr bool failed(Kind kind)
    {
        return kind == Kind::failure || kind >= Kind::stay;
    }
    Kind kind = Kind::success;
    std::uint16_t level = 0;

    friend constexpr bool operator==(const TPressLine&, const TPressLine&) = default;
};
static_assert(sizeof(TPressLine) == 4);

// The runs of `line` for an item named `item`, exactly as the press writes
// them: one run, two for a record. Refills `out`, reusing its storage, so a
// view can write thousands of lines again without allocating for each.
void press_line_runs(const TPressLine& line, std::u16string_view item, std::vector<TLogRun>& out);
std::vector<TLogRun> press_line_runs(const TPressLine& line, std::u16string_view item);

class TLogSink {
public:
    virtual ~TLogSink() = default;
    // Always at the end: text once written is never edited, only cleared.
    virtual void append_run(const TLogRun& run) = 0;
    virtual void clear_log() = 0;
    // A press's line. Appends its runs; a view that keeps lines compactly
    // keeps this instead.
    virtual void append_press(const TPressLine& line, const std::u16string& item);
};

// Walks a run's text as a view lays it out: `piece` for each non-empty
// stretch between line ends, `line_end` at each "\r\n", in order.
template <typename Piece, typename LineEnd>
void split_lines(std::u16string_view text, Piece&& piece, LineEnd&& line_end)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(u"\r\n", start);
        const std::u16string_view stretch = text.substr(start, end - start);
        if (!stretch.empty())
            piece(stretch);
        if (end == std::u16string_view::npos)
            return;
        line_end();
        start = end + 2;
    }
}

// The welcome text that stands in the main log until the first press.
void entrancemsg(TLogSink& log);

} // namespace korvex
