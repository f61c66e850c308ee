/*
 * Shows a log that grows at its end, painting just the lines in view. Finished lines sit in lines_
 * as small entries, with bigger values in wide_ and free text in free_lines_, while the line still
 * being written stays in open_; runs_of() turns each kind back into runs for measuring, layout and
 * copying. Appending ends in appended_from(), which drops stale layouts, resizes the scroll range,
 * follows the end and repaints, in that order. The selection is the pair anchor_ and caret_,
 * shared by keys, mouse and LogViewAccessible, which gives screen readers the lines in view as one
 * text.
 */
#include "ui/LogView.h"

#include "ui/Colors.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace korvex::ui {
namespace {

constexpr int margin = 2;                        // around the text, as a document margin
constexpr std::uint32_t free_bit = 0x8000'0000u; // a line's bits naming a free-form line
// With the kind above them these fill 16 bits: kind 2 at level 100 is stored as 2 << 13 | 100 =
// 16484.
constexpr int level_bits = 13;                   // of an Entry, below the kind
constexpr std::uint16_t wide_kind = 7;           // no kind of press line: see wide_
constexpr int auto_scroll_ms = 50;

QStringView view_of(const std::u16string& text)
{
    return QStringView(text.data(), static_cast<qsizetype>(text.size()));
}

QColor color_of(const TLogRun& run, const QPalette& palette)
{
    return run.color ? qcolor(*run.color) : palette.color(QPalette::Text);
}

// A whole history copied is some hundred megabytes written at once into
// fresh memory. Where the kernel can back that with huge pages, it takes a
// few hundred faults instead of some thirty thousand, which on virtual
// machines is most of the time a copy takes. Only whole huge pages inside
// the buffer are asked for; anywhere else this is a no-op.
void ask_for_huge_pages(void* data, qsizetype bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t huge = std::uintptr_t{2} << 20;
    if (bytes < static_cast<qsizetype>(4 * huge))
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // The start is rounded up and the end down to 2 MiB: 8 MiB beginning at 3 MiB give the range 4
    // to 10 MiB, so 6 MiB are asked for. The result of madvise() is ignored, as the call is only a
    // hint.
    const std::uintptr_t first = (begin + huge - 1) & ~(huge - 1);
    const std::uintptr_t last = (begin + static_cast<std::uintptr_t>(bytes)) & ~(huge - 1);
    if (first < last)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

qsizetype length_of(const std::vector<TLogRun>& runs)
{
    qsizetype length = 0;
    for (const TLogRun& run : runs)
        length += static_cast<qsizetype>(run.text.size());
    return length;
}

} // namespace

// What a screen reader reads: the lines in view, joined by "\n". A history
// of a million lines is some sixty million characters, more than any reader
// can be handed at once, so offsets count from the first line in view and the
// text follows the view as it scrolls.
class LogViewAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LogViewAccessible(LogView* view) : QAccessibleWidget(view, QAccessible::EditableText)
    {}

    static QAccessibleInterface* create(const QString&, QObject* object)
    {
        if (auto* view = qobject_cast<LogView*>(object))
            return new LogViewAccessible(view);
        return nullptr;
    }

