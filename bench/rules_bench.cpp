// The figures of a climb under a rulebook that isn't the settings' (those
// take the plans' odds): the mean and the chance of finishing by a solve,
// the curve and percentiles by a walk that stops once the tail is
// geometric. Rulebooks of rates falling level by level, a failure dropping
// one level, a destruction near the top; with protection near the top and
// a pity of 10 failures in a row (forced, or growing to its cap in 10), and
// every figure the odds window shows under such a rulebook, the race of two
// included.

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

TRulebook pitied(int levels, TPityKind kind)
{
    TRulebook rules = falling(levels);
    rules.destroy_price = 500;
    rules.protection = {true, static_cast<std::uint16_t>(levels - 2), TProtectedFailure::stays, 25};
    if (kind == TPityKind::forced)
        rules.pity = {kind, 10, 0, 1};
    else if (kind == TPityKind::growing)
        rules.pity = {kind, 0, 0.08, 1}; // every level at the cap after 10 failures
    return rules;
}

// Everything the odds window shows after a press or an edit: the plan's
// odds built, the mean presses and cost, the percentiles, the chance within
// a count and a budget, the chart's points, and the race against a second
// rulebook.
void OddsWindowFigures(benchmark::State& state)
{
    const int levels = static_cast<int>(state.range(0));
    const auto kind = static_cast<TPityKind>(state.range(1));
    const TRulebook a = pitied(levels, kind), b = falling(levels);
    bool exact = true;
    for (auto _ : state) {
        const TRulesOdds odds(a, 0, 0), other(b, 0, 0);
        double sum = odds.expected_presses() + odds.expected_cost();
        for (const double chance : {0.5, 0.9, 0.99, 0.999})
            sum += odds.presses_for_chance(chance);
        sum += odds.chance_within(2 * odds.expected_presses());
        sum += odds.chance_within_budget(3 * odds.expected_cost()).low;
        sum += odds.budget_for_chance(0.9).high;
        const TCdfSamples chart = cdf_samples(odds, 200, odds.presses_for_chance(0.999));
        sum += chart.chance.empty() ? 0 : chart.chance.back();
        const TRaceFigures race = race_figures(odds, other);
        exact = exact && odds.exact() && other.exact() && race.error == 0;
        benchmark::DoNotOptimize(sum + race.race.a_first);
    }
    state.counters["exact"] = exact ? 1 : 0;
}
BENCHMARK(OddsWindowFigures)
    ->Args({30, static_cast<int>(TPityKind::none)})
    ->Args({30, static_cast<int>(TPityKind::forced)})
    ->Args({30, static_cast<int>(TPityKind::growing)})
    ->Args({1000, static_cast<int>(TPityKind::none)})
    ->Args({1000, static_cast<int>(TPityKind::forced)})
    ->Args({1000, static_cast<int>(TPityKind::growing)})
    ->Unit(benchmark::kMillisecond);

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
