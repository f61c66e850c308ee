#pragma once
// The one "save as" question the program asks: a file name and a format.
// The folder last saved into is remembered for the rest of the session (not
// written anywhere: the program reads and keeps no files of its own). Tests
// replace the handler, so no real dialog ever opens under them.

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

    std::optional<Choice> ask(QWidget* parent, const QString& caption, const QString& file_name,
                              const QStringList& filters);
    QString folder() const { return folder_; }

    void set_handler(Handler handler) { handler_ = std::move(handler); }

private:
    Handler handler_;
    QString folder_;
};

} // namespace korvex::ui
