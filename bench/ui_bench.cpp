// The real main window under load: how long one press takes, from the click
// until the log has laid out and painted, for logs of growing length; what
// the process holds in memory; how long Clear takes on the fullest log; and
// how long the program takes to its first painted frame next to a bare Qt
// window with as many widgets.
//
//   QT_QPA_PLATFORM=offscreen build/release/bench/korvex_ui_bench
//   options: --sizes 0,10000,100000,1000000  --samples 1000  --line-limit N
//            --starts 15

#include "resident_memory.h"
#include "ui/Shell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include "ui/RunView.h"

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

    AppShell shell;
    TForm1& form = shell.form1();
    auto* enchant = form.findChild<QToolButton*>(QStringLiteral("Btn_Enchant"));
    auto* clear = form.findChild<QToolButton*>(QStringLiteral("Btn_Clear"));
    auto* log = form.findChild<ui::RunView*>(QStringLiteral("RichEdit1"));
    if (args.contains(QStringLiteral("--line-limit")))
        log->set_line_limit(option("--line-limit", QStringLiteral("0")).toInt());
    PaintCounter painted(*log->viewport());
    form.show();
    settle(painted, 0);

    std::printf("platform %s, line limit %d, %d presses per size\n",
                qPrintable(QGuiApplication::platformName()), log->line_limit(), samples);
    std::printf("%12s %12s %12s %10s %10s\n", "presses", "median ms", "p99 ms", "lines", "RSS MiB");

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
        std::vector<double> times;
        times.reserve(static_cast<std::size_t>(samples));
        for (int i = 0; i < samples; ++i) {
            const int before = painted.paints;
            QElapsedTimer timer;
            timer.start();
            enchant->click();
            settle(painted, before);
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        done += samples;
        const double p99 = percentile(times, 0.99);
        if (size == sizes.front())
            first_p99 = p99;
        std::printf("%12ld %12.3f %12.3f %10d %10.1f   p99 / first %.2f\n", size,
                    percentile(times, 0.5), p99, log->document()->blockCount(),
                    bench::resident_mib(), p99 / first_p99);
    }

    {
        const int before = painted.paints;
        QElapsedTimer timer;
        timer.start();
        clear->click();
        const double cleared = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        settle(painted, before);
        std::printf("Clear of the fullest log: %.2f ms (%.2f ms before the repaint)\n",
                    static_cast<double>(timer.nsecsElapsed()) / 1e6, cleared);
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
