// The exact race of two plans (from the poles of one plan's generating
// function) at the sizes where the bump-by-bump count only brackets it and
// at the largest maximum, beside the race the planner shows today for the
// same pair. The exact race costs one Newton solve per pole of the plan
// with the shorter straight run, so it grows with that plan's target, not
// with how long either plan takes; the goal is one display frame, 16 ms.
//
//   build/release/bench/korvex_race_exact_bench --benchmark_min_time=0.05

#include "engine/odds/odds.h"
#include "engine/odds/detail/race_exact.h"

#include <benchmark/benchmark.h>

namespace {

using namespace korvex;

TClimbPlan plan(int rate, int safe, int max, int start)
{
    return {{static_cast<std::uint8_t>(rate), static_cast<std::uint16_t>(safe),
             static_cast<std::uint16_t>(max)},
            0,
            static_cast<std::uint16_t>(start)};
}

// A's rate, safe level, maximum and start, then B's: staircases of safe
// levels two and three periods apart, the far apart pair from +3, then the
// largest maxima (a staircase of 65535 with one of half that, two
// staircases of the same safe level, starts near the top, and a geometric
// tail against a staircase), then two small climbs.
void pairs(benchmark::internal::Benchmark* b)
{
    b->Args({50, 1000, 1010, 0, 50, 2001, 2011, 0});
    b->Args({50, 1000, 1010, 0, 50, 3002, 3012, 0});
    b->Args({19, 5816, 5826, 3, 20, 2907, 2917, 0});
    b->Args({50, 63000, 63010, 0, 50, 31499, 31509, 0});
    b->Args({1, 65533, 65535, 0, 90, 65533, 65535, 0});
    b->Args({99, 65000, 65535, 65100, 99, 64000, 64535, 64100});
    b->Args({67, 0, 65535, 0, 50, 60000, 60010, 0});
    b->Args({67, 3, 8, 0, 67, 4, 9, 0});
}

TClimbPlan plan_a(const benchmark::State& bench)
{
    auto arg = [&](int i) { return static_cast<int>(bench.range(i)); };
    return plan(arg(0), arg(1), arg(2), arg(3));
}

TClimbPlan plan_b(const benchmark::State& bench)
{
    auto arg = [&](int i) { return static_cast<int>(bench.range(i)); };
    return plan(arg(4), arg(5), arg(6), arg(7));
}

void BM_RaceExact(benchmark::State& bench)
{
    const TClimbPlan a = plan_a(bench), b = plan_b(bench);
    for (auto _ : bench)
        benchmark::DoNotOptimize(detail::race_exact(a, b));
    const TRaceFigures figures = detail::race_exact(a, b);
    bench.counters["a_first"] = figures.race.a_first;
    bench.counters["error"] = figures.error;
}
BENCHMARK(BM_RaceExact)->Apply(pairs)->Unit(benchmark::kMillisecond);

// Today's race for the same pairs, the plans' odds built once outside.
void BM_RaceToday(benchmark::State& bench)
{
    const TPlanOdds a(plan_a(bench)), b(plan_b(bench));
    for (auto _ : bench)
        benchmark::DoNotOptimize(race_figures(a, b));
    const TRaceFigures figures = race_figures(a, b);
    bench.counters["a_first"] = figures.race.a_first;
    bench.counters["error"] = figures.error;
}
BENCHMARK(BM_RaceToday)->Apply(pairs)->Unit(benchmark::kMillisecond);

} // namespace
