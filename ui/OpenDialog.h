#pragma once
// The one "open" question the program asks: which file to read. The folder
// a file was last read from is remembered for the rest of the session, as
// the save question remembers its own. Tests replace the handler to answer
// the question themselves.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace korvex::ui {

class OpenDialog {
public:
    // Asked with the folder to start in and the filters ("CSV (*.csv)");
    // nothing when cancelled.
    using Handler = std::function<std::optional<QString>(
        QWidget* parent, const QString& caption, const QString& folder, const QStringList& filters)>;
    OpenDialog();

    std::optional<QString> ask(QWidget* parent, const QString& caption, const QStringList& filters);
    // Once the chosen file is read: its folder is where the next question starts.
    void read_from(const QString& path);
    QString folder() const { return folder_; }

    void set_handler(Handler handler) { handler_ = std::move(handler); }

private:
    Handler handler_;
    QString folder_;
};

} // namespace korvex::ui
