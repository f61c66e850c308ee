#pragma once
// Save log…: the whole main log as plain text (what Copy gives after Select
// All) or as an HTML page with its colours and weights, streamed from the
// history as long work: the log as it stands when the file is chosen,
// whatever is pressed while it is written. A failure is told in a message
// box and leaves no file behind; the log is never touched.

#include "engine/log/log_history.h"
#include "ui/MessageBox.h"
#include "ui/SaveDialog.h"

class QWidget;

namespace korvex::ui {

enum class LogFormat { text, html };

// Asks where and in which format, then writes as long work over `parent`.
void save_log(QWidget* parent, const TLogHistory& history, SaveDialog& dialog,
              const MessageBox& message_box);
// Writes without asking, all at once; what went wrong, or nothing.
QString write_log_file(const QString& path, LogFormat format, const TLogHistory& history);

} // namespace korvex::ui
