// Every odds query at the largest settings: M 65535, R from 1 to 99, safe
// levels from 0 (the longest climbs) to 65533 (two risky steps, the slowest
// to settle), and numbers of presses up to 1e15. The goal is one display
// frame, 16 ms, for each call, construction included where a free function
// builds its own.
//
//   build/release/bench/korvex_odds_bench --benchmark_min_time=0.05

#include "engine/odds/odds.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace korvex;

TEnchantState largest(int rate, int safe)
{
    TEnchantState state;
    state.enchant_rate = static_cast<std::uint8_t>(rate);
    state.safe_enchant = static_cast<std::uint16_t>(safe);
    state.max_enchant = 65535;
    return state;
}

void settings_args(benchmark::internal::Benchmark* b)
{
    for (int rate : {1, 10, 50, 67, 90, 99})
        for (int safe : {0, 30000, 65000, 65533})
            b->Args({rate, safe});
}

void BM_ExpectedPresses(benchmark::State& bench)
{
    const TEnchantState state = largest(static_cast<int>(bench.range(0)), 0);
    for (auto _ : bench) {
        benchmark::DoNotOptimize(expected_presses(state));
        benchmark::DoNotOptimize(expected_presses_log10(state));
    }
}
BENCHMARK(BM_ExpectedPresses)->DenseRange(1, 99, 49)->Unit(benchmark::kMicrosecond);

void BM_ChanceWithin(benchmark::State& bench)
{
    const TEnchantState state =
        largest(static_cast<int>(bench.range(0)), static_cast<int>(bench.range(1)));
    const double presses = std::pow(10.0, static_cast<double>(bench.range(2)));
    for (auto _ : bench)
        benchmark::DoNotOptimize(chance_within(state, presses));
    bench.SetLabel("K 1e" + std::to_string(bench.range(2)));
}
BENCHMARK(BM_ChanceWithin)
    ->ArgsProduct({{1, 10, 50, 67, 90, 99}, {0, 30000, 65533}, {5, 6, 9, 15}})
    ->Unit(benchmark::kMillisecond);

void BM_PressesForChance(benchmark::State& bench)
{
    const TEnchantState state =
        largest(static_cast<int>(bench.range(0)), static_cast<int>(bench.range(1)));
    for (auto _ : bench)
        benchmark::DoNotOptimize(presses_for_chance(state, 0.99));
}
BENCHMARK(BM_PressesForChance)->Apply(settings_args)->Unit(benchmark::kMillisecond);

// What the odds window does on a settings change: build once, noting the
// percentiles on the way, then the chart's samples.
void BM_WindowFigures(benchmark::State& bench)
{
    const TEnchantState state =
        largest(static_cast<int>(bench.range(0)), static_cast<int>(bench.range(1)));
    const std::vector<double> chances{0.5, 0.9, 0.99, 0.999};
    for (auto _ : bench) {
        const TClimbOdds odds(TClimbParams::of(state), chances);
        const std::vector<double> percentiles = odds.presses_for_chances(chances);
        benchmark::DoNotOptimize(cdf_samples(odds, 161, percentiles.back()));
    }
}
BENCHMARK(BM_WindowFigures)->Apply(settings_args)->Unit(benchmark::kMillisecond);

} // namespace
