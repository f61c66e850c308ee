#include "ui/LogSave.h"

#include "engine/log/log_writer.h"
#include "ui/SaveToFile.h"

#include <QFileInfo>

namespace korvex::ui {

QString write_log_file(const QString& path, LogFormat format, const TLogHistory& history)
{
    return save_to_file(path, [&](const TByteSink& sink) {
        return format == LogFormat::html ? write_log_html(history, sink)
                                         : write_log_text(history, sink);
    });
}

bool save_log(QWidget* parent, const TLogHistory& history, SaveDialog& dialog,
              const MessageBox& message_box)
{
    const QStringList filters{QStringLiteral("Text (*.txt)"),
                              QStringLiteral("Web page with colours (*.html)")};
    return dialog.save_as(
        parent, QStringLiteral("Save log"), QStringLiteral("korvex-log.txt"), filters,
        [&](const SaveDialog::Choice& choice) {
            // The name's suffix decides where it names one; the filter otherwise.
            const QString suffix = QFileInfo(choice.path).suffix().toLower();
            const bool html = suffix == QLatin1String("html") || suffix == QLatin1String("htm") ||
                              (choice.format == 1 && suffix != QLatin1String("txt"));
            return write_log_file(choice.path, html ? LogFormat::html : LogFormat::text, history);
        },
        message_box);
}

} // namespace korvex::ui
