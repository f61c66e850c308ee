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
    const std::optional<SaveDialog::Choice> choice =
        dialog.ask(parent, QStringLiteral("Save log"), QStringLiteral("korvex-log.txt"), filters);
    if (!choice)
        return false;
    // The name's suffix decides where it names one; the filter otherwise.
    const QString suffix = QFileInfo(choice->path).suffix().toLower();
    const bool html = suffix == QLatin1String("html") || suffix == QLatin1String("htm") ||
                      (choice->format == 1 && suffix != QLatin1String("txt"));
    const LogFormat format = html ? LogFormat::html : LogFormat::text;
    const QString failure = write_log_file(choice->path, format, history);
    if (failure.isEmpty())
        return true;
    message_box.show(parent, failure);
    return false;
}

} // namespace korvex::ui
