// The session's fairness figures after a very long session: 10^8 risky
// presses and 10^7 finished climbs. A refresh (every figure, the chart's
// curve and the sentences) must stay far under a display frame, 16 ms, with
// the observed rate anywhere from right on the rate to far off it. Also the
// cost of tallying one press and one climb, which an auto-run pays at
// millions a second, and the binomial test alone up to 10^12 presses.
//
//   build/release/bench/korvex_fairness_bench --benchmark_min_time=0.05

#include "engine/session/fairness.h"
#include "engine/session/fairness_text.h"
#include "engine/session/significance.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

using namespace korvex;

constexpr std::uint64_t session_presses = 100'000'000;
constexpr std::uint64_t session_climbs = 10'000'000;

// A cheap stream of numbers in [0, 1) so the setup does not measure a
// generator.
struct Stream {
    std::uint64_t state = 0x9e3779b97f4a7c15ULL;
    double next()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) * 0x1p-53;
    }
};

// Risky presses at rate 67, `off` standard deviations from the expected
// number of successes, and climbs whose jumps range from a point to a
// fifth of the axis.
TSessionFairness long_session(double off)
{
    TEnchantState state;
    state.enchant_rate = 67;
    state.safe_enchant = 0;
    state.max_enchant = 65535;
    TSessionFairness fairness(state);
    const double p = 0.67;
    const double sigma = std::sqrt(session_presses * p * (1 - p));
    const auto successes = static_cast<std::uint64_t>(session_presses * p + off * sigma);
    for (std::uint64_t i = 0; i < session_presses; ++i) {
        state.enchant_level = i < successes ? 1 : 0;
        fairness.press(0, state);
    }
    Stream stream;
    for (std::uint64_t i = 0; i < session_climbs; ++i) {
        const double a = stream.next() * 0.8;
        fairness.climb_finished(a, a + (i % 3 == 0 ? 0 : stream.next() * 0.2));
    }
    return fairness;
}

void BM_RefreshAfterALongSession(benchmark::State& bench)
{
    const double off = static_cast<double>(bench.range(0));
    const TSessionFairness fairness = long_session(off);
    for (auto _ : bench) {
        benchmark::DoNotOptimize(fairness.presses());
        benchmark::DoNotOptimize(fairness.climbs());
        benchmark::DoNotOptimize(fairness.ecdf());
        benchmark::DoNotOptimize(describe(fairness));
    }
    bench.SetLabel("1e8 presses " + std::to_string(bench.range(0)) + " sd off, 1e7 climbs");
}
BENCHMARK(BM_RefreshAfterALongSession)
    ->Arg(0)->Arg(1)->Arg(3)->Arg(10)->Arg(100)
    ->Unit(benchmark::kMicrosecond);

void BM_TallyOnePress(benchmark::State& bench)
{
    TEnchantState state;
    state.safe_enchant = 0;
    TSessionFairness fairness(state);
    std::uint16_t level = 0;
    for (auto _ : bench) {
        state.enchant_level = level == 0 ? 1 : 0;
        fairness.press(level, state);
        level = state.enchant_level;
    }
    benchmark::DoNotOptimize(fairness.presses().risky);
}
BENCHMARK(BM_TallyOnePress);

void BM_TallyOneClimb(benchmark::State& bench)
{
    TSessionFairness fairness(TEnchantState{});
    Stream stream;
    for (auto _ : bench) {
        const double a = stream.next() * 0.8;
        fairness.climb_finished(a, a + stream.next() * 0.2);
    }
    benchmark::DoNotOptimize(fairness.climbs().count);
}
BENCHMARK(BM_TallyOneClimb);

// n = 10^8, 10^10, 10^12 presses; the observed count 0, 1, 3 and 10
// standard deviations off. The work grows as sqrt(n) at worst.
void BM_BinomialTest(benchmark::State& bench)
{
    const double n = std::pow(10.0, static_cast<double>(bench.range(0)));
    const double p = 0.67;
    const double off = static_cast<double>(bench.range(1));
    const auto k = static_cast<std::uint64_t>(n * p + off * std::sqrt(n * p * (1 - p)));
    for (auto _ : bench)
        benchmark::DoNotOptimize(binomial_two_sided(static_cast<std::uint64_t>(n), k, p));
    bench.SetLabel("n 1e" + std::to_string(bench.range(0)) + ", " +
                   std::to_string(bench.range(1)) + " sd off");
}
BENCHMARK(BM_BinomialTest)
    ->ArgsProduct({{8, 10, 12}, {0, 1, 3, 10}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
