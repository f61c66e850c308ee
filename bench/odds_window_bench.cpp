// The odds window's refresh after a press, as the shell runs it: the tracker
// counts the press, then the open window updates its figures, its chart
// marks and repaints. Timed at the defaults and at the largest settings with
// a climb already 10^6 presses long (the climb's chance of going on walks on
// from the press before, not from the first). The planner's refresh too:
// after a press that moves the item (plan A starts where it stands, so A,
// the race against B and the chart are worked out anew) and after an edit
// of B's rate. Also the refresh after a session of 10^8 presses, with the
// climbs finished since the last refresh still to place. The goal is one
// display frame, 16 ms.
//
//   QT_QPA_PLATFORM=offscreen build/release/bench/korvex_odds_window_bench

#include "engine/session/climb.h"
#include "engine/session/session.h"
#include "ui/Look.h"
#include "ui/Odds.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

using namespace korvex;

void BM_RefreshAfterPress(benchmark::State& bench)
{
    TEnchantState state;
    state.enchant_rate = static_cast<std::uint8_t>(bench.range(0));
    state.safe_enchant = static_cast<std::uint16_t>(bench.range(1));
    state.max_enchant = static_cast<std::uint16_t>(bench.range(2));
    TClimbTracker tracker(state);
    // A climb of the given length so far: presses that keep the item at +0.
    for (std::int64_t i = 0; i < bench.range(3); ++i)
        tracker.press(0, state);
    TSession session(state);
    ui::OddsWindow window(state, tracker, session, nullptr);
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : bench) {
        tracker.press(0, state);
        window.refresh();
        window.repaint();
    }
    bench.SetLabel("climb so far " + std::to_string(bench.range(3)));
}
BENCHMARK(BM_RefreshAfterPress)
    ->Args({67, 3, 16, 100})
    ->Args({1, 65533, 65535, 1'000'000})
    ->Args({50, 0, 65535, 1'000'000})
    ->Args({99, 0, 65535, 1'000'000})
    ->Args({90, 65000, 65535, 1'000'000})
    ->Unit(benchmark::kMillisecond);

// A stored change of settings: the window builds the odds anew.
void BM_RefreshAfterSettings(benchmark::State& bench)
{
    TEnchantState state;
    state.max_enchant = 65535;
    state.safe_enchant = static_cast<std::uint16_t>(bench.range(1));
    TClimbTracker tracker(state);
    TSession session(state);
    ui::OddsWindow window(state, tracker, session, nullptr);
    window.show();
    QCoreApplication::processEvents();
    int flip = 0;
    for (auto _ : bench) {
        state.enchant_rate = static_cast<std::uint8_t>(bench.range(0) + (flip ^= 1));
        tracker.settings_stored(state);
        window.refresh();
        window.repaint();
    }
}
BENCHMARK(BM_RefreshAfterSettings)
    ->ArgsProduct({{1, 50, 67, 98}, {0, 65000, 65533}})
    ->Unit(benchmark::kMillisecond);

// Presses fed to the tracker and the session as the shell feeds them, the
// outcomes drawn from a cheap stream so that the setup measures no log.
struct LongSession {
    TEnchantState state;
    TClimbTracker tracker{state};
    TSession session{state};
    std::uint64_t stream = 0x9e3779b97f4a7c15ULL;

    LongSession(std::int64_t rate, std::int64_t safe, std::int64_t max)
    {
        state.enchant_rate = static_cast<std::uint8_t>(rate);
        state.safe_enchant = static_cast<std::uint16_t>(safe);
        state.max_enchant = static_cast<std::uint16_t>(max);
        tracker.settings_stored(state);
        session.settings_stored(state);
    }
    void press(std::uint64_t count)
    {
        for (std::uint64_t i = 0; i < count; ++i) {
            stream = stream * 6364136223846793005ULL + 1442695040888963407ULL;
            const std::uint16_t before = state.enchant_level;
            const bool fails = (stream >> 33) % 100 >= state.enchant_rate;
            const bool back =
                before >= state.max_enchant || (before >= state.safe_enchant && fails);
            state.enchant_level = back ? 0 : before + 1;
            session.press(before, state, tracker.press(before, state));
        }
    }
};

// Each iteration makes 10^5 more presses first, untimed, so that every
// refresh timed has climbs to place and the session's steps to draw anew.
void BM_RefreshAfterLongSession(benchmark::State& bench)
{
    LongSession session(bench.range(0), bench.range(1), bench.range(2));
    session.press(100'000'000);
    ui::OddsWindow window(session.state, session.tracker, session.session, nullptr);
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : bench) {
        bench.PauseTiming();
        session.press(100'000);
        bench.ResumeTiming();
        window.refresh();
        window.repaint();
    }
    bench.SetLabel(std::to_string(session.tracker.finished().count) + " climbs");
}
BENCHMARK(BM_RefreshAfterLongSession)
    ->Args({67, 3, 16})
    ->Args({67, 3, 8})
    ->Args({95, 0, 60})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

