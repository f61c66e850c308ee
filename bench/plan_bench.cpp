// The planner's queries at the largest settings, and a whole planner
// refresh: two plans (A as stored, B another rate or safe level, each from
// a start level), each with its mean, median, 90th and 99th percentiles, the
// chance within a number of presses, the chart's samples, and the race of
// the two. The goal is one display frame, 16 ms, for each query and for a
// whole refresh.
//
//   build/release/bench/korvex_plan_bench --benchmark_min_time=0.05

#include "engine/odds/odds.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

namespace {

using namespace korvex;

TClimbPlan plan(int rate, int safe, int max, int start, int target = 0)
{
    return {{static_cast<std::uint8_t>(rate), static_cast<std::uint16_t>(safe),
             static_cast<std::uint16_t>(max)},
            static_cast<std::uint16_t>(target),
            static_cast<std::uint16_t>(start)};
}

// Rate, safe level, maximum, start: the largest settings from the longest
// climbs to the slowest to settle, and the staircase corner.
void settings_args(benchmark::internal::Benchmark* b)
{
    for (int rate : {1, 50, 90, 99})
        for (int safe : {0, 30000, 65000, 65533})
            for (int start : {0, 65530})
                b->Args({rate, safe, 65535, start});
    b->Args({1, 1000, 1002, 0});
    b->Args({1, 1000, 1002, 1001});
    b->Args({50, 1000, 1010, 0});
    b->Args({50, 1000, 1010, 1005});
    b->Args({99, 65000, 65535, 0});
    b->Args({99, 65000, 65535, 65100});
    // Stairs about to go: a chance there spans tens of attempt counts.
    b->Args({2, 34871, 34877, 0});
    b->Args({19, 5816, 5826, 3});
}

TClimbPlan from_args(const benchmark::State& bench)
{
    return plan(static_cast<int>(bench.range(0)), static_cast<int>(bench.range(1)),
                static_cast<int>(bench.range(2)), static_cast<int>(bench.range(3)));
}

void BM_PlanChanceWithin(benchmark::State& bench)
{
    const TClimbPlan p = from_args(bench);
    for (auto _ : bench)
        for (double presses : {1e5, 1e9, 1e15})
            benchmark::DoNotOptimize(chance_within(p, presses));
}
BENCHMARK(BM_PlanChanceWithin)->Apply(settings_args)->Unit(benchmark::kMillisecond);

void BM_PlanPressesForChance(benchmark::State& bench)
{
    const TClimbPlan p = from_args(bench);
    for (auto _ : bench)
        benchmark::DoNotOptimize(presses_for_chance(p, 0.99999));
}
BENCHMARK(BM_PlanPressesForChance)->Apply(settings_args)->Unit(benchmark::kMillisecond);

// What the planner does after a press or an edit.
void BM_PlannerRefresh(benchmark::State& bench)
{
    const TClimbPlan a = from_args(bench);
    TClimbPlan b = a;
    b.params.rate = static_cast<std::uint8_t>(a.params.rate == 99 ? 90 : a.params.rate + 1);
    const std::vector<double> chances{0.5, 0.9, 0.99, 0.999};
    for (auto _ : bench) {
        const TPlanOdds odds_a(a, chances), odds_b(b, chances);
        for (const TPlanOdds* odds : {&odds_a, &odds_b}) {
            benchmark::DoNotOptimize(odds->expected_presses_log10());
            const std::vector<double> percentiles = odds->presses_for_chances(chances);
            benchmark::DoNotOptimize(chance_within_budget(*odds, 1e6, 25.0));
            benchmark::DoNotOptimize(cdf_samples(*odds, 161, percentiles.back()));
        }
        benchmark::DoNotOptimize(race(odds_a, odds_b));
    }
}
BENCHMARK(BM_PlannerRefresh)->Apply(settings_args)->Unit(benchmark::kMillisecond);

// The refresh's queries alone, both plans' odds built beforehand (noting
// the percentiles, as the planner builds them): the percentiles, the
// budget's chance and the chart, where a climb that keeps its stairs
// counts attempts.
void BM_PlanPercentilesAndChart(benchmark::State& bench)
{
    const TClimbPlan a = from_args(bench);
    TClimbPlan b = a;
    b.params.rate = static_cast<std::uint8_t>(a.params.rate == 99 ? 90 : a.params.rate + 1);
    const std::vector<double> chances{0.5, 0.9, 0.99, 0.999};
    const TPlanOdds odds_a(a, chances), odds_b(b, chances);
    for (auto _ : bench) {
        for (const TPlanOdds* odds : {&odds_a, &odds_b}) {
            const std::vector<double> percentiles = odds->presses_for_chances(chances);
            benchmark::DoNotOptimize(chance_within_budget(*odds, 1e6, 25.0));
            benchmark::DoNotOptimize(cdf_samples(*odds, 161, percentiles.back()));
        }
    }
}
BENCHMARK(BM_PlanPercentilesAndChart)->Apply(settings_args)->Unit(benchmark::kMillisecond);

void BM_Race(benchmark::State& bench)
{
    const TClimbPlan a = from_args(bench);
    TClimbPlan b = a;
    b.params.rate = static_cast<std::uint8_t>(a.params.rate == 99 ? 90 : a.params.rate + 1);
    const TPlanOdds odds_a(a), odds_b(b);
    for (auto _ : bench)
        benchmark::DoNotOptimize(race(odds_a, odds_b));
}
BENCHMARK(BM_Race)->Apply(settings_args)->Unit(benchmark::kMillisecond);

// Two setups that differ in more than the rate: A's rate, safe level,
// maximum and start, then B's rate, safe level, maximum and start. Where
// both keep their stairs with different safe levels the race is bracketed
// bump by bump; a staircase against a geometric tail is summed in closed
// form.
void race_pair_args(benchmark::internal::Benchmark* b)
{
    b->Args({1, 1000, 1002, 0, 1, 1200, 1202, 0});
    b->Args({50, 1000, 1010, 1005, 50, 1100, 1110, 1005});
    b->Args({99, 65000, 65535, 65100, 99, 64000, 64535, 64100});
    b->Args({1, 65533, 65535, 65530, 90, 65533, 65535, 65530});
    b->Args({1, 1000, 1002, 0, 90, 1000, 1002, 0});
    b->Args({50, 65000, 65535, 65530, 99, 65000, 65535, 65530});
}

void BM_RacePair(benchmark::State& bench)
{
    auto arg = [&](int i) { return static_cast<int>(bench.range(i)); };
    const TPlanOdds odds_a(plan(arg(0), arg(1), arg(2), arg(3)));
    const TPlanOdds odds_b(plan(arg(4), arg(5), arg(6), arg(7)));
    for (auto _ : bench)
        benchmark::DoNotOptimize(race(odds_a, odds_b));
}
BENCHMARK(BM_RacePair)->Apply(race_pair_args)->Unit(benchmark::kMillisecond);

} // namespace
