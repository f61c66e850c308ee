/*
 * Gives assistive technology the log's visible lines as one read-only text. Most queries build a
 * fresh Window from the view, turn offsets into line and column positions or back through it, and
 * leave selecting, scrolling and geometry to the view. Nothing is cached here, so an offset means
 * the same character only while the view's first line stays put. The two free functions at the end
 * push changes out through the same interface, and do nothing while accessibility is inactive.
 */
#include "ui/log/LogViewAccessible.h"

#include "ui/Colors.h"
#include "ui/log/LogText.h"
#include "ui/log/LogView.h"

#include <QAccessible>

#include <algorithm>
#include <limits>
#include <vector>

namespace korvex::ui {
namespace {

// The lines in view as one text, with where each line starts in it.
struct Window {
    std::int64_t first = 0;
    QString text;
    std::vector<int> starts;

    // Lines are joined without a newline after the last one, so "ab" and "cde" give "ab\ncde" with
    // starts 0 and 3. Each start is taken after the newline is appended, which makes it the offset
    // of the line's first character.
    explicit Window(const LogView& view) : first(view.first_visible_line())
    {
        const std::int64_t rows = view.visible_lines();
        std::vector<TLogRun> runs;
        for (std::int64_t i = 0; i < rows; ++i) {
            if (i > 0)
                text.append(QLatin1Char('\n'));
            starts.push_back(static_cast<int>(text.size()));
            append_line_text(view.history(), first + i, 0,
                             std::numeric_limits<std::int64_t>::max(), text, runs);
        }
    }

    // Positions outside the window collapse to its nearest end: above the first line gives 0,
    // below the last gives the text's length. A column past its line stops at the newline, so with
    // starts 0 and 3, column 9 of the first line gives 2 and not a place in the next line.
    int offset_of(LogPosition position) const
    {
        if (starts.empty() || position.line < first)
            return 0;
        const auto index = static_cast<std::size_t>(position.line - first);
        if (index >= starts.size())
            return static_cast<int>(text.size());
        const int line_end =
            index + 1 < starts.size() ? starts[index + 1] - 1 : static_cast<int>(text.size());
        return static_cast<int>(
            std::min<std::int64_t>(starts[index] + position.column, line_end));
    }
    LogPosition position_of(int offset) const
    {
        if (starts.empty())
            return {first, 0};
        offset = std::clamp(offset, 0, static_cast<int>(text.size()));
        // The line is the last one starting at or before the offset. With starts 0 and 3, offset 2
        // is column 2 of the first line, its newline, and offset 3 is column 0 of the second. The
        // first start is 0 and the offset is clamped to at least 0, so the index can't go below 0.
        const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
        const auto index = static_cast<std::int64_t>(after - starts.begin()) - 1;
        return {first + index, offset - starts[static_cast<std::size_t>(index)]};
    }
};

} // namespace

LogViewAccessible::LogViewAccessible(LogView* view)
    : QAccessibleWidget(view, QAccessible::EditableText)
{}

LogView* LogViewAccessible::view() const { return static_cast<LogView*>(widget()); }

void* LogViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast must come before the conversion to void*: the text interface is a second base
    // class, and its address differs from that of the object's first base.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State LogViewAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.selectableText = true;
    state.multiLine = true;
    return state;
}

QString LogViewAccessible::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return Window(*view()).text;
    return QAccessibleWidget::text(type);
}

// A selection reaching beyond the view is reported clipped to the visible text. One wholly above
// or below it comes out with equal ends, which selectionCount() counts as none.
void LogViewAccessible::selection(int index, int* start, int* end) const
{
    *start = *end = 0;
    if (index != 0 || !view()->has_selection())
        return;
    const Window w(*view());
    *start = w.offset_of(view()->selection_start());
    *end = w.offset_of(view()->selection_end());
}

int LogViewAccessible::selectionCount() const
{
    int start = 0, end = 0;
    selection(0, &start, &end);
    return start != end ? 1 : 0;
}

// The view has a single selection, so adding one replaces it.
void LogViewAccessible::addSelection(int start, int end) { setSelection(0, start, end); }

void LogViewAccessible::removeSelection(int index)
{
    // Selecting from the caret to itself drops the selection and leaves the caret where it was.
    if (index == 0)
        view()->select(view()->caret(), view()->caret());
}

void LogViewAccessible::setSelection(int index, int start, int end)
{
    if (index != 0)
        return;
    // Both ends are converted through one snapshot before the view is told to select. Offsets are
    // clamped to the visible text, so a reader can't select beyond the lines in view.
    const Window w(*view());
    view()->select(w.position_of(start), w.position_of(end));
}

int LogViewAccessible::cursorPosition() const { return Window(*view()).offset_of(view()->caret()); }

