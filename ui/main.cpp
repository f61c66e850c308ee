#include "ui/Look.h"
#include "ui/Shell.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[])
{
#ifdef Q_OS_WIN
    // The layouts were measured on FreeType's rendering of the bundled font,
    // and Windows' own font engine draws it otherwise (under wine, text of
    // regular weight came out in a serif fallback), so the windows platform
    // renders with FreeType too unless the platform is chosen explicitly.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
#endif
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
