/*
 * Turns the compact form of a press, a kind and a level, into the words and colours a view shows.
 * The press_line_runs that fills `out` does the work, with start writing the opening its messages
 * share; the other overload and append_press build on it. entrancemsg stands apart and writes
 * fixed text.
 */
#include "engine/log/log.h"

#include "engine/press/text.h"
#include "korvex/version.h"

namespace korvex {
namespace {

constexpr std::u16string_view success = u" has been successfully enchanted";
constexpr std::uint8_t full_rate = 100; // the only rate the teasing congratulation names

// Refills `run` with "<opening>+<level> <item>", the start that press
// messages share, and hands back its text for the rest.
std::u16string& start(TLogRun& run, const TRgb& color, std::u16string_view opening,
                      std::uint16_t level, std::u16string_view item)
{
    // Colour, weight and text are all set again, because `run` may still hold an earlier line;
    // assign lets the string reuse its storage.
    run.color = color;
    run.bold = false;
    std::u16string& text = run.text;
    text.assign(opening);
    text.push_back(u'+');
    append_decimal(text, level);
    text.push_back(u' ');
    text.append(item);
    return text;
}

} // namespace

void entrancemsg(TLogSink& log)
{
    log.append_run({u"Welcome to Korvex " KORVEX_VERSION_SHORT "\r\n\r\n", colors::aqua, true});
    log.append_run(
        {u"This program is an enchant simulator made by brannox\r\n", colors::white, true});
    log.append_run({u"Status -> Check things like how many times you succeded and failed\r\n",
                    colors::white, true});
    log.append_run({u"Settings -> Change the enchant options like the rate, safe and max\r\n\r\n",
                    colors::white, true});
    log.append_run({u"Click on the Enchant button or you can just press ENTER/SPACEBAR\r\n\r\n",
                    colors::white, true});
}

void press_line_runs(const TPressLine& line, std::u16string_view item, std::vector<TLogRun>& out)
{
    using Kind = TPressLine::Kind;
    // Done before `run` is bound, since growing the vector may move its elements.
    out.resize(line.kind == Kind::record ? 2 : 1);
    TLogRun& run = out.front();
    const std::uint16_t level = line.level;
    switch (line.kind) {
    case Kind::safe_success:
        // From level 0 the text names no level: "Your Sword has been ..." against "Your +1 Sword
        // has been ..." from level 1.
        if (level == 0) {
            run.color = colors::gray;
            run.bold = false;
            run.text.assign(u"Your ").append(item).append(success).append(u"\r\n");
        } else {
            start(run, colors::gray, u"Your ", level, item).append(success).append(u"\r\n");
        }
        break;
    case Kind::success:
        start(run, colors::gray, u"Your ", level, item).append(success).append(u"\r\n");
        break;
    case Kind::record:
        // This run ends in a space instead of a line end, so the tag in the second run lands on
        // the same line.
        start(run, colors::gray, u"Your ", level, item).append(success).push_back(u' ');
        out[1].text.assign(u"\u2022 Record\r\n");
        out[1].color = colors::aqua;
        out[1].bold = false;
        break;
    case Kind::failure:
        start(run, colors::yellow, u"The enchantment has failed! Your ", level, item)
            .append(u" has been crystallized\r\n");
        break;
    case Kind::congratulation:
        start(run, colors::aqua, u"Congratulations! You got a ", level, item).append(u"\r\n");
        break;
    case Kind::stay:
    case Kind::protected_stay:
    case Kind::drop:
    case Kind::protected_drop: {
        std::u16string& text =
            start(run, colors::yellow, u"The enchantment has failed! Your ", level, item);
        const bool protected_line = line.kind == Kind::protected_stay || line.kind == Kind::protected_drop;
        if (protected_line)
            text.append(u" is protected and");
        const bool drops = line.kind == Kind::drop || line.kind == Kind::protected_drop;
        // `level` is the one before the failure: a protected_drop at 4 reads "Your +4 ... is
        // protected and drops to +3", while a stay at 4 ends in "+4".
        text.append(drops ? u" drops to +" : u" stays at +");
        // A drop is never written at +0, where the item stays instead.
        append_decimal(text, drops && level > 0 ? level - 1 : level);
        text.append(u"\r\n");
        break;
    }
    case Kind::destroyed:
        start(run, colors::yellow, u"The enchantment has failed! Your ", level, item)
            .append(u" has been destroyed\r\n");
        break;
    case Kind::congratulation_at_full_rate: {
        std::u16string& text =
            start(run, colors::aqua, u"Congratulations! You got a ", level, item);
        text.append(u" (at ");
        append_decimal(text, full_rate);
        text.append(u"%? kinda hard, huh? :P)\r\n");
        break;
    }
    }
}

std::vector<TLogRun> press_line_runs(const TPressLine& line, std::u16string_view item)
{
    std::vector<TLogRun> runs;
    press_line_runs(line, item, runs);
    return runs;
}

// The default for a sink that takes only runs: a record reaches append_run twice, first the line,
// then its tag. TLogHistory overrides this but comes back to it for a line it can't keep
// compactly.
void TLogSink::append_press(const TPressLine& line, const std::u16string& item)
{
    for (const TLogRun& run : press_line_runs(line, item))
        append_run(run);
}

} // namespace korvex