void LogViewAccessible::setCursorPosition(int offset) { setSelection(0, offset, offset); }

QString LogViewAccessible::text(int start, int end) const
{
    const QString all = Window(*view()).text;
    // The start is clamped first because it is the lower bound for the end. A negative end means
    // the end of the text, and an end before the start gives an empty string.
    start = std::clamp(start, 0, static_cast<int>(all.size()));
    end = std::clamp(end < 0 ? static_cast<int>(all.size()) : end, start,
                     static_cast<int>(all.size()));
    return all.mid(start, end - start);
}

int LogViewAccessible::characterCount() const
{
    return static_cast<int>(Window(*view()).text.size());
}

QRect LogViewAccessible::characterRect(int offset) const
{
    // The view answers in viewport coordinates, while accessibility clients expect screen
    // coordinates.
    const QRect rect = view()->character_rect(Window(*view()).position_of(offset));
    return QRect(view()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int LogViewAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = view()->viewport()->mapFromGlobal(point);
    if (!view()->viewport()->rect().contains(local))
        return -1;
    return Window(*view()).offset_of(view()->position_at(local));
}

void LogViewAccessible::scrollToSubstring(int start, int)
{
    // Only the start is brought into view. If that scrolls, offsets the reader got earlier no
    // longer name the same characters.
    view()->ensure_visible(Window(*view()).position_of(start));
}

// Qt's own format for text widgets, so readers that know Qt's rich text
// views read this one the same way.
QString LogViewAccessible::attributes(int offset, int* start, int* end) const
{
    const Window w(*view());
    const int count = static_cast<int>(w.text.size());
    // Here -2 stands for the caret, and -1 or the text's length for the last character. In an
    // empty text these all end up as -1, which the check below answers with an empty string and a
    // range of -1 to -1.
    if (offset == -2)
        offset = w.offset_of(view()->caret());
    if (offset == -1 || offset == count)
        offset = count - 1;
    if (offset < 0 || offset > count) {
        *start = *end = -1;
        return {};
    }
    const LogPosition at = w.position_of(offset);
    const int line_start = w.offset_of({at.line, 0});
    const std::vector<TLogRun> runs = view()->line_runs(at.line);
    // Past the last run: the line end (or an empty line), in the look of
    // the run before it.
    TLogRun look{u"", std::nullopt, false};
    *start = offset;
    *end = offset + 1;
    // Walks the runs in window offsets until one contains the offset. With runs "ab" and "cde" on
    // a line starting at 10, offset 13 gives the range 12 to 15. Offset 15, the line end, matches
    // no run and keeps the one-character range set above.
    int run_start = line_start;
    for (const TLogRun& run : runs) {
        const int run_end = run_start + static_cast<int>(run.text.size());
        look.color = run.color;
        look.bold = run.bold;
        if (offset < run_end) {
            *start = run_start;
            *end = run_end;
            break;
        }
        run_start = run_end;
    }

    QString family = view()->font().family();
    // The backslash is escaped first; later in the list it would double the backslashes added for
    // the other characters.
    for (const char special : {'\\', ':', ',', '=', ';', '"'})
        family.replace(QLatin1Char(special), QLatin1String("\\") + QLatin1Char(special));
    const QColor color =
        look.color ? qcolor(*look.color) : view()->palette().color(QPalette::Text);
    return QStringLiteral("font-family:\"%1\";font-size:%2pt;font-weight:%3;font-style:normal;"
                          "text-position:baseline;color:rgb(%4,%5,%6);")
        .arg(family)
        .arg(view()->font().pointSize())
        .arg(look.bold ? QStringLiteral("bold") : QStringLiteral("normal"))
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue());
}

void tell_readers_selection_changed(LogView& view)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&view);
    QAccessibleTextInterface* text = iface ? iface->textInterface() : nullptr;
    if (!text)
        return;
    // The offsets come from the interface itself, so the event agrees with what a reader gets if
    // it asks back.
    int start = 0, end = 0;
    text->selection(0, &start, &end);
    QAccessibleTextSelectionEvent selection(&view, start, end);
    QAccessible::updateAccessibility(&selection);
    QAccessibleTextCursorEvent cursor(&view, text->cursorPosition());
    QAccessible::updateAccessibility(&cursor);
}

void tell_readers_text_changed(LogView& view, QString& last_told)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&view);
    if (!iface)
        return;
    const QString now = iface->text(QAccessible::Value);
    if (now == last_told)
        return;
    // The change is reported as the whole old text replaced by the new at offset 0, since
    // scrolling can change every line. The event takes the old text before `last_told` is
    // overwritten, and `last_told` is current before the event goes out.
    QAccessibleTextUpdateEvent event(&view, 0, last_told, now);
    last_told = now;
    QAccessible::updateAccessibility(&event);
}

} // namespace korvex::ui
