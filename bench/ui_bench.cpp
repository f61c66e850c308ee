// The real main window under load: how long one press takes, from the click
// until the log has laid out and painted, for logs of growing length; what
// the history costs in memory, per press and for the process; how long it
// takes to jump to the first line and paint it, to copy the whole history,
// and to clear it; one press next to the QPlainTextEdit log the program had
// before (kept to its newest 50,000 lines), measured in the same run; and how
// long the program takes to its first painted frame next to a bare Qt window
// with as many widgets.
//
//   QT_QPA_PLATFORM=offscreen build/release/bench/korvex_ui_bench
//   options: --sizes 0,10000,100000,1000000  --samples 1000  --starts 15
//            --line-limit 50000 (of the QPlainTextEdit log)

#include "resident_memory.h"
#include "ui/Shell.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include "engine/press/press.h"
#include "ui/RunView.h"
#include "ui/log/LogView.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace korvex;

// Counts paint events of a widget, so a measurement can wait for the frame.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget& widget) : QObject(&widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Runs pending events until the counter has seen a new paint.
void settle(const PaintCounter& counter, int before)
{
    QElapsedTimer guard;
    guard.start();
    while (counter.paints == before && guard.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

std::vector<long> parse_sizes(const QString& text)
{
    std::vector<long> sizes;
    for (const QString& part : text.split(QLatin1Char(',')))
        sizes.push_back(part.toLong());
    return sizes;
}

// --- First painted frame -------------------------------------------------

// A window with the same widgets as the main one, built the plain way.
class BareWindow final : public QWidget {
public:
    BareWindow()
    {
        setFixedSize(519, 218);
        auto* group = new QGroupBox(QStringLiteral("Group"), this);
        group->setGeometry(6, 3, 507, 210);
        (new QPlainTextEdit(group))->setGeometry(10, 17, 487, 165);
        (new QProgressBar(group))->setGeometry(10, 192, 77, 10);
        for (int i = 0; i < 5; ++i)
            (new QPushButton(QStringLiteral("Button"), group))
                ->setGeometry(92 + i * 83, 185, 73, 22);
    }
};

// Child mode: build the window and leave at its first paint.
int first_frame_child(const QString& which)
{
    std::unique_ptr<AppShell> shell;
    std::unique_ptr<BareWindow> bare;
    QWidget* window = nullptr;
    if (which == QLatin1String("korvex")) {
        shell = std::make_unique<AppShell>();
        window = &shell->form1();
    } else {
        bare = std::make_unique<BareWindow>();
        window = bare.get();
    }
    PaintCounter counter(*window);
    window->show();
    settle(counter, 0);
    std::fflush(stdout);
    std::_Exit(counter.paints > 0 ? 0 : 1);
}

double median_start_ms(const QString& program, const QString& which, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        QProcess child;
        child.start(program, {QStringLiteral("--first-frame"), which});
        child.waitForFinished(30000);
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return percentile(times, 0.5);
}

// Times `samples` presses, each from the call until the view has painted.
template <typename Press>
std::vector<double> timed_presses(int samples, const PaintCounter& painted, Press press)
{
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        const int before = painted.paints;
        QElapsedTimer timer;
        timer.start();
        press();
        settle(painted, before);
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return times;
}

double ms_since(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// --- One log view alone, either kind -------------------------------------

// A window with nothing but a log of the main window's size and look, so
// the new log and the QPlainTextEdit one are timed under the same conditions.
template <typename View> struct LogWindow {
    QWidget window;
    View* view;
    TEnchantState state;

    LogWindow()
    {
        window.setFixedSize(507, 185);
        view = new View(&window);
        view->setGeometry(10, 17, 487, 165);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        view->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, QColor(36, 36, 36));
        palette.setColor(QPalette::Text, QColor(128, 128, 128));
        view->setPalette(palette);
    }

    void press() { enchant_press(state, *view, default_random()); }

    // Fills with the window hidden; returns the resident memory it added.
    double fill(long presses)
    {
        const double before = bench::resident_mib();
        for (long i = 0; i < presses; ++i) {
            press();
            if (i % 4096 == 0)
                QCoreApplication::processEvents();
        }
        return bench::resident_mib() - before;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    auto option = [&](const char* name, const QString& fallback) {
        const int at = static_cast<int>(args.indexOf(QString::fromLatin1(name)));
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
    };
    if (args.contains(QStringLiteral("--first-frame")))
        return first_frame_child(option("--first-frame", QStringLiteral("korvex")));

    const std::vector<long> sizes =
        parse_sizes(option("--sizes", QStringLiteral("0,10000,100000,1000000")));
    const int samples = option("--samples", QStringLiteral("1000")).toInt();
    const int starts = option("--starts", QStringLiteral("15")).toInt();
    const int line_limit = option("--line-limit", QStringLiteral("50000")).toInt();

    AppShell shell;
    TForm1& form = shell.form1();
    auto* enchant = form.findChild<QToolButton*>(QStringLiteral("Btn_Enchant"));
    auto* clear = form.findChild<QToolButton*>(QStringLiteral("Btn_Clear"));
    auto* log = form.findChild<ui::LogView*>(QStringLiteral("RichEdit1"));
    PaintCounter painted(*log->viewport());
    form.show();
    settle(painted, 0);
    const double startup_mib = bench::resident_mib();

    std::printf("platform %s, %d presses per size, %.1f MiB resident after start-up\n",
                qPrintable(QGuiApplication::platformName()), samples, startup_mib);
    std::printf("%12s %12s %12s %14s %10s %12s %10s %14s\n", "presses", "median ms", "p99 ms",
                "p99 / first", "lines", "bytes/press", "RSS MiB", "above start");

    long done = 0;
    double first_p99 = 0;
    for (const long size : sizes) {
        // Filling happens with the window hidden: a visible progress bar
        // repaints the window at once on every change, and a million of those
        // would only make the wait longer, not the log any different.
        form.hide();
        for (; done < size; ++done) {
            enchant->click();
            if (done % 4096 == 0)
                QCoreApplication::processEvents();
        }
        form.show();
        settle(painted, painted.paints);
        const std::vector<double> times =
            timed_presses(samples, painted, [&] { enchant->click(); });
        done += samples;
        const double median = percentile(times, 0.5);
        const double p99 = percentile(times, 0.99);
        if (size == sizes.front())
            first_p99 = p99;
        const double rss = bench::resident_mib();
        std::printf("%12ld %12.3f %12.3f %14.2f %10lld %12.2f %10.1f %14.1f\n", size, median, p99,
                    p99 / first_p99, static_cast<long long>(log->line_count()),
                    static_cast<double>(log->stored_bytes()) / static_cast<double>(done), rss,
                    rss - startup_mib);
    }
    std::printf("history: %zu bytes stored for %ld presses in %lld lines\n", log->stored_bytes(),
                done, static_cast<long long>(log->line_count()));

    {
        // Ctrl+Home through the window's own key handling, until painted;
        // back with Ctrl+End between the rounds. The first press line must
        // be in view each time.
        const auto key = [&](Qt::Key which) {
            const int before = painted.paints;
            QElapsedTimer timer;
            timer.start();
            QKeyEvent event(QEvent::KeyPress, which, Qt::ControlModifier);
            QCoreApplication::sendEvent(log, &event);
            settle(painted, before);
            return ms_since(timer);
        };
        std::vector<double> times;
        bool first = true;
        for (int round = 0; round < 21; ++round) {
            times.push_back(key(Qt::Key_Home));
            first = first && log->first_visible_line() == 0 &&
                    log->line_text(0) ==
                        QStringLiteral("Your Bow of Peril has been successfully enchanted");
            key(Qt::Key_End);
        }
        std::printf("Ctrl+Home to the first of %lld lines, painted: median %.2f ms, max %.2f ms "
                    "of 21 (%s)\n",
                    static_cast<long long>(log->line_count()), percentile(times, 0.5),
                    percentile(times, 1.0),
                    first ? "first press line in view" : "FIRST LINE NOT IN VIEW");
    }

    {
        QElapsedTimer timer;
        timer.start();
        QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
        QCoreApplication::sendEvent(log, &all);
        QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
        QCoreApplication::sendEvent(log, &copy);
        const double ms = ms_since(timer);
        const QString copied = QGuiApplication::clipboard()->text();
        std::printf("Select All + Copy of %lld lines: %.1f ms (%.1f M characters)\n",
                    static_cast<long long>(copied.count(QLatin1Char('\n')) + 1), ms,
                    static_cast<double>(copied.size()) / 1e6);
        QGuiApplication::clipboard()->clear();
    }

    {
        // The view is painted at once here rather than by the event loop, so
        // the figure is the work itself, not the wait for a turn on a busy
        // machine.
        QElapsedTimer timer;
        timer.start();
        clear->click();
        const double cleared = ms_since(timer);
        log->viewport()->repaint();
        std::printf("Clear of the fullest log: %.2f ms, %.2f ms with the view painted empty\n",
                    cleared, ms_since(timer));
        QCoreApplication::processEvents();
    }

    {
        // The same press in windows holding only a log: the new log empty
        // and at the last size, and the QPlainTextEdit one filled past its
        // line limit, where it stays however long the session runs. Their
        // presses take turns, so whatever else the machine does falls on
        // all three alike.
        const long fill_full = sizes.back();
        const long fill_old = line_limit > 0 ? line_limit + line_limit / 5 : sizes.back();
        LogWindow<ui::LogView> empty, full;
        LogWindow<ui::RunView> old;
        old.view->set_line_limit(line_limit);
        const double full_mib = full.fill(fill_full);
        const double old_mib = old.fill(fill_old);
        PaintCounter empty_painted(*empty.view->viewport()), full_painted(*full.view->viewport()),
            old_painted(*old.view->viewport());
        for (auto* window : {&empty.window, &full.window, &old.window})
            window->show();
        settle(old_painted, 0);
        std::vector<double> empty_times, full_times, old_times;
        for (int i = 0; i < samples; ++i) {
            const auto one = [](const PaintCounter& painted, auto& window) {
                return timed_presses(1, painted, [&] { window.press(); }).front();
            };
            empty_times.push_back(one(empty_painted, empty));
            full_times.push_back(one(full_painted, full));
            old_times.push_back(one(old_painted, old));
        }
        const auto row = [](const char* what, const std::vector<double>& times) {
            std::printf("  %-44s median %.3f ms  p99 %.3f ms\n", what, percentile(times, 0.5),
                        percentile(times, 0.99));
        };
        std::printf("Press in log-only windows, taking turns (%d each):\n", samples);
        row("new log, empty", empty_times);
        row("new log at the last size", full_times);
        row("QPlainTextEdit past its line limit", old_times);
        std::printf("  p99 full / empty %.2f, p99 full / QPlainTextEdit %.2f\n",
                    percentile(full_times, 0.99) / percentile(empty_times, 0.99),
                    percentile(full_times, 0.99) / percentile(old_times, 0.99));
        std::printf("Resident memory the filling added: new log %.1f MiB for %ld presses, "
                    "QPlainTextEdit %.1f MiB for %ld presses (limit %d lines)\n",
                    full_mib, fill_full, old_mib, fill_old, line_limit);
    }

    if (starts > 0) {
        const QString self = QCoreApplication::applicationFilePath();
        const double korvex = median_start_ms(self, QStringLiteral("korvex"), starts);
        const double bare = median_start_ms(self, QStringLiteral("bare"), starts);
        std::printf("First painted frame (median of %d starts): main window %.1f ms, bare window "
                    "%.1f ms, ratio %.2f\n",
                    starts, korvex, bare, korvex / bare);
    }
    const TEnchantState& state = form.state();
    std::printf("counters: %llu presses, %llu successes + %llu failures\n",
                static_cast<unsigned long long>(state.total_count),
                static_cast<unsigned long long>(state.success_count),
                static_cast<unsigned long long>(state.fail_count));
    return state.success_count + state.fail_count == state.total_count ? 0 : 1;
}
