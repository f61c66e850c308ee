#pragma once
// What a middle click pastes on X11: the text last selected in the main log,
// by mouse, keys or Select All. It is offered as a stretch of the history and
// turned into text only when a program asks for it, so selecting a million
// lines costs nothing until they are pasted. Lines are only appended, so the
// stretch reads the same until the log is cleared, when the offer goes. A
// stretch too large for any clipboard (as Copy refuses it) is offered but
// gives no text: a clipboard manager asks for every selection at once, and
// a Select All of a hundred million lines must not build gigabytes of it.

#include "engine/log/log_history.h"
#include "ui/log/LogPosition.h"

#include <QPointer>
#include <QString>

#include <optional>
#include <utility>

class QMimeData;

namespace korvex::ui {

class PrimarySelection {
public:
    explicit PrimarySelection(const TLogHistory& history);
    ~PrimarySelection();
    PrimarySelection(const PrimarySelection&) = delete;
    PrimarySelection& operator=(const PrimarySelection&) = delete;

    // An empty stretch offers nothing and leaves the last offer standing, as
    // a click that deselects does elsewhere.
    void offer(LogPosition from, LogPosition to);
    void withdraw();
    // How many characters a selection may give at most (Copy's limit).
    void set_most(qsizetype chars) { most_ = chars; }

    // The text on offer, also where the platform has no selection clipboard.
    bool offering() const { return range_.has_value(); }
    QString offered_text() const;

private:
    const TLogHistory& history_;
    std::optional<std::pair<LogPosition, LogPosition>> range_;
    qsizetype most_;
    QPointer<QMimeData> handed_; // to the clipboard, which owns it
};

} // namespace korvex::ui