    // The text interface is a second base with an address of its own, so it has to be cast before
    // it becomes a void pointer.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.selectableText = true;
        state.multiLine = true;
        return state;
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return in_view().text;
        return QAccessibleWidget::text(type);
    }

    // Ends outside the view are pulled to its edges: a selection reaching in from above starts at
    // 0, and one wholly above or below has equal ends, which selectionCount() takes for none.
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index != 0 || !view()->has_selection())
            return;
        const Window w = in_view();
        *start = w.offset_of(view()->selection_start());
        *end = w.offset_of(view()->selection_end());
    }
    int selectionCount() const override
    {
        int start = 0, end = 0;
        selection(0, &start, &end);
        return start != end ? 1 : 0;
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    // The selection is dropped by drawing it in to the caret, which stays where it is.
    void removeSelection(int index) override
    {
        if (index == 0)
            view()->select(view()->caret_, view()->caret_);
    }
    // Offsets count within the lines in view, so a reader cannot select past them; select() then
    // tells readers of the change.
    void setSelection(int index, int start, int end) override
    {
        if (index != 0)
            return;
        const Window w = in_view();
        view()->select(w.position_of(start), w.position_of(end));
    }

    int cursorPosition() const override { return in_view().offset_of(view()->caret_); }
    void setCursorPosition(int offset) override { setSelection(0, offset, offset); }

    QString text(int start, int end) const override
    {
        const QString all = in_view().text;
        // start is settled first because it is the lower bound for end, and std::clamp needs its
        // bounds in order. A negative end means the rest of the text.
        start = std::clamp(start, 0, static_cast<int>(all.size()));
        end = std::clamp(end < 0 ? static_cast<int>(all.size()) : end, start,
                         static_cast<int>(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(in_view().text.size()); }

    QRect characterRect(int offset) const override
    {
        const QRect rect = view()->character_rect(in_view().position_of(offset));
        return QRect(view()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = view()->viewport()->mapFromGlobal(point);
        if (!view()->viewport()->rect().contains(local))
            return -1;
        return in_view().offset_of(view()->position_at(local));
    }
    void scrollToSubstring(int start, int) override
    {
        view()->ensure_visible(in_view().position_of(start));
    }

    // Qt's own format for text widgets, so readers that know Qt's rich text
    // views read this one the same way.
    QString attributes(int offset, int* start, int* end) const override
    {
        const Window w = in_view();
        const int count = static_cast<int>(w.text.size());
        // -2 stands for the caret, and both -1 and the end of the text answer for the last
        // character. In an empty text that leaves -1, which the range check below turns away.
        if (offset == -2)
            offset = w.offset_of(view()->caret_);
        if (offset == -1 || offset == count)
            offset = count - 1;
        if (offset < 0 || offset > count) {
            *start = *end = -1;
            return {};
        }
        const LogView::Position at = w.position_of(offset);
        const int line_start = w.offset_of({at.line, 0});
        const std::vector<TLogRun> runs = view()->line_runs(at.line);
        // Past the last run: the line end (or an empty line), in the look of
        // the run before it.
        TLogRun look{u"", std::nullopt, false};
        *start = offset;
        *end = offset + 1;
        // Walks the runs in window offsets. With runs of 2 and 3 characters on a line starting at
        // 10, offset 13 passes the first (10 to 12) and gets 12 to 15 from the second.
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
        // The backslash comes first, or it would double the backslashes put in for the others.
        for (const char special : {'\\', ':', ',', '=', ';', '"'})
            family.replace(QLatin1Char(special), QLatin1String("\\") + QLatin1Char(special));
        const QColor color = color_of(look, view()->palette());
        return QStringLiteral("font-family:\"%1\";font-size:%2pt;font-weight:%3;font-style:normal;"
                              "text-position:baseline;color:rgb(%4,%5,%6);")
            .arg(family)
            .arg(view()->font().pointSize())
            .arg(look.bold ? QStringLiteral("bold") : QStringLiteral("normal"))
            .arg(color.red())
            .arg(color.green())
            .arg(color.blue());
    }

private:
    // The lines in view as one text, with where each line starts in it.
    struct Window {
        qsizetype first = 0;
        QString text;
        std::vector<int> starts;

        // With "ab" and "cde" in view the text is "ab\ncde" and starts is {0, 3}, so column 1 of
        // the second line is offset 4. A column past the text stops at the line's own "\n": column
        // 9 of the first line gives 2. Lines above the view give 0, lines below it the end of the
        // text.
        int offset_of(LogView::Position position) const
        {
            if (starts.empty() || position.line < first)
                return 0;
            const auto index = static_cast<std::size_t>(position.line - first);
            if (index >= starts.size())
                return static_cast<int>(text.size());
            const int line_end =
                index + 1 < starts.size() ? starts[index + 1] - 1 : static_cast<int>(text.size());
            return std::min(starts[index] + static_cast<int>(position.column), line_end);
        }
        // The inverse of offset_of(): the last start not above the offset names the line. starts
        // begins with 0 and the offset is at least 0, so index is never negative; offset 4 in the
        // example above gives line first + 1, column 1.
        LogView::Position position_of(int offset) const
        {
            if (starts.empty())
                return {first, 0};
            offset = std::clamp(offset, 0, static_cast<int>(text.size()));
            const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
            const auto index = static_cast<qsizetype>(after - starts.begin()) - 1;
            return {first + index, offset - starts[static_cast<std::size_t>(index)]};
        }
    };

    LogView* view() const { return static_cast<LogView*>(widget()); }

    // Built anew on each call, so a method needing several offsets takes one Window and keeps it.
    Window in_view() const
    {
        Window w;
        w.first = view()->first_visible_line();
        const qsizetype rows = view()->visible_lines();
        for (qsizetype i = 0; i < rows; ++i) {
            if (i > 0)
                w.text.append(QLatin1Char('\n'));
            w.starts.push_back(static_cast<int>(w.text.size()));
            view()->append_line_text(w.first + i, 0, std::numeric_limits<qsizetype>::max(), w.text);
        }
        return w;
    }
};

LogView::LogView(QWidget* parent) : QAbstractScrollArea(parent)
{
    // A static initialiser, so the factory is installed once however many views are made.
    static const bool accessible = (QAccessible::installFactory(&LogViewAccessible::create), true);
    Q_UNUSED(accessible);

    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // Has to come before update_scroll_bars(), which divides by line_height_.
    update_metrics();
    // The view follows the end while the bar stands at its maximum; scrolling up stops that and
    // scrolling back down resumes it.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { following_ = value >= verticalScrollBar()->maximum(); });
    update_scroll_bars();
}

LogView::~LogView() = default;

// --- What the view holds -------------------------------------------------

void LogView::append_run(const TLogRun& run)
{
    // The open line comes after the finished ones, so this is the first line the new text can
    // change.
    const auto was_open = static_cast<qsizetype>(lines_.size());
    split_lines(
        run.text,
        [&](std::u16string_view piece) {
            open_.push_back({std::u16string(piece), run.color, run.bold});
        },
        [this] { finish_open_line(); });
    if (!open_.empty())
        note_width(measure(open_));
    appended_from(was_open);
}

void LogView::append_press(const TPressLine& line, const std::u16string& item)
{
    // Kept compactly only when it makes a whole line of its own; a press
    // after unfinished free text, or a name that breaks lines itself, goes in
    // as runs.
    if (!open_.empty() || item.find_first_of(u"\r\n") != std::u16string::npos) {
        TLogSink::append_press(line, item);
        return;
    }
    // Names are kept as changes: an entry holds from its line until the next one, so a long run of
    // presses under one name costs a single entry. A name seen before is found again and keeps its
    // index.
    if (name_changes_.empty() || names_[name_changes_.back().name] != item) {
        auto found = std::find(names_.begin(), names_.end(), item);
        if (found == names_.end())
            found = names_.insert(names_.end(), item);
        name_changes_.push_back({static_cast<qsizetype>(lines_.size()),
                                 static_cast<std::uint32_t>(found - names_.begin())});
    }
    const auto was_open = static_cast<qsizetype>(lines_.size());
    // Pushed before it is measured, as width_of() reads the stored line back.
    push_line(static_cast<std::uint32_t>(line.kind) << 16 | line.level);
    note_width(width_of(was_open));
    appended_from(was_open);
}

void LogView::appended_from(qsizetype line)
{
    forget_layouts_from(line);
    // The range has to grow before the value can move to the new maximum, and the repaint comes
    // after both because it works out rows from the value.
    update_scroll_bars();
    if (following_)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    // Following, the view has just moved up by the new lines; only the rows
    // from the first changed line down need painting.
    repaint_lines_from(line);
    window_changed();
}

void LogView::clear_log()
{
    // Swapped out rather than cleared, so the memory goes back at once.
    std::vector<Entry>().swap(lines_);
    std::vector<Wide>().swap(wide_);
    std::vector<std::vector<TLogRun>>().swap(free_lines_);
    open_.clear();
    names_.clear();
    name_changes_.clear();
    widths_.clear();
    layouts_.clear();
    widest_ = 0;
    // Both ends go to the start, as the lines they pointed at are gone; following starts afresh
    // even where the user had scrolled up.
    anchor_ = caret_ = {};
    following_ = true;
    update_scroll_bars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    window_changed();
}

// A kind from 0 to 6 with a level from 0 to 8190 fits the entry itself. Everything else goes to
// wide_ with its line number and leaves a marker in lines_; that includes each free-form line,
// since free_bit makes its kind far too large. Lines are only added at the end, so wide_ stays
// sorted by line.
void LogView::push_line(std::uint32_t bits)
{
    const std::uint32_t kind = bits >> 16;
    const std::uint32_t level = bits & 0xFFFF;
    if (kind < wide_kind && level < (1u << level_bits) - 1) {
        lines_.push_back(static_cast<Entry>(kind << level_bits | level));
        return;
    }
    wide_.push_back({static_cast<qsizetype>(lines_.size()), bits});
    lines_.push_back(static_cast<Entry>(wide_kind << level_bits));
}

// The search in wide_ relies on its order and on each marker having its record there, so the
// result is not checked against the end.
std::uint32_t LogView::bits_of(qsizetype line) const
{
    const Entry entry = lines_[static_cast<std::size_t>(line)];
    const std::uint32_t kind = entry >> level_bits;
    if (kind != wide_kind)
        return kind << 16 | (entry & ((1u << level_bits) - 1));
    const auto wide = std::lower_bound(wide_.begin(), wide_.end(), line,
                                       [](const Wide& w, qsizetype l) { return w.line < l; });
    return wide->bits;
}

void LogView::finish_open_line()
{
    note_width(measure(open_));
    push_line(free_bit | static_cast<std::uint32_t>(free_lines_.size()));
    free_lines_.push_back(std::move(open_));
    open_.clear();
}

// The open line always counts, so even an empty log has one line and clamp() has somewhere to put
// a caret.
qsizetype LogView::line_count() const { return static_cast<qsizetype>(lines_.size()) + 1; }

std::uint32_t LogView::name_index(qsizetype line) const
{
    const auto after =
        std::upper_bound(name_changes_.begin(), name_changes_.end(), line,
                         [](qsizetype l, const NameFrom& change) { return l < change.line; });
    return std::prev(after)->name;
}

// Returns open_, a stored free line or the shared scratch runs_, so the reference is good only
// until the next call or append; copy it, as line_runs() does, to keep it.
const std::vector<TLogRun>& LogView::runs_of(qsizetype line) const
{
    if (line >= static_cast<qsizetype>(lines_.size()))
        return open_;
    const std::uint32_t bits = bits_of(line);
    if (bits & free_bit)
        return free_lines_[bits & ~free_bit];
    const TPressLine press{static_cast<TPressLine::Kind>(bits >> 16 & 0xFF),
                           static_cast<std::uint16_t>(bits & 0xFFFF)};
    press_line_runs(press, names_[name_index(line)], runs_);
    // A stored line carries no line end: it would count as two columns and show up in copied text
    // beside the "\n" put between lines.
    std::u16string& last = runs_.back().text;
    if (last.ends_with(u"\r\n"))
        last.resize(last.size() - 2);
    return runs_;
}

std::vector<TLogRun> LogView::line_runs(qsizetype line) const
{
    if (line < 0 || line >= line_count())
        return {};
    return runs_of(line);
}

// from and to are columns of the whole line and are shifted into each run. Over the runs "abc" and
// "defg", columns 2 to 5 take "c" from the first and "de" from the second. A bound past the end is
// cut to the run, so the largest qsizetype means the rest of the line.
void LogView::append_line_text(qsizetype line, qsizetype from, qsizetype to, QString& out) const
{
    qsizetype at = 0;
    for (const TLogRun& run : runs_of(line)) {
        const QStringView text = view_of(run.text);
        const qsizetype begin = std::max(from - at, qsizetype{0});
        const qsizetype end = std::min(to - at, text.size());
        if (begin < end)
            out.append(text.mid(begin, end - begin));
        at += text.size();
    }
}

QString LogView::line_text(qsizetype line) const
{
    QString text;
    if (line >= 0 && line < line_count())
        append_line_text(line, 0, std::numeric_limits<qsizetype>::max(), text);
    return text;
}

QString LogView::plain_text() const
{
    const qsizetype last = line_count() - 1;
    return selection_text({0, 0}, {last, std::numeric_limits<qsizetype>::max()});
}

// Expects `from` not to lie after `to`, which is how selection_start() and selection_end() give
// them.
QString LogView::selection_text(Position from, Position to) const
{
    // One pass into one buffer: a million lines copy in a fraction of a
    // second. The guess of 64 characters a line saves most regrowing.
    QString text;
    text.reserve((to.line - from.line + 1) * 64);
    // Asked for before the first character is written, since pages already touched have been paid
    // for.
    ask_for_huge_pages(text.data(), text.capacity() * qsizetype{sizeof(QChar)});
    for (qsizetype line = from.line; line <= to.line; ++line) {
        append_line_text(line, line == from.line ? from.column : 0,
                         line == to.line ? to.column : std::numeric_limits<qsizetype>::max(), text);
        if (line < to.line)
            text.append(QLatin1Char('\n'));
    }
    return text;
}

// Goes by capacity rather than size, so spare room counts too; the open line and the width and
// layout caches are left out.
std::size_t LogView::stored_bytes() const
{
    std::size_t bytes = lines_.capacity() * sizeof(Entry) + wide_.capacity() * sizeof(Wide) +
                        name_changes_.capacity() * sizeof(NameFrom) +
                        free_lines_.capacity() * sizeof(free_lines_[0]);
    for (const auto& runs : free_lines_)
        for (const TLogRun& run : runs)
            bytes += sizeof(TLogRun) + run.text.capacity() * sizeof(char16_t);
    for (const std::u16string& name : names_)
        bytes += sizeof(name) + name.capacity() * sizeof(char16_t);
    return bytes;
}

// --- Selection -------------------------------------------------------------

bool LogView::has_selection() const { return anchor_ != caret_; }

LogView::Position LogView::selection_start() const { return std::min(anchor_, caret_); }

LogView::Position LogView::selection_end() const { return std::max(anchor_, caret_); }

QString LogView::selected_text() const
{
    return has_selection() ? selection_text(selection_start(), selection_end()) : QString();
}

void LogView::select(Position anchor, Position position)
{
    anchor_ = clamp(anchor);
    caret_ = clamp(position);
    selection_changed();
}

void LogView::select_all()
{
    const qsizetype last = line_count() - 1;
    select({0, 0}, {last, length_of(runs_of(last))});
}

void LogView::copy() const
{
    if (has_selection())
        QGuiApplication::clipboard()->setText(selected_text());
}

// The menu is a child of `parent`; a caller that wants it gone sooner has to see to that, as
// contextMenuEvent() does.
QMenu* LogView::create_context_menu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // The key goes after a tab into the menu's shortcut column as text only; keyPressEvent() is
    // what acts on it.
    const auto shortcut = [](QKeySequence::StandardKey key) {
        const QString text = QKeySequence(key).toString(QKeySequence::NativeText);
        return text.isEmpty() ? QString() : QLatin1Char('\t') + text;
    };
    QAction* copy = menu->addAction(tr("&Copy") + shortcut(QKeySequence::Copy));
    copy->setObjectName(QStringLiteral("edit-copy"));
    copy->setEnabled(has_selection());
    connect(copy, &QAction::triggered, this, [this] { this->copy(); });
    QAction* all = menu->addAction(tr("Select All") + shortcut(QKeySequence::SelectAll));
    all->setObjectName(QStringLiteral("select-all"));
    all->setEnabled(line_count() > 1 || !open_.empty());
    connect(all, &QAction::triggered, this, &LogView::select_all);
    if (const QList<QAction*> own = actions(); !own.isEmpty()) {
        menu->addSeparator();
        menu->addActions(own);
    }
    return menu;
}

// Brings a position into the log: one before it becomes the start, one past it the end of the last
// line, and a column beyond its line the line's end. Callers lean on this by passing the largest
// qsizetype for the end of a line.
LogView::Position LogView::clamp(Position position) const
{
    if (position.line < 0)
        return {0, 0};
    if (position.line >= line_count()) {
        const qsizetype last = line_count() - 1;
        return {last, length_of(runs_of(last))};
    }
    position.column = std::clamp(position.column, qsizetype{0}, length_of(runs_of(position.line)));
    return position;
}

// A position already on the start of a word is returned as it is. toPreviousBoundary() gives -1
// when there is none, hence the floor of 0; like word_end(), this stays within the line.
LogView::Position LogView::word_start(Position position) const
{
    const QString text = line_text(position.line);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(position.column);
    if (finder.isAtBoundary() && (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem))
        return position;
    return {position.line, std::max(finder.toPreviousBoundary(), qsizetype{0})};
}

LogView::Position LogView::word_end(Position position) const
{
    const QString text = line_text(position.line);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(position.column);
    const qsizetype end = finder.toNextBoundary();
    return {position.line, end < 0 ? text.size() : end};
}

void LogView::move_caret(Position position, bool extend)
{
    caret_ = clamp(position);
    if (!extend)
        anchor_ = caret_;
    ensure_visible(caret_);
    selection_changed();
}

void LogView::selection_changed()
{
    viewport()->update();
    // Working out the offsets builds the text in view, so it is skipped while no assistive tool
    // listens.
    if (!QAccessible::isActive())
        return;
    int start = 0, end = 0;
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(this))
        if (QAccessibleTextInterface* text = iface->textInterface()) {
            text->selection(0, &start, &end);
            QAccessibleTextSelectionEvent selection(this, start, end);
            QAccessible::updateAccessibility(&selection);
            QAccessibleTextCursorEvent cursor(this, text->cursorPosition());
            QAccessible::updateAccessibility(&cursor);
        }
}

// The new text is reported as replacing the whole old one from offset 0. accessible_text_ holds
// what was last told, so lines appended below the view cause no event.
void LogView::window_changed()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(this);
    if (!iface)
        return;
    const QString now = iface->text(QAccessible::Value);
    if (now == accessible_text_)
        return;
    QAccessibleTextUpdateEvent event(this, 0, accessible_text_, now);
    accessible_text_ = now;
    QAccessible::updateAccessibility(&event);
}