// The shell's work for one press with nothing shown: the tracker and the
// session, at the defaults.
void BM_CountOnePress(benchmark::State& bench)
{
    LongSession session(67, 3, 16);
    for (auto _ : bench)
        session.press(1);
    benchmark::DoNotOptimize(session.session.revision());
}
BENCHMARK(BM_CountOnePress);
// The settings of a planner bench: rate, safe level, maximum.
TEnchantState planner_state(const benchmark::State& bench)
{
    TEnchantState state;
    state.enchant_rate = static_cast<std::uint8_t>(bench.range(0));
    state.safe_enchant = static_cast<std::uint16_t>(bench.range(1));
    state.max_enchant = static_cast<std::uint16_t>(bench.range(2));
    return state;
}

// Types `rate` into B's rate, as a key does.
void type_b_rate(ui::OddsWindow& window, std::int64_t rate)
{
    auto* b_rate = window.findChild<QLineEdit*>(QStringLiteral("bRate"));
    b_rate->selectAll();
    b_rate->insert(QString::number(rate));
}

void planner_settings(benchmark::internal::Benchmark* bench)
{
    for (const auto& args : std::vector<std::vector<std::int64_t>>{{67, 3, 16},
                                                                   {50, 0, 65535},
                                                                   {90, 0, 65535},
                                                                   {99, 0, 65535},
                                                                   {3, 65533, 65535},
                                                                   {90, 65000, 65535}})
        bench->Args(args);
    bench->Unit(benchmark::kMillisecond);
}

// The open planner, B's rate two below A's so that the race has two plans
// to compare.
struct PlannerWindow {
    TEnchantState state;
    TClimbTracker tracker{state};
    TSession session{state};
    ui::OddsWindow window{state, tracker, session, nullptr};

    explicit PlannerWindow(const benchmark::State& bench) : state(planner_state(bench))
    {
        type_b_rate(window, bench.range(0) - 2);
        window.show();
    }
    // Moves the item one level up (or back to +0 from the top).
    void press()
    {
        const std::uint16_t before = state.enchant_level;
        state.enchant_level = before + 1 >= state.max_enchant ? 0 : before + 1;
        session.press(before, state, tracker.press(before, state));
    }
};

// A press that moves the item one level up (or back to +0 from the top):
// A, which starts where the item stands, the race and the chart follow. B
// differs from A in its rate, so the race has two plans to compare.
void BM_PlannerAfterPress(benchmark::State& bench)
{
    PlannerWindow planner(bench);
    ui::OddsWindow& window = planner.window;
    QCoreApplication::processEvents();
    for (auto _ : bench) {
        planner.press();
        window.refresh();
        QCoreApplication::processEvents(); // the plans, worked out once the press is done
        window.repaint();
    }
}
BENCHMARK(BM_PlannerAfterPress)->Apply(planner_settings);

// The same press, timed until its figures are on screen: the plans are
// worked out off the window's thread, so the press above times how long the
// window is held, this how long the figures take to follow.
void BM_PlannerAnswerAfterPress(benchmark::State& bench)
{
    PlannerWindow planner(bench);
    ui::OddsWindow& window = planner.window;
    auto* exactness = window.findChild<QLabel*>(QStringLiteral("exactness"));
    auto working = [&] { return exactness->text().startsWith(QStringLiteral("Working")); };
    QCoreApplication::processEvents();
    while (working())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    for (auto _ : bench) {
        planner.press();
        window.refresh();
        QCoreApplication::processEvents();
        while (working())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        window.repaint();
    }
}
BENCHMARK(BM_PlannerAnswerAfterPress)->Apply(planner_settings)->UseRealTime();

// A key typed into B's rate: B, the race and the chart are worked out anew.
void BM_PlannerAfterEdit(benchmark::State& bench)
{
    TEnchantState state = planner_state(bench);
    TClimbTracker tracker(state);
    TSession session(state);
    ui::OddsWindow window(state, tracker, session, nullptr);
    window.show();
    QCoreApplication::processEvents();
    int flip = 0;
    for (auto _ : bench) {
        type_b_rate(window, bench.range(0) - 1 - (flip ^= 1));
        QCoreApplication::processEvents();
        window.repaint();
    }
}
BENCHMARK(BM_PlannerAfterEdit)->Apply(planner_settings);

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ui::apply_look();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
