// korvex-cli as a script calls it, the program started afresh each time
// (through the shell, which adds a millisecond or so): the odds at the
// defaults (goal: under 50 ms from a cold start, which needs no widget
// library loaded) and a simulation of 10^8 presses to /dev/null (goal: 20
// million presses a second or more).
//
//   build/release/bench/korvex_cli_bench --benchmark_min_time=0.05

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

void run(benchmark::State& state, const std::string& arguments)
{
    const std::string command = std::string("\"") + KORVEX_CLI + "\" " + arguments + " > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError(("failed: " + command).c_str());
}

void BM_OddsAtTheDefaults(benchmark::State& state) { run(state, "odds --json"); }
BENCHMARK(BM_OddsAtTheDefaults)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Simulate(benchmark::State& state)
{
    const auto presses = state.range(0);
    run(state, "simulate --seed 1 --count " + std::to_string(presses));
    state.counters["presses/s"] =
        benchmark::Counter(static_cast<double>(presses) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Simulate)
    ->Arg(100'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
