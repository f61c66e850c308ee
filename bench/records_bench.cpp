// A player's records checked against the stated odds: 1,000 levels of 10^9
// tries each (the goal: under 10 ms for the whole check, every level's test,
// interval and power and the correction across them), with successes from
// right on the stated rate to far off it. The same under a rulebook whose
// levels have four outcomes, every one counted (the multinomial test at
// each level), from tries few enough to walk every table exactly to 10^9.
// Also one level's exact test alone, by tries, from a few hundred to 10^9.
//
//   build/release/bench/korvex_records_bench --benchmark_min_time=0.05

#include "engine/records/exact_multinomial.h"
#include "engine/records/records_check.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace korvex;

// Levels of a fair game at rate 40 beside a few whose rate is off by up to
// six standard deviations, so that every regime of the tails is met.
std::vector<TLevelCount> records(std::uint64_t tries, int levels)
{
    std::mt19937_64 random(12);
    std::normal_distribution<double> off(0, 1);
    std::vector<TLevelCount> counts;
    const double sigma = std::sqrt(static_cast<double>(tries) * 0.4 * 0.6);
    for (int i = 0; i < levels; ++i) {
        const double z = i % 10 == 0 ? (i % 60) / 10.0 : off(random);
        const double successes = std::round(static_cast<double>(tries) * 0.4 + z * sigma);
        counts.push_back(
            {static_cast<std::uint16_t>(i), tries, static_cast<std::uint64_t>(successes), {}});
    }
    return counts;
}

void BM_RecordsCheck(benchmark::State& state)
{
    const TClimbParams rules{40, 0, 1000};
    const auto counts = records(static_cast<std::uint64_t>(state.range(0)), 1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(check_records(rules, counts));
}
BENCHMARK(BM_RecordsCheck)
    ->Arg(1'000'000'000)
    ->Arg(1'000'000)
    ->Arg(1'000)
    ->Unit(benchmark::kMillisecond);

// Success 40 %, stay 30 %, drop 20 %, destruction 10 % at every level, the
// failures split near those shares.
void BM_MultinomialRecordsCheck(benchmark::State& state)
{
    TRulebook rules;
    rules.levels.assign(1000, TLevelRule{0.4, 0.3, 0.2, 0.1, 1});
    auto counts = records(static_cast<std::uint64_t>(state.range(0)), 1000);
    for (TLevelCount& count : counts) {
        const std::uint64_t failures = count.tries - count.successes;
        count.stays = failures / 2;
        count.drops = failures / 3;
        count.destructions = failures - *count.stays - *count.drops;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(check_records(rules, counts));
}
BENCHMARK(BM_MultinomialRecordsCheck)
    ->Arg(1'000'000'000)
    ->Arg(1'000'000)
    ->Arg(1'000)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond);

// One level walked exactly, at the most tables the walk takes.
void BM_MultinomialExact(benchmark::State& state)
{
    const std::vector<double> chances{0.4, 0.3, 0.2, 0.1};
    const std::vector<std::uint64_t> counts{32, 25, 17, 8}; // 82 tries: 98,770 tables
    for (auto _ : state)
        benchmark::DoNotOptimize(multinomial_two_sided(counts, chances));
}
BENCHMARK(BM_MultinomialExact)->Unit(benchmark::kMillisecond);

void BM_ExactTest(benchmark::State& state)
{
    const auto tries = static_cast<std::uint64_t>(state.range(0));
    const auto counts = records(tries, 64);
    std::size_t i = 0;
    for (auto _ : state) {
        const TLevelCount& count = counts[i++ % counts.size()];
        benchmark::DoNotOptimize(binomial_exact_two_sided(count.tries, count.successes, 0.4));
    }
}
BENCHMARK(BM_ExactTest)
    ->RangeMultiplier(100)
    ->Range(100, 1'000'000'000)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