// --- Layout and painting ---------------------------------------------------

void LogView::update_metrics()
{
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(font());
    // The taller of the two weights sets the row height for every line, and the floor of 1 keeps
    // divisions by it defined.
    line_height_ = std::max({metrics.lineSpacing(), QFontMetrics(bold).lineSpacing(), 1});
    ascent_ = metrics.ascent();
    space_width_ = std::max(metrics.horizontalAdvance(QLatin1Char(' ')), 1);
}

int LogView::measure(const std::vector<TLogRun>& runs) const
{
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics regular_metrics(font());
    const QFontMetrics bold_metrics(bold);
    int width = 0;
    for (const TLogRun& run : runs)
        width += (run.bold ? bold_metrics : regular_metrics)
                     .horizontalAdvance(view_of(run.text).toString());
    return width;
}

int LogView::width_of(qsizetype line) const
{
    // Press lines of one kind, level and name are equally wide: measured once.
    const std::uint32_t bits =
        line < static_cast<qsizetype>(lines_.size()) ? bits_of(line) : free_bit;
    if (bits & free_bit)
        return measure(runs_of(line));
    // The name's index sits above the 24 bits of kind and level, so equal keys stand for the same
    // press under the same name.
    const std::uint64_t key = std::uint64_t{name_index(line)} << 24 | bits;
    auto width = widths_.find(key);
    if (width == widths_.end())
        width = widths_.emplace(key, measure(runs_of(line))).first;
    return width->second;
}

