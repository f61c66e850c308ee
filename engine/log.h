#pragma once
// The unit of everything the program writes: a run of text with one look,
// appended to the end of a view. The engine only ever talks to views through
// TLogSink, so it never needs to know which widget kit draws them.

#include <cstdint>
#include <optional>
#include <string>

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

class TLogSink {
public:
    virtual ~TLogSink() = default;
    // Always at the end: text once written is never edited, only cleared.
    virtual void append_run(const TLogRun& run) = 0;
    virtual void clear_log() = 0;
};

// The welcome text that stands in the main log until the first press.
void entrancemsg(TLogSink& log);

} // namespace korvex
