#pragma once
// Export climbs…: every climb finished since the last Reset (or stored
// settings) as a CSV file, one row a climb, written as long work: the climbs
// finished when the file is chosen, whatever is pressed while it is
// written. Any window can offer it; a failure is told in a message box and
// leaves no file behind.

#include "engine/session/climb.h"
#include "ui/MessageBox.h"
#include "ui/SaveDialog.h"

class QWidget;

namespace korvex::ui {

// Asks where, then writes as long work over `parent`.
void export_climbs(QWidget* parent, const TClimbTracker& climbs, SaveDialog& dialog,
                   const MessageBox& message_box);

} // namespace korvex::ui