void LogView::note_width(int width)
{
    if (width > widest_)
        widest_ = width;
}

// Rounded up to take in a row cut off at the bottom: a viewport 200 high with rows of 16 has 13
// rows, of which update_scroll_bars() counts 198 / 16 = 12 as full.
int LogView::rows_in_view() const
{
    return std::max((viewport()->height() - margin + line_height_ - 1) / line_height_, 1);
}

void LogView::update_scroll_bars()
{
    const int full_rows = std::max((viewport()->height() - margin) / line_height_, 1);
    QScrollBar* vertical = verticalScrollBar();
    vertical->setSingleStep(1);
    vertical->setPageStep(full_rows);
    const qsizetype beyond = line_count() - full_rows;
    vertical->setMaximum(static_cast<int>(
        std::clamp(beyond, qsizetype{0}, qsizetype{std::numeric_limits<int>::max()})));

    QScrollBar* horizontal = horizontalScrollBar();
    const int width = viewport()->width();
    // Room after the widest line for the mark of a selected line end.
    const int content = widest_ + 2 * margin + space_width_;
    horizontal->setSingleStep(space_width_ * 4);
    horizontal->setPageStep(width);
    horizontal->setMaximum(std::max(content - width, 0));
}

qsizetype LogView::first_visible_line() const { return verticalScrollBar()->value(); }

