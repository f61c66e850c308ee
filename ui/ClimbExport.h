#pragma once
// Export climbs…: every climb finished since the last Reset (or stored
// settings) as a CSV file, one row a climb. Any window can offer it; a
// failure is told in a message box and leaves no file behind.

#include "engine/session/climb.h"
#include "ui/MessageBox.h"
#include "ui/SaveDialog.h"

class QWidget;

namespace korvex::ui {

// Asks where, then writes. Returns whether a file was written.
bool export_climbs(QWidget* parent, const TClimbTracker& climbs, SaveDialog& dialog,
                   const MessageBox& message_box);
// Writes without asking; what went wrong, or nothing.
QString write_climbs_file(const QString& path, const TClimbTracker& climbs);

} // namespace korvex::ui
