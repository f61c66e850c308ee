// The host program: builds Korvex's windows, presses once, and reports the
// version it was built with.
#include "engine/engine.h"
#include "korvex/version.h"
#include "ui/Shell.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    korvex::TSeededRandom random(1);
    korvex::AppShell shell(random);
    korvex::TForm1& window = shell.form1();
    window.show();

    struct : korvex::TLogSink {
        void append_run(const korvex::TLogRun&) override {}
        void clear_log() override {}
    } log;
    korvex::enchant_press(window.state(), log, random);

    std::printf("Korvex %s embedded: \"%s\", %llu press\n", KORVEX_VERSION,
                qPrintable(window.windowTitle()),
                static_cast<unsigned long long>(window.state().total_count));
    return window.state().total_count == 1 ? 0 : 1;
}
