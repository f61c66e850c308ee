#pragma once
// Rulebook files for the rules window: Open… asks for a file and reads it,
// refusing it with its fault by line and field; Save As… asks where through
// the program's one save question and writes the file whole or not at all.
// Both questions go through handlers a test can answer.

#include "engine/rules/rulebook.h"
#include "ui/MessageBox.h"
#include "ui/SaveDialog.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace korvex::ui {

class RulesFiles {
public:
    // The file chosen to open, or an empty text when cancelled.
    using OpenHandler = std::function<QString(QWidget* parent, const QString& caption,
                                              const QString& folder, const QString& filter)>;

    RulesFiles();

    struct Opened {
        std::optional<TRulebook> rules; // nothing when cancelled or refused
        QString refusal;                // why it was refused, for the user
    };
    Opened open(QWidget* parent);

    // Asks where, then writes; a failure is told in `box`. True once written.
    bool save_as(QWidget* parent, const TRulebook& rules, const MessageBox& box);

    void set_open_handler(OpenHandler handler) { open_handler_ = std::move(handler); }
    SaveDialog& save_dialog() { return save_dialog_; }

private:
    OpenHandler open_handler_;
    SaveDialog save_dialog_;
    QString folder_; // where a rulebook was last opened from
};

} // namespace korvex::ui
