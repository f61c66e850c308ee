// Finding in a long log, engine alone: a search that walks the whole of a
// log of 10^6 to 10^8 presses at the default settings (the item renamed for
// the last thousand), asked for the first time, and the same search asked
// again after another. Each iteration's search is new, so nothing is
// remembered from the one before unless the benchmark says so.
//
//   build/release/bench/korvex_find_bench [--benchmark_filter=10000000/]
//
// The 10^8-press log takes about 200 MB and a few seconds to write.

#include "engine/log/log_search.h"
#include "engine/press/press.h"
#include "engine/press/random.h"
#include "engine/press/state.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace korvex;

// One history at a time (the longest is 200 MB), written when a benchmark
// asks for another length.
const TLogHistory& history_of(std::int64_t presses)
{
    static std::int64_t written = -1;
    static std::unique_ptr<TLogHistory> history;
    if (written != presses) {
        history.reset();
        history = std::make_unique<TLogHistory>();
        TEnchantState state;
        state.opening_text_shown = false;
        TSeededRandom random(42);
        for (std::int64_t press = 0; press < presses; ++press) {
            if (press == presses - 1000)
                state.item_name = u"Sword of Dawn";
            enchant_press(state, *history, random);
        }
        written = presses;
    }
    return *history;
}

TLogQuery text(std::u16string words) { return {TLogQuery::Kind::text, std::move(words)}; }

// The whole log walked for a match that isn't there, from the last line
// round to it again, as the find bar's first search from the bottom.
void BM_FindNothing(benchmark::State& bench, const TLogQuery& query)
{
    const TLogHistory& history = history_of(bench.range(0));
    for (auto _ : bench) {
        TLogSearch search(history);
        search.set_query(query);
        benchmark::DoNotOptimize(search.next_after(history.line_count() - 1, -1));
    }
    bench.SetItemsProcessed(bench.iterations() * history.line_count());
}
BENCHMARK_CAPTURE(BM_FindNothing, words, text(u"nothing like it"))
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Arg(100'000'000)
    ->Unit(benchmark::kMillisecond);
// Figures match by level, so each level of each kind of line is read once.
BENCHMARK_CAPTURE(BM_FindNothing, figures, text(u"+17 "))
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Arg(100'000'000)
    ->Unit(benchmark::kMillisecond);

// Every match counted: a text in a third of the lines, and the new name in
// the last thousand.
void BM_CountAll(benchmark::State& bench, const TLogQuery& query)
{
    const TLogHistory& history = history_of(bench.range(0));
    std::uint64_t matches = 0;
    for (auto _ : bench) {
        TLogSearch search(history);
        search.set_query(query);
        while (search.count_more(1 << 20)) {
        }
        matches = search.counted();
    }
    bench.counters["matches"] = static_cast<double>(matches);
    bench.SetItemsProcessed(bench.iterations() * history.line_count());
}
BENCHMARK_CAPTURE(BM_CountAll, crystallized, text(u"crystallized"))
    ->Arg(10'000'000)
    ->Arg(100'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountAll, new_name, text(u"sword of dawn"))
    ->Arg(10'000'000)
    ->Arg(100'000'000)
    ->Unit(benchmark::kMillisecond);

// Asked again after another search: the count and the first match at once.
void BM_FindAgain(benchmark::State& bench)
{
    const TLogHistory& history = history_of(bench.range(0));
    TLogSearch search(history);
    for (const auto* words : {u"sword of dawn", u"nothing like it"}) {
        search.set_query(text(words));
        while (search.count_more(1 << 20)) {
        }
    }
    for (auto _ : bench) {
        search.set_query(text(u"sword of dawn"));
        benchmark::DoNotOptimize(search.next_after(0, -1));
        benchmark::DoNotOptimize(search.counted());
        search.set_query(text(u"nothing like it"));
        benchmark::DoNotOptimize(search.next_after(0, -1));
        benchmark::DoNotOptimize(search.counted());
    }
}
BENCHMARK(BM_FindAgain)->Arg(100'000'000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