qsizetype LogView::visible_lines() const
{
    return std::min<qsizetype>(rows_in_view(), line_count() - first_visible_line());
}

int LogView::line_top(qsizetype line) const
{
    return margin + static_cast<int>(line - first_visible_line()) * line_height_;
}

// Layouts are kept by line number, so a change to a line, the font or the palette has to drop
// them. The reference lasts only as long as the cache entry.
const QTextLayout& LogView::layout_of(qsizetype line) const
{
    std::unique_ptr<QTextLayout>& cached = layouts_[line];
    if (cached)
        return *cached;
    cached = std::make_unique<QTextLayout>();
    QTextLayout& layout = *cached;
    const std::vector<TLogRun>& runs = runs_of(line);
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const TLogRun& run : runs) {
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(text.size());
        range.length = static_cast<int>(run.text.size());
        range.format.setForeground(color_of(run, palette()));
        range.format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
        formats.append(range);
        text.append(view_of(run.text));
    }
    layout.setText(text);
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine row = layout.createLine();
    if (row.isValid()) {
        // A width far beyond the viewport, which together with NoWrap gives one row a line; that
        // is why callers ask for lineAt(0) alone.
        row.setLineWidth(std::numeric_limits<int>::max() / 256);
        // One baseline for every line, whether its runs are bold or not.
        row.setPosition(QPointF(0, ascent_ - row.ascent()));
    }
    layout.endLayout();
    return layout;
}

