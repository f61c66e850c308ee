/*
 * Offers a stretch of the log to the platform's selection clipboard and builds its text only on
 * request. An offer records the range and, where the clipboard supports selections, hands over a
 * LazyText that reads the history when pasted. Withdrawing must come before the history is cleared
 * or destroyed, because that object keeps a reference to it.
 */
#include "ui/log/PrimarySelection.h"

#include "ui/log/LogCopy.h"
#include "ui/log/LogText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace korvex::ui {
namespace {

const QString plain_text = QStringLiteral("text/plain");

QString text_within(const TLogHistory& history, LogPosition from, LogPosition to, qsizetype most)
{
    // The first test refuses before any text is built; the second measures the finished text.
    // Exactly `most` characters still pass.
    if (LogCopy::clearly_too_large(history, from, to, most))
        return {};
    QString text = text_between(history, from, to);
    return text.size() > most ? QString() : text;
}

// Plain text written only when a program asks for it.
class LazyText final : public QMimeData {
public:
    LazyText(const TLogHistory& history, LogPosition from, LogPosition to, qsizetype most)
        : history_(history), from_(from), to_(to), most_(most)
    {}

    QStringList formats() const override { return {plain_text}; }
    bool hasFormat(const QString& type) const override { return type == plain_text; }

protected:
    QVariant retrieveData(const QString& type, QMetaType) const override
    {
        if (type != plain_text)
            return {};
        const QString text = text_within(history_, from_, to_, most_);
        // An invalid variant tells Qt there is no data, so a refused stretch doesn't paste as an
        // empty string.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }

private:
    const TLogHistory& history_;
    LogPosition from_, to_;
    qsizetype most_;
};

} // namespace

PrimarySelection::PrimarySelection(const TLogHistory& history)
    : history_(history), most_(LogCopy::most_chars)
{}

// LogView declares its history before this object, so it is destroyed after it and is still alive
// here.
PrimarySelection::~PrimarySelection() { withdraw(); }

void PrimarySelection::offer(LogPosition from, LogPosition to)
{
    if (from == to)
        return;
    range_.emplace(from, to);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        return;
    // The limit is copied into the offer: a later set_most() affects offered_text() at once, but
    // the clipboard only from the next offer.
    auto* data = new LazyText(history_, from, to, most_);
    // The clipboard takes ownership and deletes the data when it is replaced, which sets `handed_`
    // to null.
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
    return range_ ? text_within(history_, range_->first, range_->second, most_) : QString();
}

} // namespace korvex::ui
