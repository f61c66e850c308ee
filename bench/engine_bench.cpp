// Cost of one press per outcome, with a sink that throws the runs away, next
// to the cost of building one message's text alone; and the main log's
// history taking climbs at every range of levels: its cost and bytes a
// press, and the longest any thousand presses took as it grew.
//
//   build/release/bench/korvex_engine_bench
//   build/release/bench/korvex_engine_bench --benchmark_filter=History

#include "engine/engine.h"
#include "engine/log/log_history.h"
#include "engine/rules.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>

namespace {

using namespace korvex;

class DiscardingSink final : public TLogSink {
public:
    void append_run(const TLogRun& run) override { benchmark::DoNotOptimize(run.text.data()); }
    void clear_log() override {}
};

// The main log's way: a press line is kept as its four bytes, no text made.
class CompactSink final : public TLogSink {
public:
    void append_run(const TLogRun& run) override { benchmark::DoNotOptimize(run.text.data()); }
    void clear_log() override {}
    void append_press(const TPressLine& line, const std::u16string& item) override
    {
        benchmark::DoNotOptimize(line);
        benchmark::DoNotOptimize(item.data());
    }
};

TEnchantState pressing_state()
{
    TEnchantState state;
    state.opening_text_shown = false;
    return state;
}

// Each iteration puts the level (and record) back so every press takes the
// same outcome; that reset is two stores, noise next to the press.
template <typename Sink = DiscardingSink, typename Prepare>
void press_loop(benchmark::State& bench, TEnchantState state, Prepare prepare)
{
    Sink sink;
    TRandom& random = default_random();
    for (auto _ : bench) {
        prepare(state);
        benchmark::DoNotOptimize(enchant_press(state, sink, random));
    }
    bench.SetItemsProcessed(bench.iterations());
}

void BM_PressSafe(benchmark::State& bench)
{
    press_loop(bench, pressing_state(), [](TEnchantState& s) { s.enchant_level = 1; });
}

void BM_PressRiskySuccessWithRecord(benchmark::State& bench)
{
    TEnchantState state = pressing_state();
    state.enchant_rate = 100;
    press_loop(bench, state, [](TEnchantState& s) {
        s.enchant_level = 5;
        s.record_level = 0;
    });
}

void BM_PressRiskySuccess(benchmark::State& bench)
{
    TEnchantState state = pressing_state();
    state.enchant_rate = 100;
    state.record_level = 16;
    press_loop(bench, state, [](TEnchantState& s) { s.enchant_level = 5; });
}

void BM_PressRiskySuccessToMax(benchmark::State& bench)
{
    TEnchantState state = pressing_state();
    state.enchant_rate = 100;
    state.record_level = 16;
    press_loop(bench, state, [](TEnchantState& s) { s.enchant_level = 15; });
}

void BM_PressFailure(benchmark::State& bench)
{
    TEnchantState state = pressing_state();
    state.enchant_rate = 0;
    press_loop(bench, state, [](TEnchantState& s) { s.enchant_level = 5; });
}

void BM_PressAtMax(benchmark::State& bench)
{
    press_loop(bench, pressing_state(), [](TEnchantState& s) { s.enchant_level = 16; });
}

// A risky success with its record tag, into a log that keeps lines compactly.
void BM_PressCompactRecord(benchmark::State& bench)
{
    TEnchantState state = pressing_state();
    state.enchant_rate = 100;
    press_loop<CompactSink>(bench, state, [](TEnchantState& s) {
        s.enchant_level = 5;
        s.record_level = 0;
    });
}

// Presses one after another as a player makes them, the level going where
// the draws take it, into a log that keeps lines compactly: the classic
// rules against rulebooks of the same sixteen levels. A rulebook's press
// should cost no more than a fifth over the classic one.
//
// A climb's presses differ in what they do: a certain press draws nothing,
// and a rulebook whose failures mostly stay or drop keeps the item where
// presses draw and brings it to the maximum (a line more) far more often.
// `draws_a_press` and `lines_a_press` count them over a million presses of
// the same climb, outside the timing, so that the work a climb asks for and
// the cost of the press around it can be told apart.
class CountingRandom final : public TRandom {
public:
    explicit CountingRandom(TRandom& source) : source_(source) {}
    std::uint32_t below(std::uint32_t bound) override
    {
        ++draws;
        return source_.below(bound);
    }
    std::int64_t draws = 0;

private:
    TRandom& source_;
};

class LineCountingSink final : public TLogSink {
public:
    void append_run(const TLogRun&) override {}
    void clear_log() override {}
    void append_press(const TPressLine&, const std::u16string&) override { ++lines; }
    std::int64_t lines = 0;
};

void climbing(benchmark::State& bench, std::shared_ptr<const TRulebook> rules)
{
    TEnchantState state = pressing_state();
    state.rules = std::move(rules);
    CompactSink sink;
    TRandom& random = default_random();
    for (auto _ : bench)
        benchmark::DoNotOptimize(enchant_press(state, sink, random));
    bench.SetItemsProcessed(bench.iterations());

    CountingRandom counting(random);
    LineCountingSink lines;
    constexpr int presses = 1'000'000;
    for (int i = 0; i < presses; ++i)
        enchant_press(state, lines, counting);
    bench.counters["draws_a_press"] = static_cast<double>(counting.draws) / presses;
    bench.counters["lines_a_press"] = static_cast<double>(lines.lines) / presses;
}

// One outcome again and again, as the classic benches above: a risky
// success (drawn) and a stay against the classic success and failure.
TEnchantState under_rulebook(double success, double stay)
{
    TEnchantState state = pressing_state();
    TRulebook rules = classic_rules({67, 3, 16});
    rules.levels[5] = {success, stay, 0, 0, 10};
    state.rules = std::make_shared<const TRulebook>(rules);
    state.record_level = 16;
    return state;
}

void BM_PressRulebookRiskySuccess(benchmark::State& bench)
{
    press_loop(bench, under_rulebook(0.999'999, 0), [](TEnchantState& s) { s.enchant_level = 5; });
}

void BM_PressRulebookStay(benchmark::State& bench)
{
    press_loop(bench, under_rulebook(1e-9, 0.999'999), [](TEnchantState& s) { s.enchant_level = 5; });
}

void BM_PressClimbingClassic(benchmark::State& bench) { climbing(bench, nullptr); }

void BM_PressClimbingClassicRulebook(benchmark::State& bench)
{
    climbing(bench, std::make_shared<const TRulebook>(classic_rules({67, 3, 16})));
}

// Every outcome kind, protection near the top and a growing pity.
void BM_PressClimbingRulebook(benchmark::State& bench)
{
    TRulebook rules = classic_rules({67, 3, 16});
    for (std::size_t level = 3; level < rules.levels.size(); ++level)
        rules.levels[level] = {0.6, 0.1, 0.1, 0.05, 10};
    rules.after_destroy = 2;
    rules.protection = {true, 12, TProtectedFailure::stays, 5};
    rules.pity = {TPityKind::growing, 0, 0.02, 0.9};
    climbing(bench, std::make_shared<const TRulebook>(rules));
}

void BM_Draw(benchmark::State& bench)
{
    TRandom& random = default_random();
    for (auto _ : bench)
        benchmark::DoNotOptimize(random.below(100));
}

// The baseline: one success message as a run, built the plain way.
void BM_BuildMessageOnly(benchmark::State& bench)
{
    const TEnchantState state = pressing_state();
    DiscardingSink sink;
    std::uint16_t level = 5;
    benchmark::DoNotOptimize(level);
    for (auto _ : bench) {
        TLogRun run{u"Your +" + decimal(level) + u" " + state.item_name +
                        u" has been successfully enchanted\r\n",
                    colors::gray, false};
        sink.append_run(run);
    }
}

// Climbs from +0 to 600 levels past the argument's safe level (capped at
// 65535), each ending in a failure back to +0: at safe 65000 every climb
// passes every multiple of 8192.
void BM_HistoryClimbs(benchmark::State& bench)
{
    const std::uint32_t top =
        std::min<std::uint32_t>(static_cast<std::uint32_t>(bench.range(0)) + 600, 65535);
    const std::u16string item = u"Bow of Peril";
    TLogHistory history;
    std::uint32_t level = 0;
    std::int64_t presses = 0;
    std::chrono::nanoseconds longest{0};
    std::clock_t longest_cpu = 0; // a shared machine's waits left out
    constexpr int block = 1024;
    for (auto _ : bench) {
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t start_cpu = std::clock();
        for (int i = 0; i < block; ++i) {
            const bool fails = level == top;
            history.append_press({fails ? TPressLine::Kind::failure : TPressLine::Kind::success,
                                  static_cast<std::uint16_t>(level)},
                                 item);
            level = fails ? 0 : level + 1;
        }
        longest = std::max(longest, std::chrono::steady_clock::now() - start);
        longest_cpu = std::max(longest_cpu, std::clock() - start_cpu);
        presses += block;
    }
    bench.SetItemsProcessed(presses);
    bench.counters["bytes_a_press"] =
        static_cast<double>(history.stored_bytes()) / static_cast<double>(presses);
    bench.counters["longest_1k_us"] = static_cast<double>(longest.count()) / 1e3;
    bench.counters["longest_1k_cpu_us"] = static_cast<double>(longest_cpu) * 1e6 / CLOCKS_PER_SEC;
    bench.counters["lines"] = static_cast<double>(presses);
}

// Every line of 10^7 presses of such climbs read back as a press line, in
// order, as a search or a save walks the log.
void BM_HistoryReadPressLines(benchmark::State& bench)
{
    const std::uint32_t top =
        std::min<std::uint32_t>(static_cast<std::uint32_t>(bench.range(0)) + 600, 65535);
    TLogHistory history;
    std::uint32_t level = 0;
    constexpr std::int64_t lines = 10'000'000;
    for (std::int64_t i = 0; i < lines; ++i) {
        const bool fails = level == top;
        history.append_press({fails ? TPressLine::Kind::failure : TPressLine::Kind::success,
                              static_cast<std::uint16_t>(level)},
                             u"Bow of Peril");
        level = fails ? 0 : level + 1;
    }
    std::int64_t line = 0;
    for (auto _ : bench) {
        benchmark::DoNotOptimize(history.press_line(line));
        line = line + 1 == lines ? 0 : line + 1;
    }
    bench.SetItemsProcessed(bench.iterations());
}

BENCHMARK(BM_BuildMessageOnly);
BENCHMARK(BM_HistoryReadPressLines)->Arg(0)->Arg(8000)->Arg(65000);
BENCHMARK(BM_HistoryClimbs)->Arg(0)->Arg(8000)->Arg(65000)->Iterations(100'000);
BENCHMARK(BM_PressSafe);
BENCHMARK(BM_PressRiskySuccessWithRecord);
BENCHMARK(BM_PressRiskySuccess);
BENCHMARK(BM_PressRiskySuccessToMax);
BENCHMARK(BM_PressFailure);
BENCHMARK(BM_PressAtMax);
BENCHMARK(BM_PressCompactRecord);
BENCHMARK(BM_PressRulebookRiskySuccess);
BENCHMARK(BM_PressRulebookStay);
BENCHMARK(BM_PressClimbingClassic);
BENCHMARK(BM_PressClimbingClassicRulebook);
BENCHMARK(BM_PressClimbingRulebook);
BENCHMARK(BM_Draw);

} // namespace
