#include "ui/ClimbExport.h"

#include "engine/session/climb_csv.h"
#include "ui/SaveToFile.h"

namespace korvex::ui {

QString write_climbs_file(const QString& path, const TClimbTracker& climbs)
{
    return save_to_file(path,
                        [&](const TByteSink& sink) { return write_climbs_csv(climbs, sink); });
}

bool export_climbs(QWidget* parent, const TClimbTracker& climbs, SaveDialog& dialog,
                   const MessageBox& message_box)
{
    const std::optional<SaveDialog::Choice> choice =
        dialog.ask(parent, QStringLiteral("Export climbs"), QStringLiteral("korvex-climbs.csv"),
                   {QStringLiteral("Comma-separated values (*.csv)")});
    if (!choice)
        return false;
    const QString failure = write_climbs_file(choice->path, climbs);
    if (failure.isEmpty())
        return true;
    message_box.show(parent, failure);
    return false;
}

} // namespace korvex::ui
