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
    return dialog.save_as(
        parent, QStringLiteral("Export climbs"), QStringLiteral("korvex-climbs.csv"),
        {QStringLiteral("Comma-separated values (*.csv)")},
        [&](const SaveDialog::Choice& choice) { return write_climbs_file(choice.path, climbs); },
        message_box);
}

} // namespace korvex::ui
