/*
 * Presses an item under the chosen rules until a goal is met, then reports the counts and how they
 * compare with the odds. Rules, goal and seed are checked before the log and climbs destinations
 * are opened. One loop then drives everything: a press changes the shared TEnchantState and writes
 * to the log, after which the climb tracker, the session and the goal read that state. The log and
 * the climbs are finished before the report is printed, as JSON or in words.
 */
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/rules_options.h"
#include "cli/utf8_names.h"
#include "engine/log/log.h"
#include "engine/log/utf8_writer.h"
#include "engine/press/auto_run.h"
#include "engine/press/press.h"
#include "engine/press/random.h"
#include "engine/session/climb_csv.h"
#include "engine/session/fairness_text.h"
#include "engine/session/session.h"

#include <fstream>
#include <limits>
#include <memory>

namespace korvex::cli {
namespace {

// Where the log or the climbs go: a file, or standard output for "-".
class TDestination {
public:
    // The sink captures `this`, so the object must stay at the address where it was built;
    // run_simulate keeps it behind a unique_ptr for that. Only a file is owned, and standard
    // output is merely pointed to. Binary mode keeps line ends as written on every platform.
    TDestination(const std::string& path, std::ostream& out)
    {
        if (path != "-") {
            file_ = std::make_unique<std::ofstream>(path_from_utf8(path), std::ios::binary);
            if (!*file_)
                throw TUsageError("cannot write " + path);
        }
        stream_ = file_ ? file_.get() : &out;
        sink_ = [this](std::string_view bytes) {
            return static_cast<bool>(
                stream_->write(bytes.data(), static_cast<std::streamsize>(bytes.size())));
        };
    }
    const TByteSink& sink() const { return sink_; }

private:
    std::unique_ptr<std::ofstream> file_;
    std::ostream* stream_ = nullptr;
    TByteSink sink_;
};

// The log's lines as plain text, one a line, as they are pressed.
class TTextLog final : public TLogSink {
public:
    explicit TTextLog(const TByteSink& sink) : writer_(sink) {}
    // Only the text of a run is used. A run may hold several lines or just part of one, so line
    // breaks are written where split_lines finds them, not after each run.
    void append_run(const TLogRun& run) override
    {
        split_lines(
            run.text, [this](std::u16string_view piece) { writer_.put(piece); },
            [this] { writer_.put_bytes("\n"); });
    }
    // Nothing to do: text already written to the sink stays there.
    void clear_log() override {}
    bool finish() { return writer_.finish(); }

private:
    TUtf8Writer writer_;
};

// Presses without a log: the line is dropped before it is ever written.
class TNoLog final : public TLogSink {
public:
    void append_run(const TLogRun&) override {}
    void clear_log() override {}
    void append_press(const TPressLine&, const std::u16string&) override {}
};

// What --count means, its range and its default depend on --until: 1,000,000 for presses, but 1
// for a level or for climbs. A level is capped at 65535, the most a 16-bit level can hold. For
// "maximum" the count is not read.
TAutoRunPlan read_goal(const TArguments& arguments)
{
    constexpr auto any = std::numeric_limits<std::uint64_t>::max();
    const auto until = arguments.text("until").value_or("presses");
    TAutoRunPlan plan;
    if (until == "presses") {
        plan.goal = TAutoRunGoal::presses;
        plan.count = arguments.whole("count", 0, any, 1'000'000);
    } else if (until == "maximum") {
        plan.goal = TAutoRunGoal::maximum;
    } else if (until == "level") {
        plan.goal = TAutoRunGoal::level;
        plan.count = arguments.whole("count", 0, std::numeric_limits<std::uint16_t>::max(), 1);
    } else if (until == "climbs") {
        plan.goal = TAutoRunGoal::climbs;
        plan.count = arguments.whole("count", 0, any, 1);
    } else {
        throw TUsageError("--until must be presses, maximum, level or climbs, not \"" + until +
                          "\"");
    }
    return plan;
}

} // namespace

int run_simulate(std::span<const std::string_view> words, std::ostream& out)
{
    const TArguments arguments(words,
                               {"rate", "safe", "max", "rules", "until", "count", "seed", "log",
                                "climbs"});
    if (!arguments.operands().empty())
        throw TUsageError("simulate takes no operand: \"" + arguments.operands().front() + "\"");
    const TSideRules side = read_side_rules(arguments);
    const TClimbParams& rules = side.params;
    const TAutoRunPlan goal = read_goal(arguments);
    std::uint64_t seed = 0;
    if (const auto text = arguments.text("seed")) {
        const auto read = read_seed(*text);
        if (!read)
            throw TUsageError(
                "--seed must be a whole number from 0 to 18446744073709551615, not \"" + *text +
                "\"");
        seed = *read;
    } else {
        // A seed drawn here is printed in the report like a given one, so the run can be repeated
        // with --seed.
        seed = fresh_seed();
    }
    // Under a rulebook these three numbers are only the defaults of TClimbParams, as no options
    // were read into them; that is why the report takes its maximum from side.max().
    TEnchantState state;
    state.enchant_rate = rules.rate;
    state.safe_enchant = rules.safe;
    state.max_enchant = rules.max;
    state.rules = side.rulebook; // the presses follow it where there is one
    // The loop below ends only when the goal is met, so one that can never be met has to be
    // refused here.
    if (!reachable(goal, state))
        throw TUsageError("the goal is never reached under these rules");

    // Opening a file empties it, so this waits until rules, goal and seed have been accepted.
    // text_log is declared after log_file and is therefore destroyed first, while the sink it was
    // built from still exists.
    std::unique_ptr<TDestination> log_file;
    std::unique_ptr<TTextLog> text_log;
    TNoLog no_log;
    if (const auto path = arguments.text("log")) {
        log_file = std::make_unique<TDestination>(*path, out);
        text_log = std::make_unique<TTextLog>(log_file->sink());
    }
    // The cast gives both branches the common base type; TTextLog and TNoLog do not convert to
    // each other.
    TLogSink& log = text_log ? static_cast<TLogSink&>(*text_log) : no_log;
    std::unique_ptr<TDestination> climbs_file;
    if (const auto path = arguments.text("climbs"))
        climbs_file = std::make_unique<TDestination>(*path, out);

    TSeededRandom random = TSeededRandom::from_seed(seed);
    TAutoRun run(goal);
    TClimbTracker climbs(state);
    TSession session(state);
    while (!run.done()) {
        // Saved because enchant_press overwrites the level, and the three observers need both ends
        // of the press. climbs.press runs before session.press, being its argument, so the session
        // gets the tracker's result for this same press.
        const std::uint16_t before = state.enchant_level;
        enchant_press(state, log, random);
        session.press(before, state, climbs.press(before, state));
        run.press(before, state);
    }
    // Asked once, after the last press, and before the climbs are written; with "-" for both, the
    // log comes ahead of the climbs.
    if (text_log && !text_log->finish())
        throw TUsageError(std::string("cannot write the whole log to ") +
                          arguments.text("log").value_or(""));
    if (climbs_file && !write_climbs_csv(climbs, climbs_file->sink()))
        throw TUsageError(std::string("cannot write the climbs to ") +
                          arguments.text("climbs").value_or(""));

    const TSessionFairness& fairness = session.fairness();
    const TSessionFairness::TPresses presses = fairness.presses();
    const TSessionFairness::TClimbs finished = fairness.climbs();
    // Under a rulebook the climbs are counted but not placed in odds.
    const std::uint64_t climb_count = side.rulebook ? climbs.finished().count : finished.count;
    // Turns a figure into an empty value under a rulebook, so the JSON does not present a
    // percentile or p-value that was never worked out.
    const auto placed = [&](double figure) {
        return side.rulebook ? std::nullopt : std::optional(figure);
    };
    if (arguments.flag("json")) {
        TJsonWriter json;
        json.begin_object();
        if (side.rulebook)
            json.field("rules", side.file).field("name", side.rulebook->name);
        else
            json.field("rate", std::uint64_t{rules.rate}).field("safe", std::uint64_t{rules.safe});
        // The seed is written as a string because many JSON readers keep numbers as doubles, which
        // are exact only up to 2^53, while a seed can use all 64 bits.
        json.field("max", std::uint64_t{side.max()})
            .key("seed")
            .value(std::to_string(seed))
            .field("presses", state.total_count)
            .field("successes", state.success_count)
            .field("failures", state.fail_count)
            .field("level", std::uint64_t{state.enchant_level})
            .field("record_level", std::uint64_t{state.record_level})
            .field("climbs", climb_count)
            .field("risky_presses", presses.risky)
            .field("risky_successes", presses.successes)
            .field("risky_p_value", presses.test.p_value)
            .field("mean_percentile", placed(finished.mean_percentile))
            .field("luck_p_value", placed(finished.luck.p_value))
            .field("spread_p_value", finished.spread_bins > 0 ? placed(finished.spread.p_value)
                                                              : std::nullopt);
        if (side.rulebook)
            json.field("stays", state.stay_count)
                .field("drops", state.drop_count)
                .field("destructions", state.destroy_count)
                .field("forced_successes", state.forced_count);
        out << json.end_object().text();
        return 0;
    }
    const TFairnessWords said = describe(fairness);
    out << state.total_count << (side.rulebook ? " presses under " : " presses at ")
        << describe(side) << " (seed " << seed << "): " << state.success_count << " successes, "
        << state.fail_count << (state.fail_count == 1 ? " failure" : " failures");
    if (side.rulebook)
        out << " (" << state.stay_count << " stayed, " << state.drop_count << " dropped, "
            << state.destroy_count << " destroyed the item)";
    out << ", " << climb_count << (climb_count == 1 ? " climb" : " climbs")
        << " to the maximum; the item stands at +" << state.enchant_level << "\n";
    // A sentence left empty by describe() is skipped, so it leaves no blank line.
    for (const std::string* sentence :
         {&said.presses, &said.presses_odds, &said.luck, &said.luck_odds, &said.spread})
        if (!sentence->empty())
            out << *sentence << "\n";
    return 0;
}

} // namespace korvex::cli
