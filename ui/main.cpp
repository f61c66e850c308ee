#include "engine/press/random.h"
#include "ui/Look.h"
#include "ui/Shell.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdint>
#include <cstdio>
#include <optional>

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

    // --seed starts the session from a known generator state, so a session
    // can be played again; --help and --version answer someone at a shell or
    // a packager's check. QApplication has already taken Qt's own options
    // (-platform, -style) out of the list.
    korvex::ui::apply_identity();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Desktop enchant simulator."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption seed_option(
        QStringLiteral("seed"),
        QStringLiteral("Start the session from seed <N>, a whole number from 0 to "
                       "18446744073709551615; without it every start has a fresh seed."),
        QStringLiteral("N"));
    parser.addOption(seed_option);
    parser.process(application);

    if (parser.isSet(seed_option)) {
        const QString text = parser.value(seed_option);
        const std::optional<std::uint64_t> seed = korvex::read_seed(text.toStdString());
        if (!seed) {
            std::fprintf(stderr,
                         "korvex: --seed takes a whole number from 0 to 18446744073709551615, "
                         "not \"%s\"\n",
                         qPrintable(text));
            return 2;
        }
        korvex::seed_default_random(*seed);
    }

    korvex::AppShell shell;
    return shell.run();
}
