#pragma once
// The one "save as" question the program asks: a file name and a format,
// then the writing. A name typed without an extension gets the chosen
// format's, as it would from any desktop program. The folder a file was
// last written into is remembered for the rest of the session (not written
// anywhere: the program reads and keeps no files of its own); a folder the
// writing failed in is not, so the next question starts from one that
// works. The writing is the caller's, between the question and the answer,
// as long as it takes. Tests replace the handler to answer the question
// themselves.

#include "ui/MessageBox.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace korvex::ui {

class SaveDialog {
public:
    struct Choice {
        QString path;
        int format = 0; // index into the filters asked with
    };
    // Asked with a suggested path (folder and file name) and the filters
    // ("Text (*.txt)"), the first of them chosen; nothing when cancelled.
    using Handler =
        std::function<std::optional<Choice>(QWidget* parent, const QString& caption,
                                            const QString& suggested, const QStringList& filters)>;
    SaveDialog();

    // Asks where and in which format: the path chosen, with the format's
    // extension where it had none, or nothing when cancelled.
    std::optional<Choice> ask(QWidget* parent, const QString& caption, const QString& file_name,
                              const QStringList& filters);
    // Once the chosen file is written: `failure` is told in `message_box`,
    // or the folder is remembered. Returns whether the file was written.
    bool written(QWidget* parent, const Choice& choice, const QString& failure,
                 const MessageBox& message_box);
    QString folder() const { return folder_; }

    void set_handler(Handler handler) { handler_ = std::move(handler); }

private:
    Handler handler_;
    QString folder_;
};

} // namespace korvex::ui
