/*
 * Writes the log history to a file in one of two ways. write_log_file() streams it through
 * save_to_file() and returns the outcome; save_log() asks for a place, settles the format and
 * gives start_save() a job that writes a step at a time. The job's closures share one TLogWriter,
 * which goes when the last of them does.
 */
#include "ui/LogSave.h"

#include "engine/log/log_writer.h"
#include "ui/OddsText.h"
#include "ui/SaveJob.h"
#include "ui/SaveToFile.h"

#include <QFileInfo>

#include <memory>

namespace korvex::ui {
namespace {

// Lines a step writes: a few hundred microseconds' worth.
constexpr std::int64_t lines_a_step = 512;

TLogFormat engine_format(LogFormat format)
{
    return format == LogFormat::html ? TLogFormat::html : TLogFormat::text;
}

} // namespace

QString write_log_file(const QString& path, LogFormat format, const TLogHistory& history)
{
    return save_to_file(path, [&](const TByteSink& sink) {
        return format == LogFormat::html ? write_log_html(history, sink)
                                         : write_log_text(history, sink);
    });
}

void save_log(QWidget* parent, const TLogHistory& history, SaveDialog& dialog,
              const MessageBox& message_box)
{
    const QStringList filters{QStringLiteral("Text (*.txt)"),
                              QStringLiteral("Web page with colours (*.html)")};
    const std::optional<SaveDialog::Choice> choice =
        dialog.ask(parent, QStringLiteral("Save log"), QStringLiteral("korvex-log.txt"), filters);
    if (!choice)
        return;
    // The name's suffix decides where it names one; the filter otherwise.
    const QString suffix = QFileInfo(choice->path).suffix().toLower();
    // So "a.htm" is a page and "a.txt" is text under either filter, while "a" or "a.log" follows
    // the filter, where format 1 is the second entry of `filters`.
    const bool html = suffix == QLatin1String("html") || suffix == QLatin1String("htm") ||
                      (choice->format == 1 && suffix != QLatin1String("txt"));
    const LogFormat format = html ? LogFormat::html : LogFormat::text;
    SaveJob job;
    job.parent = parent;
    job.title = QStringLiteral("Saving log\u2026");
    job.choice = *choice;
    // `history` is captured by reference, so it has to stay alive until the job is over; clearing
    // its lines meanwhile is noticed and reported by the second closure below.
    job.source = [&history, format](const TByteSink& sink) {
        // Made now, so it holds the log as it stands now.
        auto writer = std::make_shared<TLogWriter>(history, engine_format(format), sink);
        return SaveSource{
            [writer] { return writer->write_lines(lines_a_step); },
            [writer] {
                // Asked before finish() ends the writer; an empty string returned from here means
                // no complaint.
                const bool cleared = writer->cleared();
                writer->finish();
                return cleared ? QStringLiteral("The log was cleared before it was saved "
                                                "whole, so nothing was saved.")
                               : QString();
            },
            [writer] {
                return LongWork::Progress{
                    static_cast<double>(writer->lines_written()) /
                        static_cast<double>(writer->line_count()),
                    QStringLiteral("%1 of %2 lines")
                        .arg(grouped(static_cast<std::uint64_t>(writer->lines_written())),
                             grouped(static_cast<std::uint64_t>(writer->line_count())))};
            }};
    };
    start_save(std::move(job), dialog, message_box);
}

} // namespace korvex::ui
