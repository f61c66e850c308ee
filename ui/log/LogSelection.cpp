/*
 * Keeps an anchor and a caret as positions in the history and derives words, lines and the
 * selected text from them. Every setter clamps both ends it stores, so callers may pass columns or
 * lines past the text.
 */
#include "ui/log/LogSelection.h"

#include "ui/log/LogText.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace korvex::ui {

QString LogSelection::text() const
{
    return empty() ? QString() : text_between(history_, start(), end());
}

void LogSelection::select(LogPosition anchor, LogPosition caret)
{
    anchor_ = clamp(anchor);
    caret_ = clamp(caret);
}

void LogSelection::move_caret(LogPosition caret, bool extend)
{
    caret_ = clamp(caret);
    if (!extend)
        anchor_ = caret_;
}

// The history is taken to hold at least one line, so the last index is not negative.
void LogSelection::select_all() { select({0, 0}, line_end(history_.line_count() - 1)); }

void LogSelection::select_word(LogPosition at)
{
    at = clamp(at);
    select(word_start(at), word_end(at));
}

void LogSelection::select_line(std::int64_t line)
{
    const std::int64_t last = history_.line_count() - 1;
    select({line, 0}, line < last ? LogPosition{line + 1, 0} : line_end(line));
}

LogPosition LogSelection::line_end(std::int64_t line) const
{
    return {line, history_.line_length(line)};
}

LogPosition LogSelection::clamp(LogPosition position) const
{
    if (position.line < 0)
        return {0, 0};
    if (position.line >= history_.line_count())
        return line_end(history_.line_count() - 1);
    position.column =
        std::clamp(position.column, std::int64_t{0}, history_.line_length(position.line));
    return position;
}

LogPosition LogSelection::word_start(LogPosition position) const
{
    const QString text = line_text(history_, position.line);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(static_cast<qsizetype>(position.column));
    // A position already at a word's start stays; otherwise the search goes back, and a result of
    // -1 becomes column 0.
    if (finder.isAtBoundary() && (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
        return position;
    return {position.line, std::max<std::int64_t>(finder.toPreviousBoundary(), 0)};
}

LogPosition LogSelection::word_end(LogPosition position) const
{
    const QString text = line_text(history_, position.line);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(static_cast<qsizetype>(position.column));
    // Gives -1 when no boundary follows, which then stands for the end of the line.
    const qsizetype end = finder.toNextBoundary();
    return {position.line, end < 0 ? text.size() : end};
}

} // namespace korvex::ui
