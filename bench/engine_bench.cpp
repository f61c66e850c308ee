// Cost of one press per outcome, with a sink that throws the runs away, next
// to the cost of building one message's text alone.
//
//   build/release/bench/korvex_engine_bench

#include "engine/engine.h"

#include <benchmark/benchmark.h>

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

BENCHMARK(BM_BuildMessageOnly);
BENCHMARK(BM_PressSafe);
BENCHMARK(BM_PressRiskySuccessWithRecord);
BENCHMARK(BM_PressRiskySuccess);
BENCHMARK(BM_PressRiskySuccessToMax);
BENCHMARK(BM_PressFailure);
BENCHMARK(BM_PressAtMax);
BENCHMARK(BM_PressCompactRecord);
BENCHMARK(BM_Draw);

} // namespace
