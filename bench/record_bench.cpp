// The log as a record at a million lines (or a hundred million), in the
// real main window: how long the find bar takes to show the first match
// after a pattern is typed, from the bottom of the view, and to count every
// match, the longest the window waits for an event meanwhile, and the same
// for a text asked again after others; and how long Save log takes as text
// and as HTML with how much the process's memory grows meanwhile, against
// the file's size.
//
//   QT_QPA_PLATFORM=offscreen build/release/bench/korvex_record_bench
//   options: --lines 1000000  --folder /tmp  --no-save

#include "resident_memory.h"
#include "ui/LogSave.h"
#include "ui/Shell.h"
#include "ui/log/FindBar.h"
#include "ui/log/LogView.h"

#include "engine/press/press.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>
#include <string>

namespace {

using namespace korvex;

struct Find {
    const char* what;
    int filter; // as the bar's list: text, reached +N, failed at +N, record
    QString text;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::int64_t lines = 1'000'000;
    QString folder = QDir::tempPath();
    bool save = true;
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--no-save"))
            save = false;
        else if (args[i] == QLatin1String("--lines") && i + 1 < args.size())
            lines = args[++i].toLongLong();
        else if (args[i] == QLatin1String("--folder") && i + 1 < args.size())
            folder = args[++i];
    }

    AppShell shell;
    TForm1& form = shell.form1();
    form.show();
    auto* log = form.findChild<ui::LogView*>(QStringLiteral("RichEdit1"));
    // A session at the default settings, with the item renamed for the
    // last thousand presses: finding the new name walks nearly every line.
    TEnchantState& state = form.state();
    QElapsedTimer clock;
    clock.start();
    // In batches, as an auto-run writes, painting between them as a session
    // does, so only the layouts in view are kept.
    log->hold_updates();
    while (log->line_count() < lines) {
        if (log->line_count() >= lines - 1000)
            state.item_name = u"Sword of Dawn";
        enchant_press(state, *log, default_random());
        if (log->line_count() % 100'000 == 0) {
            log->release_updates();
            QApplication::processEvents();
            log->hold_updates();
        }
    }
    log->release_updates();
    QApplication::processEvents();
    std::printf("%lld lines written in %.2f s, resident %.1f MiB\n",
                static_cast<long long>(log->line_count()), clock.elapsed() / 1000.0,
                bench::resident_mib());

    auto& bar = form.find_bar();
    auto* field = bar.findChild<QLineEdit*>(QStringLiteral("Edit_Find"));
    auto* filter = bar.findChild<QComboBox*>(QStringLiteral("Combo_FindFilter"));
    std::printf("\n| find, from the bottom | first match found | shown | count | matches | "
                "longest wait between events |\n|---|---:|---:|---:|---:|---:|\n");
    for (const Find& find :
         {Find{"text near the top", 0, QStringLiteral("crystallized")},
          Find{"text in the last 1,000 lines", 0, QStringLiteral("sword of dawn")},
          Find{"text found nowhere", 0, QStringLiteral("nothing like it")},
          Find{"figures found nowhere", 0, QStringLiteral("+17 ")},
          Find{"reached +12", 1, QStringLiteral("12")},
          Find{"failed at +15", 2, QStringLiteral("15")}, Find{"record", 3, QString()},
          Find{"text found nowhere, again", 0, QStringLiteral("nothing like it")},
          Find{"text near the top, again", 0, QStringLiteral("crystallized")}}) {
        // Each from the bottom of the view, as after a run, with nothing selected.
        bar.close_bar();
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(log, &end);
        field->clear();
        filter->setCurrentIndex(0);
        bar.start();
        QApplication::processEvents();
        filter->setCurrentIndex(find.filter);
        qint64 longest = 0;
        QElapsedTimer gap;
        QTimer probe;
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            longest = std::max(longest, gap.nsecsElapsed());
            gap.restart();
        });
        probe.start();
        QApplication::processEvents();
        gap.start();
        clock.restart();
        // The whole pattern at once, as a paste: the last keystroke's cost.
        field->setText(find.text.isEmpty() ? QStringLiteral("x") : find.text);
        while (!bar.current() && bar.counting())
            QApplication::processEvents();
        const double found = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        QApplication::processEvents(); // the frame with the match
        const double shown = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        while (bar.counting())
            QApplication::processEvents();
        const double counted = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        probe.stop();
        longest = std::max(longest, gap.nsecsElapsed());
        std::printf("| %s | %.1f ms | %.1f ms | %.0f ms | %s | %.1f ms |\n", find.what, found,
                    shown, counted, qPrintable(bar.count_text()),
                    static_cast<double>(longest) / 1e6);
    }
    bar.close_bar();
    if (!save)
        return 0;

    std::printf("\n| save | time | file | memory growth at peak |\n|---|---:|---:|---:|\n");
    for (const auto format : {ui::LogFormat::text, ui::LogFormat::html}) {
        const QString path = QDir(folder).filePath(format == ui::LogFormat::text
                                                       ? QStringLiteral("korvex-bench-log.txt")
                                                       : QStringLiteral("korvex-bench-log.html"));
        bench::reset_peak_resident();
        const double before = bench::resident_mib();
        clock.restart();
        const QString failure = ui::write_log_file(path, format, log->history());
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        const double growth = bench::peak_resident_mib() - before;
        const double size = static_cast<double>(QFileInfo(path).size()) / (1 << 20);
        std::printf("| %s | %.2f s | %.1f MiB | %.1f MiB |%s\n",
                    format == ui::LogFormat::text ? "text" : "HTML", seconds, size, growth,
                    failure.isEmpty() ? "" : qPrintable(QStringLiteral(" ") + failure));
        QFile::remove(path);
    }
    return 0;
}