void LogView::forget_layouts_from(qsizetype line) const
{
    layouts_.erase(layouts_.lower_bound(line), layouts_.end());
}

void LogView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, palette().brush(QPalette::Base));

    const qsizetype first = first_visible_line();
    const qsizetype end = first + visible_lines();
    const QPointF shift(margin - horizontalScrollBar()->value(), 0);
    const bool selected = has_selection();
    const Position from = selection_start(), to = selection_end();
    QTextCharFormat highlight;
    highlight.setBackground(palette().brush(QPalette::Highlight));
    highlight.setForeground(palette().brush(QPalette::HighlightedText));

    for (qsizetype line = first; line < end; ++line) {
        const int top = line_top(line);
        if (top + line_height_ <= area.top() || top > area.bottom())
            continue;
        const QTextLayout& layout = layout_of(line);
        QList<QTextLayout::FormatRange> selections;
        if (selected && from.line <= line && line <= to.line) {
            const int length = static_cast<int>(layout.text().size());
            const int begin = line == from.line ? static_cast<int>(from.column) : 0;
            const int stop = line == to.line ? static_cast<int>(to.column) : length;
            if (begin < stop)
                selections.append({begin, stop - begin, highlight});
            if (line < to.line) {
                // The line end is selected too: a space's width past the text.
                const qreal x = layout.lineAt(0).naturalTextWidth();
                painter.fillRect(QRectF(shift.x() + x, top, space_width_, line_height_),
                                 highlight.background());
            }
        }
        layout.draw(&painter, shift + QPointF(0, top), selections);
    }
    // Keep the layouts of a page either side, for the next scroll or press.
    const qsizetype rows = rows_in_view();
    layouts_.erase(layouts_.begin(), layouts_.lower_bound(first - rows));
    forget_layouts_from(end + rows);
}

// Reaches to the bottom of the viewport, as lines below the changed one have moved or are new. A
// line scrolled off above counts from the top edge, and one below the view paints nothing.
void LogView::repaint_lines_from(qsizetype line)
{
    const int top = std::max(line_top(line), 0);
    if (top < viewport()->height())
        viewport()->update(QRect(0, top, viewport()->width(), viewport()->height() - top));
}

