// A long session through the real windows: a million presses of Enchant,
// with the settings changed and the status reset between rounds. It checks
// the counters after every round and ends with the process's memory and how
// many lines the log holds: every one of them, at a few bytes a press. Build
// it with the sanitizer preset to have every step checked for memory and
// undefined behaviour as well.
//
//   QT_QPA_PLATFORM=offscreen build/release/bench/korvex_soak [presses]

#include "resident_memory.h"
#include "ui/log/LogView.h"
#include "ui/Shell.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>

#include <cstdio>
#include <string>

namespace {

using namespace korvex;

template <typename T> T& find(QWidget& window, const char* name)
{
    for (T* found : window.findChildren<T*>(QString::fromLatin1(name)))
        if (found->window() == &window)
            return *found;
    std::fprintf(stderr, "no %s in %s\n", name, qPrintable(window.objectName()));
    std::exit(2);
}

struct Settings {
    const char* name;
    const char* rate;
    const char* safe;
    const char* max;
};

// Rounds cycle through these, including a maximum below the level the item
// may stand at, a zero maximum, and typed values past what a field holds.
const Settings rounds[] = {
    {"Bow of Peril", "67", "3", "16"},
    {"Staff", "100", "0", "5"},
    {"Axe", "0", "0", "0"},
    {"Dagger", "150", "2", "70000"},
    {"Ring of Ages", "50", "10", "10"},
    {"Sword", "90", "1", "3"},
};

bool consistent(const TEnchantState& s)
{
    return s.success_count + s.fail_count == s.total_count && s.safe_enchant <= s.max_enchant &&
           s.enchant_rate <= 100 && !s.item_name.empty();
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const long presses = argc > 1 ? std::atol(argv[1]) : 1'000'000;
    constexpr long per_round = 10'000;

    AppShell shell;
    TForm1& main = shell.form1();
    TForm2& status = shell.form2();
    TForm3& settings = shell.form3();
    main.show();
    QToolButton& enchant = find<QToolButton>(main, "Btn_Enchant");

    long done = 0;
    long total_checked = 0;
    int round = 0;
    while (done < presses) {
        const long until = std::min(presses, done + per_round);
        for (; done < until; ++done) {
            enchant.click();
            if (done % 1024 == 0)
                QCoreApplication::processEvents();
        }
        total_checked += main.state().total_count;
        if (!consistent(main.state())) {
            std::fprintf(stderr, "inconsistent state after %ld presses\n", done);
            return 1;
        }

        // Status: open, reset, close.
        find<QToolButton>(main, "Btn_Status").click();
        find<QToolButton>(status, "SpeedButton1").click();
        find<QToolButton>(status, "Btn_Close").click();

        // Settings: open, type a new set, OK (a refused set is closed instead).
        const Settings& next = rounds[round++ % std::size(rounds)];
        find<QToolButton>(main, "Btn_Settings").click();
        find<QLineEdit>(settings, "Edit1").setText(QString::fromLatin1(next.name));
        find<QLineEdit>(settings, "Edit2").setText(QString::fromLatin1(next.rate));
        find<QLineEdit>(settings, "Edit3").setText(QString::fromLatin1(next.safe));
        find<QLineEdit>(settings, "Edit4").setText(QString::fromLatin1(next.max));
        find<QToolButton>(settings, "Btn_OK").click();
        if (settings.isVisible())
            find<QToolButton>(settings, "Btn_Close").click();
        QCoreApplication::processEvents();
        if (!consistent(main.state()) || main.state().total_count != 0) {
            std::fprintf(stderr, "settings round %d left an inconsistent state\n", round);
            return 1;
        }
    }

    const ui::LogView& log = find<ui::LogView>(main, "RichEdit1");
    const long long lines = log.line_count();
    std::printf("soak: %ld presses in %d rounds, every round consistent (%ld presses counted)\n",
                done, round, total_checked);
    std::printf("soak: log holds %lld lines in %zu bytes, resident memory %.1f MiB\n", lines,
                log.stored_bytes(), bench::resident_mib());
    return total_checked == done ? 0 : 1;
}
