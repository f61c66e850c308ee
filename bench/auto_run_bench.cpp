// Auto-run at full speed in the real windows: presses a second into the log,
// how often each window paints while a run goes on, the longest the event
// loop keeps input waiting, and how much memory grows per press.
//
//   QT_QPA_PLATFORM=offscreen build/release/bench/korvex_auto_run_bench
//   options: --presses 20000000  (--odds 0 to run with the odds window closed)
//            --rate 67 --safe 3 --max 16  (the settings; safe 65000, max 65535
//            keeps every line past what the log's two bytes hold directly)

#include "resident_memory.h"
#include "ui/AutoRun.h"
#include "ui/Shell.h"
#include "ui/log/LogView.h"

#include "engine/press/auto_run.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>

namespace {

using namespace korvex;

// Counts the paints of the widgets it watches.
class PaintCounter final : public QObject {
public:
    std::map<QObject*, int> paints;

    void watch(QWidget* widget)
    {
        paints[widget] = 0;
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        return false;
    }
};

// The process's CPU time since `start`: on a machine shared with other work
// it says what the presses cost where the wall clock also counts the waits.
double cpu_seconds_since(std::clock_t start)
{
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::uint64_t presses = 20'000'000;
    bool odds = true;
    TEnchantState settings;
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--presses"))
            presses = args[i + 1].toULongLong();
        else if (args[i] == QLatin1String("--odds"))
            odds = args[i + 1] != QLatin1String("0");
        else if (args[i] == QLatin1String("--rate"))
            settings.enchant_rate = static_cast<std::uint8_t>(args[i + 1].toUInt());
        else if (args[i] == QLatin1String("--safe"))
            settings.safe_enchant = static_cast<std::uint16_t>(args[i + 1].toUInt());
        else if (args[i] == QLatin1String("--max"))
            settings.max_enchant = static_cast<std::uint16_t>(args[i + 1].toUInt());
    }

    seed_default_random(1);
    AppShell shell;
    TForm1& form = shell.form1();
    form.show();
    auto* log = form.findChild<ui::LogView*>(QStringLiteral("RichEdit1"));
    form.state().enchant_rate = settings.enchant_rate;
    form.state().safe_enchant = settings.safe_enchant;
    form.state().max_enchant = settings.max_enchant;
    QApplication::processEvents();

    // A session through the window, from the start.
    if (odds)
        form.findChild<QAction*>(QStringLiteral("Action_Odds"))->trigger();
    form.findChild<QAction*>(QStringLiteral("Action_AutoRun"))->trigger();
    ui::AutoRunWindow& window = *shell.auto_run_window();
    QApplication::processEvents();
    window.findChild<QComboBox*>(QStringLiteral("goal"))->setCurrentIndex(2);
    window.findChild<QLineEdit*>(QStringLiteral("count"))->setText(QString::number(presses));
    window.findChild<QComboBox*>(QStringLiteral("speed"))->setCurrentIndex(0);

    PaintCounter counter;
    counter.watch(log->viewport());
    counter.watch(form.findChild<QProgressBar*>(QStringLiteral("ProgressBar1")));
    counter.watch(window.findChild<QProgressBar*>(QStringLiteral("progress")));
    if (odds && shell.odds_window())
        counter.watch(shell.odds_window());

    // A timer that wants to run every millisecond: its longest wait is how
    // long a key or a click would wait for the window while the run goes on.
    QElapsedTimer since_tick;
    qint64 longest_wait_ns = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    std::uint64_t longest_wait_at = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (since_tick.nsecsElapsed() > longest_wait_ns) {
            longest_wait_ns = since_tick.nsecsElapsed();
            longest_wait_at = form.state().total_count;
        }
        since_tick.restart();
    });

    const double resident_before = bench::resident_mib();
    QElapsedTimer clock;
    std::clock_t cpu = 0;
    QObject::connect(&window, &ui::AutoRunWindow::runningChanged, [&](bool running) {
        if (!running)
            QApplication::quit();
    });
    QTimer::singleShot(0, [&] {
        clock.start();
        cpu = std::clock();
        since_tick.start();
        ticker.start(1);
        window.start();
    });
    QApplication::exec();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const double cpu_seconds = cpu_seconds_since(cpu);
    const double resident_after = bench::resident_mib();

    const std::uint64_t made = form.state().total_count;
    std::printf("auto-run of %llu presses through the window%s: %.3f s, %.1f M presses a "
                "second; %.2f s of CPU time, %.1f M a second of it\n",
                static_cast<unsigned long long>(made), odds ? ", odds window open" : "", seconds,
                static_cast<double>(made) / seconds / 1e6, cpu_seconds,
                static_cast<double>(made) / cpu_seconds / 1e6);
    const char* names[] = {"main log", "main progress bar", "auto-run progress bar", "odds window"};
    int index = 0;
    for (QWidget* widget :
         {static_cast<QWidget*>(log->viewport()),
          static_cast<QWidget*>(form.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))),
          static_cast<QWidget*>(window.findChild<QProgressBar*>(QStringLiteral("progress"))),
          static_cast<QWidget*>(odds ? shell.odds_window() : nullptr)}) {
        const char* name = names[index++];
        if (!widget)
            continue;
        std::printf("  %-22s %6d paints, %6.1f a second\n", name, counter.paints[widget],
                    counter.paints[widget] / seconds);
    }
    std::printf("  longest wait of a 1 ms timer: %.1f ms, at %llu presses\n",
                static_cast<double>(longest_wait_ns) / 1e6,
                static_cast<unsigned long long>(longest_wait_at));
    std::printf("  resident memory: %.1f MiB before, %.1f MiB after, %.2f bytes a press; "
                "the log holds %.2f bytes a press, the climbs %llu finished\n",
                resident_before, resident_after,
                (resident_after - resident_before) * 1024 * 1024 / static_cast<double>(made),
                static_cast<double>(log->stored_bytes()) / static_cast<double>(made),
                static_cast<unsigned long long>(shell.climbs().finished().count));

    // The presses alone, one batch with no event loop around it, in a
    // session started over: what the press routine, the log and the climb
    // tracker cost.
    shell.Action_ReplayExecute();
    {
        TAutoRun run({TAutoRunGoal::presses, presses});
        QElapsedTimer clock;
        clock.start();
        const std::clock_t cpu = std::clock();
        form.press_batch(presses, run);
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        std::printf("one batch of %llu presses: %.3f s, %.1f M presses a second; "
                    "%.1f M a second of CPU time\n",
                    static_cast<unsigned long long>(presses), seconds,
                    static_cast<double>(presses) / seconds / 1e6,
                    static_cast<double>(presses) / cpu_seconds_since(cpu) / 1e6);
    }
    return 0;
}