LogView::Position LogView::position_at(QPoint point) const
{
    // Above the margin, rows are negative and grow with the distance: with rows of 16, y = 1 gives
    // -1 and y = -20 gives -1 - 22 / 16 = -2, so dragging further out scrolls faster. Plain
    // division would round towards zero and call the first of these row 0.
    const int row = point.y() < margin ? -1 - (margin - point.y()) / line_height_
                                       : (point.y() - margin) / line_height_;
    const qsizetype line = first_visible_line() + row;
    if (line < 0)
        return {0, 0};
    if (line >= line_count())
        return clamp({line_count() - 1, std::numeric_limits<qsizetype>::max()});
    const qreal x = point.x() - margin + horizontalScrollBar()->value();
    return {line, layout_of(line).lineAt(0).xToCursor(x)};
}

QRect LogView::character_rect(Position position) const
{
    position = clamp(position);
    const QTextLayout& layout = layout_of(position.line);
    const QTextLine row = layout.lineAt(0);
    const int column = static_cast<int>(position.column);
    const qreal left = row.cursorToX(column);
    // At the line's end there is no next character, so right equals left and the floor of 1 below
    // still gives a rectangle.
    const qreal right = column < layout.text().size() ? row.cursorToX(column + 1) : left;
    return QRect(
        QPoint(margin - horizontalScrollBar()->value() + qRound(left), line_top(position.line)),
        QSize(std::max(qRound(right - left), 1), line_height_));
}

void LogView::ensure_visible(Position position)
{
    QScrollBar* vertical = verticalScrollBar();
    const int full_rows = vertical->pageStep();
    if (position.line < vertical->value())
        vertical->setValue(static_cast<int>(position.line));
    else if (position.line >= vertical->value() + full_rows)
        vertical->setValue(static_cast<int>(position.line - full_rows + 1));

    // The rectangle already has the scroll value taken off, so its overshoot is added to the
    // value: a left of -40 at value 100 goes to 58, which leaves the margin free.
    const QRect rect = character_rect(position);
    QScrollBar* horizontal = horizontalScrollBar();
    if (rect.left() < 0)
        horizontal->setValue(horizontal->value() + rect.left() - margin);
    else if (rect.right() >= viewport()->width())
        horizontal->setValue(horizontal->value() + rect.right() - viewport()->width() + margin);
}

void LogView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Taken first because a new range can move the value and so change following_. With 100 lines,
    // shrinking from 12 to 10 full rows raises the maximum from 88 to 90 and leaves the value
    // behind, hence the move to the new end.
    const bool follow = following_;
    update_scroll_bars();
    if (follow)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    window_changed();
}

void LogView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        layouts_.clear(); // their default text colour
    if (event->type() != QEvent::FontChange)
        return;
    layouts_.clear();
    update_metrics();
    // Widths change with the font: measure every distinct line again.
    widths_.clear();
    widest_ = 0;
    for (qsizetype line = 0; line < line_count(); ++line)
        note_width(width_of(line));
    update_scroll_bars();
    viewport()->update();
}

void LogView::scrollContentsBy(int dx, int dy)
{
    // Move what is painted already and paint only what comes into view;
    // the top margin stays out of the moved area.
    const QRect text_area(0, margin, viewport()->width(), viewport()->height() - margin);
    // Scaled, moved rows do not always meet a fresh paint at the seams, so
    // there the view paints in full.
    const bool unscaled = viewport()->devicePixelRatio() == 1.0;
    if (unscaled && dx == 0 && std::abs(dy) < rows_in_view())
        viewport()->scroll(0, dy * line_height_, text_area);
    else if (dy == 0)
        viewport()->scroll(dx, 0);
    else
        viewport()->update();
    window_changed();
}

// --- Keys and the mouse ------------------------------------------------------

