// The figures of a climb under a rulebook that isn't the settings' (those
// take the plans' odds): the mean and the chance of finishing by a solve,
// the curve and percentiles by a walk that stops once the tail is
// geometric. Rulebooks of rates falling level by level, a failure dropping
// one level, a destruction near the top.

#include "engine/rules.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

namespace {

using namespace korvex;

TRulebook falling(int levels)
{
    TRulebook rules;
    for (int level = 0; level < levels; ++level) {
        const double success = std::max(0.2, 0.95 - 0.75 * level / levels);
        const double down = level + 3 > levels ? 0 : (1 - success) * 0.7;
        const double destroy = level + 3 > levels ? (1 - success) * 0.5 : 0;
        rules.levels.push_back({success, 0, down, destroy, 10.0 + level});
    }
    rules.after_destroy = static_cast<std::uint16_t>(levels / 2);
    return rules;
}

void ExpectedPresses(benchmark::State& state)
{
    const TRulebook rules = falling(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(expected_presses(rules, 0, 0));
}
BENCHMARK(ExpectedPresses)->Arg(30)->Arg(1000)->Unit(benchmark::kMicrosecond);

void ChanceWithin(benchmark::State& state)
{
    const TRulebook rules = falling(static_cast<int>(state.range(0)));
    const double mean = expected_presses(rules, 0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(chance_within(rules, 0, 0, 3 * mean));
}
BENCHMARK(ChanceWithin)->Arg(30)->Arg(1000)->Unit(benchmark::kMillisecond);

void Percentile99(benchmark::State& state)
{
    const TRulebook rules = falling(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(presses_for_chance(rules, 0, 0, 0.99));
}
BENCHMARK(Percentile99)->Arg(30)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
