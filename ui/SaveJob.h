#pragma once
// A file saved as long work: the chosen file is written by a FileWriter from
// stretches its source makes in slices, then the dialog hears how it went
// (the folder remembered, or why not in a message box). Cancelled, it
// leaves no file and says nothing: the user asked for that.

#include "engine/log/utf8_writer.h"
#include "ui/LongWork.h"
#include "ui/MessageBox.h"
#include "ui/SaveDialog.h"

#include <functional>

class QWidget;

namespace korvex::ui {

// What makes the file's bytes, into the sink it was made with.
struct SaveSource {
    // Hands the next stretch to the sink; whether more is left.
    std::function<bool()> write_some;
    // After the last stretch, flushing what is held: a reason of the
    // source's own why the file must not be kept, or nothing.
    std::function<QString()> finish;
    std::function<LongWork::Progress()> progress;
};

struct SaveJob {
    QWidget* parent = nullptr; // the window the dialog and message box belong to
    QString title;             // "Saving log…"
    SaveDialog::Choice choice;
    std::function<SaveSource(const TByteSink& sink)> source;
    // Told whether the file was written, after the dialog was; may be empty.
    std::function<void(bool written)> done;
};

// Runs on a LongWork of its own over job.parent.
void start_save(SaveJob job, SaveDialog& dialog, const MessageBox& message_box);

} // namespace korvex::ui