void LogView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        select_all();
        return;
    }
    // Without Shift the keys below only scroll and leave caret and selection alone; with it they
    // move the caret and keep the anchor.
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    QScrollBar* vertical = verticalScrollBar();
    QScrollBar* horizontal = horizontalScrollBar();
    if (shift && !has_selection()) {
        // A selection by keys starts where the user last clicked, or at the
        // top of the view when that place has scrolled away.
        const qsizetype first = first_visible_line();
        if (caret_.line < first || caret_.line >= first + visible_lines())
            anchor_ = caret_ = {first, 0};
    }
    const qsizetype page = vertical->pageStep();
    const qsizetype last = line_count() - 1;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const bool up = event->key() == Qt::Key_Up || event->key() == Qt::Key_PageUp;
        const bool by_page = event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
        if (!shift) {
            vertical->triggerAction(by_page ? (up ? QAbstractSlider::SliderPageStepSub
                                                  : QAbstractSlider::SliderPageStepAdd)
                                            : (up ? QAbstractSlider::SliderSingleStepSub
                                                  : QAbstractSlider::SliderSingleStepAdd));
            break;
        }
        const qsizetype line = caret_.line + (up ? -1 : 1) * (by_page ? page : 1);
        if (line < 0)
            move_caret({0, 0}, true);
        else if (line > last)
            move_caret({last, std::numeric_limits<qsizetype>::max()}, true);
        else
            move_caret({line, caret_.column}, true);
        break;
    }
    case Qt::Key_Home:
        if (shift)
            move_caret(control ? Position{0, 0} : Position{caret_.line, 0}, true);
        else
            vertical->triggerAction(QAbstractSlider::SliderToMinimum);
        break;
    case Qt::Key_End:
        if (shift)
            move_caret({control ? last : caret_.line, std::numeric_limits<qsizetype>::max()}, true);
        else
            vertical->triggerAction(QAbstractSlider::SliderToMaximum);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const bool left = event->key() == Qt::Key_Left;
        if (!shift) {
            horizontal->triggerAction(left ? QAbstractSlider::SliderSingleStepSub
                                           : QAbstractSlider::SliderSingleStepAdd);
            break;
        }
        Position to = caret_;
        const qsizetype length = length_of(runs_of(caret_.line));
        // Control moves by words and stays in the line; stepping one column back first lets a
        // caret at the start of a word reach what lies before it. Without Control, the ends of a
        // line lead on to the next or previous one, and move_caret() clamps a step that would
        // leave the log.
        if (control)
            to = left ? word_start({to.line, std::max(to.column - 1, qsizetype{0})}) : word_end(to);
        else if (left && to.column == 0 && to.line > 0)
            to = {to.line - 1, std::numeric_limits<qsizetype>::max()};
        else if (!left && to.column >= length && to.line < last)
            to = {to.line + 1, 0};
        else
            to.column += left ? -1 : 1;
        move_caret(to, true);
        break;
    }
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

void LogView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    // Qt reports no triple click, so a press soon after a double click and close to it counts as
    // one. Invalidating the timer below makes the press after that an ordinary one.
    const bool third_click =
        last_double_click_.isValid() &&
        last_double_click_.elapsed() < QApplication::doubleClickInterval() &&
        (point - double_click_point_).manhattanLength() < QApplication::startDragDistance();
    last_double_click_.invalidate();
    const Position at = position_at(point);
    if (third_click) {
        // The whole line, its line end included.
        const qsizetype last = line_count() - 1;
        select({at.line, 0}, at.line < last
                                 ? Position{at.line + 1, 0}
                                 : Position{at.line, std::numeric_limits<qsizetype>::max()});
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier)
        caret_ = at;
    else
        anchor_ = caret_ = at;
    dragging_ = true;
    drag_point_ = point;
    selection_changed();
}

void LogView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    drag_point_ = event->position().toPoint();
    auto_scroll(drag_point_);
    // Past the top or bottom edge the view keeps scrolling while the button is held.
    const bool outside = !viewport()->rect().contains(drag_point_);
    // An id of 0 means that no timer runs, so moving about outside the view starts just one.
    if (outside && auto_scroll_timer_ == 0)
        auto_scroll_timer_ = startTimer(auto_scroll_ms);
    else if (!outside && auto_scroll_timer_ != 0) {
        killTimer(auto_scroll_timer_);
        auto_scroll_timer_ = 0;
    }
}

void LogView::auto_scroll(QPoint point)
{
    caret_ = clamp(position_at(point));
    ensure_visible(caret_);
    selection_changed();
}

void LogView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != auto_scroll_timer_)
        return QAbstractScrollArea::timerEvent(event);
    // No move events come while the pointer stands still, so the last point is used again; as the
    // view has moved under it, the same point now means a further line.
    if (dragging_)
        auto_scroll(drag_point_);
}

void LogView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragging_)
        return;
    dragging_ = false;
    if (auto_scroll_timer_ != 0) {
        killTimer(auto_scroll_timer_);
        auto_scroll_timer_ = 0;
    }
    // As other programs on X11 do, a mouse selection is there for a middle click.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (has_selection() && clipboard->supportsSelection())
        clipboard->setText(selected_text(), QClipboard::Selection);
}

void LogView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    Position at = position_at(point);
    // The word under the pointer: the character it is on, not the gap nearest to it.
    const QTextLayout& layout = layout_of(at.line);
    const qreal x = point.x() - margin + horizontalScrollBar()->value();
    // The last character is the limit, so a double click past the text takes what stands last on
    // the line; on an empty line the column is 0.
    at.column = std::min<qsizetype>(layout.lineAt(0).xToCursor(x, QTextLine::CursorOnCharacter),
                                    std::max<qsizetype>(layout.text().size() - 1, 0));
    select(word_start(at), word_end(at));
    // With no drag under way, moves before the release leave the word as selected.
    dragging_ = false;
    last_double_click_.start();
    double_click_point_ = point;
}

void LogView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = create_context_menu(this);
    // popup() returns while the menu is still open, so the menu deletes itself on closing;
    // otherwise each one would stay behind as a child of the view.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace korvex::ui
