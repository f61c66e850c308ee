// Long work at scale, in the real main window: a log of many presses made
// by the batch as auto-run makes them, then Save log as text and as HTML,
// Export climbs and Copy of the whole log, each as the user starts it. For
// each: how long it took, the longest the window's thread went without
// answering an event meanwhile, and how much the process's memory grew at
// its peak. A second save runs while presses go on, as during auto-run.
//
//   QT_QPA_PLATFORM=offscreen build/release/bench/korvex_long_work_bench
//   options: --presses 10000000  --folder /tmp  --settings 67,3,16

#include "resident_memory.h"
#include "ui/LongWork.h"
#include "ui/Shell.h"
#include "ui/log/LogView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace korvex;

bool working(const QWidget& window)
{
    for (const ui::LongWork* work : window.findChildren<ui::LongWork*>())
        if (work->running())
            return true;
    return false;
}

struct Measured {
    double seconds = 0;
    double longest_ms = 0; // without an answer to the event loop
    double growth_mib = 0;
};

// Starts the work, then turns the event loop until it has ended, with a
// probe that notes every turn.
Measured measure(QWidget& window, const std::function<void()>& start,
                 const std::function<void()>& meanwhile = {})
{
    QApplication::processEvents();
    bench::reset_peak_resident();
    const double before = bench::resident_mib();
    qint64 longest = 0;
    QElapsedTimer gap;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longest = std::max(longest, gap.nsecsElapsed());
        gap.restart();
        if (meanwhile)
            meanwhile();
    });
    QElapsedTimer clock;
    clock.start();
    start();
    gap.start();
    probe.start();
    while (working(window))
        QApplication::processEvents(QEventLoop::AllEvents);
    probe.stop();
    return {static_cast<double>(clock.nsecsElapsed()) / 1e9, static_cast<double>(longest) / 1e6,
            bench::peak_resident_mib() - before};
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::uint64_t presses = 10'000'000;
    QString folder = QDir::tempPath();
    QStringList settings;
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--presses"))
            presses = static_cast<std::uint64_t>(args[i + 1].toDouble());
        else if (args[i] == QLatin1String("--folder"))
            folder = args[i + 1];
        else if (args[i] == QLatin1String("--settings"))
            settings = args[i + 1].split(QLatin1Char(','));
    }

    AppShell shell;
    TForm1& form = shell.form1();
    form.show();
    auto* log = form.findChild<ui::LogView*>(QStringLiteral("RichEdit1"));
    if (settings.size() == 3) {
        form.state().enchant_rate = static_cast<std::uint8_t>(settings[0].toUInt());
        form.state().safe_enchant = static_cast<std::uint16_t>(settings[1].toUInt());
        form.state().max_enchant = static_cast<std::uint16_t>(settings[2].toUInt());
    }
    QElapsedTimer clock;
    clock.start();
    for (std::uint64_t made = 0; made < presses;) {
        TAutoRun run({TAutoRunGoal::presses, std::min<std::uint64_t>(presses - made, 1'000'000)});
        made += form.press_batch(run.plan().count, run);
        QApplication::processEvents();
    }
    std::printf("%llu presses in %.1f s, %lld lines, log %.1f MiB, resident %.1f MiB\n",
                static_cast<unsigned long long>(presses), clock.elapsed() / 1000.0,
                static_cast<long long>(log->line_count()),
                static_cast<double>(log->stored_bytes()) / (1 << 20), bench::resident_mib());

    QString failure;
    form.message_box().set_handler(
        [&](QWidget*, const QString&, const QString& text) { failure = text; });
    form.message_box().set_question_handler([&](QWidget*, const QString&, const QString& text) {
        failure = text;
        return false;
    });
    std::printf("\n| work | time | longest without answering | memory growth at peak | file "
                "|\n|---|---:|---:|---:|---:|\n");
    const auto row = [&](const char* what, const Measured& m, const QString& path) {
        const double size =
            path.isEmpty() ? 0 : static_cast<double>(QFileInfo(path).size()) / (1 << 20);
        std::printf("| %s | %.2f s | %.1f ms | %.1f MiB | %.1f MiB |%s\n", what, m.seconds,
                    m.longest_ms, m.growth_mib, size,
                    failure.isEmpty() ? "" : qPrintable(QStringLiteral(" ") + failure));
        if (!path.isEmpty())
            QFile::remove(path);
        failure.clear();
    };
    const auto save_to = [&](const QString& name, int format) {
        const QString path = QDir(folder).filePath(name);
        form.save_dialog().set_handler([path, format](QWidget*, const QString&, const QString&,
                                                      const QStringList&) {
            return std::optional<ui::SaveDialog::Choice>({path, format});
        });
        return path;
    };

    QString path = save_to(QStringLiteral("korvex-bench-log.txt"), 0);
    row("save as text", measure(form, [&] { form.Action_SaveLogExecute(); }), path);
    path = save_to(QStringLiteral("korvex-bench-log.html"), 1);
    row("save as HTML", measure(form, [&] { form.Action_SaveLogExecute(); }), path);
    path = save_to(QStringLiteral("korvex-bench-climbs.csv"), 0);
    row("export climbs",
        measure(form,
                [&] { form.findChild<QAction*>(QStringLiteral("Action_ExportClimbs"))->trigger(); }),
        path);
    log->select_all();
    const Measured copied = measure(form, [&] { log->copy(); });
    const qsizetype copied_chars = QGuiApplication::clipboard()->text().size();
    QGuiApplication::clipboard()->clear();
    row(copied_chars > 0 ? "copy all" : "copy all (refused)", copied, {});

    // As during auto-run: a batch of presses sized to take about 8 ms on
    // every turn of the event loop.
    path = save_to(QStringLiteral("korvex-bench-log.txt"), 0);
    const std::int64_t lines_asked = log->line_count();
    std::uint64_t batch = 1000;
    const Measured pressing = measure(form, [&] { form.Action_SaveLogExecute(); }, [&] {
        QElapsedTimer took;
        took.start();
        TAutoRun run({TAutoRunGoal::presses, batch});
        form.press_batch(batch, run);
        const double ns = static_cast<double>(std::max<qint64>(took.nsecsElapsed(), 1));
        batch = std::clamp<std::uint64_t>(
            static_cast<std::uint64_t>(static_cast<double>(batch) * 8e6 / ns), 1000, 10'000'000);
    });
    std::printf("(while pressing: %lld lines more by the end)\n",
                static_cast<long long>(log->line_count() - lines_asked));
    row("save as text while pressing", pressing, path);
    return 0;
}
