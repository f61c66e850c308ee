/*
 * Asks where to save, then packs the climb table into a SaveJob whose source hands out three
 * closures (write some rows, finish, report progress) over one shared TClimbCsvWriter, and leaves
 * the running of it to start_save().
 */
#include "ui/ClimbExport.h"

#include "engine/session/climb_csv.h"
#include "ui/OddsText.h"
#include "ui/SaveJob.h"

#include <memory>

namespace korvex::ui {
namespace {

// Rows a step writes: a few hundred microseconds' worth once the
// percentiles are known.
constexpr std::size_t rows_a_step = 512;

} // namespace

void export_climbs(QWidget* parent, const TClimbTracker& climbs, SaveDialog& dialog,
                   const MessageBox& message_box)
{
    const std::optional<SaveDialog::Choice> choice =
        dialog.ask(parent, QStringLiteral("Export climbs"), QStringLiteral("korvex-climbs.csv"),
                   {QStringLiteral("Comma-separated values (*.csv)")});
    if (!choice)
        return;
    SaveJob job;
    job.parent = parent;
    job.title = QStringLiteral("Exporting climbs\u2026");
    job.choice = *choice;
    // `climbs` is held by reference and read step by step, so the tracker has to outlive the job;
    // the shared pointer keeps the writer alive as long as one of the closures is.
    job.source = [&climbs](const TByteSink& sink) {
        // Made now, so it holds the climbs finished by now.
        auto writer = std::make_shared<TClimbCsvWriter>(climbs, sink);
        return SaveSource{
            [writer] { return writer->write_rows(rows_a_step); },
            [writer] {
                // Asked before finish() ends the writer; an empty string returned from here means
                // no complaint.
                const bool forgotten = writer->forgotten();
                writer->finish();
                return forgotten ? QStringLiteral("The climbs were set back to none before they "
                                                  "were exported whole, so nothing was saved.")
                                 : QString();
            },
            [writer] {
                // With no climbs the division would be 0 / 0, so an empty export counts as done;
                // 512 rows of 2048 give 0.25.
                return LongWork::Progress{
                    writer->row_count() == 0 ? 1.0
                                             : static_cast<double>(writer->rows_written()) /
                                                   static_cast<double>(writer->row_count()),
                    QStringLiteral("%1 of %2 climbs")
                        .arg(grouped(writer->rows_written()), grouped(writer->row_count()))};
            }};
    };
    start_save(std::move(job), dialog, message_box);
}

} // namespace korvex::ui
