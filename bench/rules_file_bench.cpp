// A rulebook's file and shared line, written and read back, at the sizes a
// player types (30 levels), a long table (1,000) and the most there can be
// (65,535): what Open…, Save As…, Copy and Paste cost.

#include "engine/rules/rules_file.h"
#include "engine/rules/rules_text.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using namespace korvex;

TRulebook table_of(std::int64_t levels)
{
    TRulebook rules;
    rules.name = "Bench";
    for (std::int64_t level = 0; level < levels; ++level) {
        // Numbers with no short decimal form, the writer's hardest case.
        const double success = 0.9 / (1.0 + static_cast<double>(level) / 7.0);
        rules.levels.push_back({success, (1 - success) / 3, (1 - success) / 7, 0,
                                100.0 + static_cast<double>(level) / 3.0});
    }
    rules.protection = {true, 1, TProtectedFailure::stays, 12.5};
    return rules;
}

void write_file(benchmark::State& state)
{
    const TRulebook rules = table_of(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(write_rules_file(rules));
}

void read_file(benchmark::State& state)
{
    const std::string text = write_rules_file(table_of(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(read_rules_file(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

void to_text(benchmark::State& state)
{
    const TRulebook rules = table_of(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(rules_to_text(rules));
}

void from_text(benchmark::State& state)
{
    const std::string line = rules_to_text(table_of(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(rules_from_text(line));
}

BENCHMARK(write_file)->Arg(30)->Arg(1000)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK(read_file)->Arg(30)->Arg(1000)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK(to_text)->Arg(30)->Arg(1000)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK(from_text)->Arg(30)->Arg(1000)->Arg(65535)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
