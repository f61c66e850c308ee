#include "ui/log/PrimarySelection.h"

#include "ui/log/LogText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace korvex::ui {
namespace {

const QString plain_text = QStringLiteral("text/plain");

// Plain text written only when a program asks for it.
class LazyText final : public QMimeData {
public:
    LazyText(const TLogHistory& history, LogPosition from, LogPosition to)
        : history_(history), from_(from), to_(to)
    {}

    QStringList formats() const override { return {plain_text}; }
    bool hasFormat(const QString& type) const override { return type == plain_text; }

protected:
    QVariant retrieveData(const QString& type, QMetaType) const override
    {
        if (type != plain_text)
            return {};
        return text_between(history_, from_, to_);
    }

private:
    const TLogHistory& history_;
    LogPosition from_, to_;
};

} // namespace

PrimarySelection::~PrimarySelection() { withdraw(); }

void PrimarySelection::offer(LogPosition from, LogPosition to)
{
    if (from == to)
        return;
    range_.emplace(from, to);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        return;
    auto* data = new LazyText(history_, from, to);
    clipboard->setMimeData(data, QClipboard::Selection);
    handed_ = data;
}

void PrimarySelection::withdraw()
{
    range_.reset();
    // Still there only while no other program has taken the selection since;
    // its text must not outlive the history it reads.
    if (handed_)
        QGuiApplication::clipboard()->clear(QClipboard::Selection);
}

QString PrimarySelection::offered_text() const
{
    return range_ ? text_between(history_, range_->first, range_->second) : QString();
}

} // namespace korvex::ui
