#include "ui/Look.h"
#include "ui/Shell.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);

    // The windows take no arguments; --help and --version answer someone at
    // a shell or a packager's check. QApplication has already taken Qt's own
    // options (-platform, -style) out of the list.
    korvex::ui::apply_identity();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Desktop enchant simulator."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(application);

    korvex::AppShell shell;
    return shell.run();
}
