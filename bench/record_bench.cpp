// The log as a record at a million lines, in the real main window: how long
// the find bar takes to show the first match after a pattern is typed, to
// count every match (and the longest the window waits for an event while it
// counts), and how long Save log takes as text and as HTML with how much
// the process's memory grows meanwhile, against the file's size.
//
//   QT_QPA_PLATFORM=offscreen build/release/bench/korvex_record_bench
//   options: --lines 1000000  --folder /tmp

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
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--lines"))
            lines = args[i + 1].toLongLong();
        else if (args[i] == QLatin1String("--folder"))
            folder = args[i + 1];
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
    while (log->line_count() < lines) {
        if (log->line_count() >= lines - 1000)
            state.item_name = u"Sword of Dawn";
        enchant_press(state, *log, default_random());
        // Paint now and then, as a session does, so only the layouts in view are kept.
        if (log->line_count() % 10'000 == 0)
            QApplication::processEvents();
    }
    QApplication::processEvents();
    std::printf("%lld lines written in %.2f s, resident %.1f MiB\n",
                static_cast<long long>(log->line_count()), clock.elapsed() / 1000.0,
                bench::resident_mib());

    auto& bar = form.find_bar();
    auto* field = bar.findChild<QLineEdit*>(QStringLiteral("Edit_Find"));
    auto* filter = bar.findChild<QComboBox*>(QStringLiteral("Combo_FindFilter"));
    std::printf("\n| find | first match shown | count | matches | longest wait between "
                "events while counting |\n|---|---:|---:|---:|---:|\n");
    for (const Find& find :
         {Find{"text near the top", 0, QStringLiteral("crystallized")},
          Find{"text in the last 1,000 lines", 0, QStringLiteral("sword of dawn")},
          Find{"text found nowhere", 0, QStringLiteral("nothing like it")},
          Find{"reached +12", 1, QStringLiteral("12")},
          Find{"failed at +15", 2, QStringLiteral("15")}, Find{"record", 3, QString()}}) {
        bar.close_bar();
        QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
        QApplication::sendEvent(log, &home);
        field->clear();
        filter->setCurrentIndex(0);
        bar.start();
        QApplication::processEvents();
        filter->setCurrentIndex(find.filter);
        clock.restart();
        // The whole pattern at once, as a paste: the last keystroke's cost.
        field->setText(find.text.isEmpty() ? QStringLiteral("x") : find.text);
        QApplication::processEvents(); // the frame with the match
        const double shown = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        qint64 longest = 0;
        QElapsedTimer gap;
        gap.start();
        QTimer probe;
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            longest = std::max(longest, gap.nsecsElapsed());
            gap.restart();
        });
        probe.start();
        while (bar.counting())
            QApplication::processEvents(QEventLoop::AllEvents);
        const double counted = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        probe.stop();
        std::printf("| %s | %.1f ms | %.0f ms | %s | %.1f ms |\n", find.what, shown, counted,
                    qPrintable(bar.count_text()), static_cast<double>(longest) / 1e6);
    }
    bar.close_bar();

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
