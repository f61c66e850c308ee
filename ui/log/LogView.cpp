/*
 * Shows a log that grows at its end and lets the user scroll, select and copy it. An append goes
 * to the history, then to the layout cache for widths, then to the scroll bars and a repaint from
 * the first changed line; while updates are held, just that line is remembered. The top line is
 * kept in lines, and the vertical bar mirrors it through a map. Keys and mouse events become text
 * positions, which the selection clamps before the view scrolls to them. Painting draws a line's
 * text first and its marks over it.
 */
#include "ui/log/LogView.h"

#include "ui/Accessible.h"
#include "ui/LongWork.h"
#include "ui/log/LogCopy.h"
#include "ui/log/LogText.h"
#include "ui/log/LogViewAccessible.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace korvex::ui {
namespace {

constexpr int margin = 2; // around the text, as a document margin
constexpr int auto_scroll_ms = 50;
// A column past the end of whatever line it is used with; the selection clamps it to that line's
// length.
constexpr std::int64_t to_line_end = std::numeric_limits<std::int64_t>::max();

} // namespace

LogView::LogView(QWidget* parent)
    : QAbstractScrollArea(parent), layouts_(history_), selection_(history_), primary_(history_),
      copying_(new LongWork(this)), copy_limit_(LogCopy::most_chars)
{
    serve_accessible<LogView>(
        [](LogView* log) -> QAccessibleInterface* { return new LogViewAccessible(log); });
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    layouts_.set_font(font());
    layouts_.set_palette(palette());
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // The view sets the bar itself as well. Without this test such a change would come back as
        // a scroll, and where one bar step covers several lines the top would jump to the step's
        // line.
        if (!moving_bar_)
            scroll_to(bar_map_.top_of(value));
    });
    update_scroll_bars();
}

LogView::~LogView() = default;

// --- What the view holds -------------------------------------------------

void LogView::append_run(const TLogRun& run)
{
    // Taken before the append, since the open last line may be extended and new ones added after
    // it. Everything from this line on counts as changed.
    const std::int64_t was_open = line_count() - 1;
    history_.append_run(run);
    appended_from(was_open);
}

void LogView::append_press(const TPressLine& line, const std::u16string& item)
{
    const std::int64_t was_open = line_count() - 1;
    history_.append_press(line, item);
    appended_from(was_open);
}

void LogView::release_updates()
{
    // Has to be off before the call below, which would otherwise just note the line again. The
    // held line is taken out in the same step, so a later release without new lines does nothing.
    holding_ = false;
    if (const std::optional<std::int64_t> from = std::exchange(held_from_, std::nullopt))
        appended_from(*from);
}

void LogView::appended_from(std::int64_t line)
{
    if (holding_) {
        // Appends start at the last line of their time, so the first one held is also the lowest:
        // starts of 40, 41 and 43 are covered by 40.
        if (!held_from_)
            held_from_ = line;
        return;
    }
    // The order matters: the bars need the new widest width, and the scroll to the bottom needs
    // the bar's new range.
    layouts_.lines_changed_from(line);
    update_scroll_bars();
    if (following_)
        scroll_to(last_top());
    // Following, the view has just moved up by the new lines; only the rows
    // from the first changed line down need painting.
    repaint_lines_from(line);
    tell_readers_text_changed(*this, accessible_text_);
    Q_EMIT linesAppended();
}

void LogView::clear_log()
{
    // A drag or a double click in progress ends with the text it was on.
    stop_dragging();
    // Otherwise a press soon after the clear could count as a third click and select a line of the
    // new text.
    double_click_time_.reset();
    history_.clear_log();
    // The noted line may lie past the end of the emptied history. Zero makes the release measure
    // whatever has been written since the clear.
    if (held_from_)
        held_from_ = 0;
    layouts_.clear();
    selection_.reset();
    // The offer was made by positions in the history, and those no longer stand for the text that
    // was selected.
    primary_.withdraw();
    top_ = 0;
    following_ = true;
    update_scroll_bars();
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    tell_readers_text_changed(*this, accessible_text_);
    Q_EMIT cleared();
}

QString LogView::line_text(std::int64_t line) const { return ui::line_text(history_, line); }

QString LogView::plain_text() const
{
    return text_between(history_, {0, 0}, selection_.line_end(line_count() - 1));
}

// --- Selection -------------------------------------------------------------

void LogView::select(Position anchor, Position position)
{
    selection_.select(anchor, position);
    selection_changed();
}

void LogView::select_all()
{
    selection_.select_all();
    selection_changed();
    offer_selection();
}

void LogView::copy()
{
    if (!has_selection())
        return;
    if (selection_.end().line - selection_.start().line < LogCopy::lines_at_once) {
        QGuiApplication::clipboard()->setText(selected_text());
        return;
    }
    // The clipboard is set once the whole text has been read, so its old content stays until then.
    // A stretch past the limit sets nothing and is reported by the signal.
    LogCopy::start(
        *copying_, history_, selection_.start(), selection_.end(), copy_limit_,
        [](const QString& text) { QGuiApplication::clipboard()->setText(text); },
        [this] { Q_EMIT copyRefused(); });
}

// As other programs on X11 do, what the user selects is there for a middle
// click, however it was selected.
void LogView::offer_selection()
{
    // An empty selection offers nothing and leaves an earlier offer standing, so a plain click
    // does not take it away.
    if (has_selection())
        primary_.offer(selection_.start(), selection_.end());
}

QMenu* LogView::create_context_menu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const auto shortcut = [](QKeySequence::StandardKey key) {
        // The tab puts the key in the menu's shortcut column. It is part of the text, not a
        // shortcut of the action, as keyPressEvent handles the keys. A platform without such a key
        // gets no tab either.
        const QString text = QKeySequence(key).toString(QKeySequence::NativeText);
        return text.isEmpty() ? QString() : QLatin1Char('\t') + text;
    };
    QAction* copy = menu->addAction(tr("&Copy") + shortcut(QKeySequence::Copy));
    copy->setObjectName(QStringLiteral("edit-copy"));
    copy->setEnabled(has_selection());
    connect(copy, &QAction::triggered, this, [this] { this->copy(); });
    QAction* all = menu->addAction(tr("Select All") + shortcut(QKeySequence::SelectAll));
    all->setObjectName(QStringLiteral("select-all"));
    all->setEnabled(line_count() > 1 || history_.line_length(0) > 0);
    connect(all, &QAction::triggered, this, &LogView::select_all);
    if (const QList<QAction*> own = actions(); !own.isEmpty()) {
        menu->addSeparator();
        menu->addActions(own);
    }
    return menu;
}

void LogView::move_caret(Position position, bool extend)
{
    selection_.move_caret(position, extend);
    // Uses the clamped caret rather than the argument, whose column may be to_line_end.
    ensure_visible(selection_.caret());
    selection_changed();
    if (extend)
        offer_selection();
}

void LogView::selection_changed()
{
    viewport()->update();
    tell_readers_selection_changed(*this);
}

void LogView::set_find(const TLogSearch* search)
{
    // The pointer alone is kept and is read at every paint, so the search must live until another
    // or null is set.
    find_ = search;
    viewport()->update();
}

void LogView::show_match(const TLogMatch& match)
{
    // The end first, then the start, so a match wider than the view shows
    // its beginning.
    ensure_visible({match.line, match.column + match.length});
    ensure_visible({match.line, match.column});
    select({match.line, match.column}, {match.line, match.column + match.length});
    offer_selection();
}

// --- Scrolling -------------------------------------------------------------

int LogView::rows_in_view() const
{
    // Rounds up to count a row cut off at the bottom. With a viewport of 100 pixels and rows of
    // 15, 98 pixels hold 6 full rows, and this gives 7.
    const int height = layouts_.line_height();
    return std::max((viewport()->height() - margin + height - 1) / height, 1);
}

std::int64_t LogView::last_top() const
{
    return std::max<std::int64_t>(line_count() - full_rows_, 0);
}

std::int64_t LogView::visible_lines() const
{
    return std::min<std::int64_t>(rows_in_view(), line_count() - top_);
}

void LogView::update_scroll_bars()
{
    full_rows_ = std::max((viewport()->height() - margin) / layouts_.line_height(), 1);
    // Happens when the view grew or the log shrank. The top is then at the bottom of the log,
    // which is what following means.
    if (top_ > last_top()) {
        top_ = last_top();
        following_ = true;
    }
    bar_map_ = ScrollBarMap(last_top());
    QScrollBar* vertical = verticalScrollBar();
    // A new range can make the bar clamp its old value and report it. The flag keeps that from
    // moving the top before the right value is set.
    moving_bar_ = true;
    vertical->setSingleStep(1);
    vertical->setPageStep(bar_map_.steps_for(full_rows_));
    vertical->setRange(0, bar_map_.maximum());
    vertical->setValue(bar_map_.value_of(top_));
    moving_bar_ = false;

    QScrollBar* horizontal = horizontalScrollBar();
    const int width = viewport()->width();
    // Room after the widest line for the mark of a selected line end.
    const int content = layouts_.widest() + 2 * margin + layouts_.space_width();
    horizontal->setSingleStep(layouts_.space_width() * 4);
    horizontal->setPageStep(width);
    // With a widest line of 900 pixels, a space of 5 and a viewport of 400, the content is 900 + 4
    // + 5 = 909 and the bar ends at 509.
    horizontal->setMaximum(std::max(content - width, 0));
}

void LogView::scroll_to(std::int64_t top)
{
    top = std::clamp<std::int64_t>(top, 0, last_top());
    // Every scroll decides this anew: reaching the bottom turns following on and leaving it turns
    // it off. A log that fits the view is at its bottom whatever top is asked for.
    following_ = top >= last_top();
    // Negative when scrolling towards the end: from top 10 to 13 it is -3, and the painted rows
    // move up by three.
    const std::int64_t down = top_ - top; // rows the text moves down
    top_ = top;
    moving_bar_ = true;
    verticalScrollBar()->setValue(bar_map_.value_of(top_));
    moving_bar_ = false;
    if (down == 0)
        return;
    // Move what is painted already and paint only what comes into view;
    // the top margin stays out of the moved area. Scaled, moved rows do not
    // always meet a fresh paint at the seams, so there the view paints in full.
    const QRect text_area(0, margin, viewport()->width(), viewport()->height() - margin);
    const bool unscaled = viewport()->devicePixelRatio() == 1.0;
    // A jump of a whole view or more leaves no painted row to reuse.
    if (unscaled && std::abs(down) < rows_in_view())
        viewport()->scroll(0, static_cast<int>(down) * layouts_.line_height(), text_area);
    else
        viewport()->update();
    tell_readers_text_changed(*this, accessible_text_);
}

void LogView::scrollContentsBy(int dx, int)
{
    // Lines are scrolled by scroll_to, which the vertical bar drives.
    if (dx != 0)
        viewport()->scroll(dx, 0);
}

void LogView::wheelEvent(QWheelEvent* event)
{
    // Where a step of the bar is more than a line, the wheel still moves
    // lines, as it does on the bar: a few a notch, a page at most.
    if (bar_map_.exact() || event->angleDelta().y() == 0) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    wheel_delta_ += event->angleDelta().y();
    // Fine-grained wheels send parts of a notch, 120 units in all. Three events of 50 add up to
    // 150, which makes one notch and leaves 30 for the next event. Division truncates towards
    // zero, so both directions work alike.
    const int notches = wheel_delta_ / QWheelEvent::DefaultDeltasPerStep;
    wheel_delta_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    const int lines =
        std::clamp(notches * QApplication::wheelScrollLines(), -full_rows_, full_rows_);
    // A positive delta means the wheel turned away from the user, towards earlier lines, hence the
    // minus.
    scroll_to(top_ - lines);
    event->accept();
}

void LogView::ensure_visible(Position position)
{
    if (position.line < top_)
        scroll_to(position.line);
    else if (position.line >= top_ + full_rows_)
        scroll_to(position.line - full_rows_ + 1);

    const QRect rect = character_rect(position);
    QScrollBar* horizontal = horizontalScrollBar();
    // The rectangle is in viewport coordinates, so its overshoot is just what the bar has to move.
    // A left edge at -20 lowers the value by 22, margin included.
    if (rect.left() < 0)
        horizontal->setValue(horizontal->value() + rect.left() - margin);
    else if (rect.right() >= viewport()->width())
        horizontal->setValue(horizontal->value() + rect.right() - viewport()->width() + margin);
}

// --- Layout and painting ---------------------------------------------------

int LogView::line_top(std::int64_t line) const
{
    // Far from the view a line is far off screen; kept well inside int.
    constexpr std::int64_t far = std::numeric_limits<int>::max() / 4;
    return static_cast<int>(
        std::clamp<std::int64_t>(margin + (line - top_) * layouts_.line_height(), -far, far));
}

void LogView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, palette().brush(QPalette::Base));

    const std::int64_t first = top_;
    const std::int64_t end = first + visible_lines();
    const int height = layouts_.line_height();
    const QPointF shift(margin - horizontalScrollBar()->value(), 0);
    const bool selected = has_selection();
    const Position from = selection_start(), to = selection_end();
    const qreal ratio = viewport()->devicePixelRatioF();
    const QBrush selection_back = palette().brush(QPalette::Highlight);
    const QBrush selection_text = palette().brush(QPalette::HighlightedText);
    // Other matches of a find: dark text on amber, apart from the selection's blue.
    const QBrush found_back(QColor(0xd8, 0xa0, 0x30));
    const QBrush found_text(QColor(0x20, 0x20, 0x20));

    for (std::int64_t line = first; line < end; ++line) {
        const int top = line_top(line);
        // After a scroll the area is often just the strip that came into view, and the rows
        // outside it are not laid out.
        if (top + height <= area.top() || top > area.bottom())
            continue;
        const QTextLayout& layout = layouts_.layout_of(line);
        const QTextLine row = layout.lineAt(0);
        const QPointF origin = shift + QPointF(0, top);
        const int length = static_cast<int>(layout.text().size());
        layout.draw(&painter, origin);

        // Marks are painted here rather than as the layout's selections:
        // those move their left edge to a whole logical pixel, which at 150 %
        // and 200 % cuts into a glyph or into the next. A mark spans its
        // glyphs from where the layout places the first to where it places
        // the one after the last, each edge on the device pixel nearest it.
        const auto device_x = [&](qreal x) { return std::round((origin.x() + x) * ratio) / ratio; };
        // Fills the box over text already drawn, then draws the whole line again in the mark's
        // colour, clipped to the box. Drawing the whole line keeps the glyphs where they were,
        // even one cut by the box's edge. A null text brush leaves the box plain, as the line end
        // needs.
        const auto mark = [&](qreal left, qreal right, const QBrush& back, const QBrush* text) {
            const QRectF box(QPointF(device_x(left), top), QPointF(device_x(right), top + height));
            if (box.width() <= 0)
                return;
            painter.fillRect(box, back);
            if (!text)
                return;
            QTextLayout::FormatRange look{0, length, {}};
            look.format.setForeground(*text);
            painter.save();
            painter.setClipRect(box, Qt::IntersectClip);
            layout.draw(&painter, origin, {look});
            painter.restore();
        };
        // Matches come before the selection, so the match show_match has selected ends up in the
        // selection's colours.
        if (find_) {
            find_->matches_in(line, matches_);
            for (const TLogMatch& match : matches_) {
                const int begin = static_cast<int>(match.column);
                mark(row.cursorToX(begin), row.cursorToX(begin + static_cast<int>(match.length)),
                     found_back, &found_text);
            }
        }
        if (selected && from.line <= line && line <= to.line) {
            // A line between the first and the last is marked from 0 to its length. On an empty
            // line the two are equal and just the line end gets a mark.
            const int begin = line == from.line ? static_cast<int>(from.column) : 0;
            const int stop = line == to.line ? static_cast<int>(to.column) : length;
            if (begin < stop)
                mark(row.cursorToX(begin), row.cursorToX(stop), selection_back, &selection_text);
            if (line < to.line) {
                // The line end is selected too: a space's width past the text.
                const qreal x = row.cursorToX(length);
                mark(x, x + layouts_.space_width(), selection_back, nullptr);
            }
        }
    }
    // Keep the layouts of a page either side, for the next scroll or press.
    const std::int64_t rows = rows_in_view();
    layouts_.keep_only(first - rows, end + rows);
}

void LogView::repaint_lines_from(std::int64_t line)
{
    const int top = std::max(line_top(line), 0);
    if (top < viewport()->height())
        viewport()->update(QRect(0, top, viewport()->width(), viewport()->height() - top));
}

LogView::Position LogView::position_at(QPoint point) const
{
    const int height = layouts_.line_height();
    // Division truncates towards zero, so points above the text need their own formula to get
    // negative rows. With rows of 15, y = 1 gives row -1 and y = -20 gives -1 - 22 / 15 = -2.
    const int row =
        point.y() < margin ? -1 - (margin - point.y()) / height : (point.y() - margin) / height;
    const std::int64_t line = top_ + row;
    if (line < 0)
        return {0, 0};
    if (line >= line_count())
        return selection_.line_end(line_count() - 1);
    const qreal x = point.x() - margin + horizontalScrollBar()->value();
    return {line, layouts_.layout_of(line).lineAt(0).xToCursor(x)};
}

QRect LogView::character_rect(Position position) const
{
    // Callers may pass a position outside the text, and the layout needs a line that exists.
    position = selection_.clamp(position);
    const QTextLayout& layout = layouts_.layout_of(position.line);
    const QTextLine row = layout.lineAt(0);
    const int column = static_cast<int>(position.column);
    const qreal left = row.cursorToX(column);
    // At the end of the line no character follows, so both edges meet and the width becomes 1.
    const qreal right = column < layout.text().size() ? row.cursorToX(column + 1) : left;
    return QRect(
        QPoint(margin - horizontalScrollBar()->value() + qRound(left), line_top(position.line)),
        QSize(std::max(qRound(right - left), 1), layouts_.line_height()));
}

void LogView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Read first, as update_scroll_bars may turn following on, having then moved the top itself.
    // When a following view shrinks from 10 full rows to 6 over 50 lines, the top must go from 40
    // to 44.
    const bool follow = following_;
    update_scroll_bars();
    if (follow)
        scroll_to(last_top());
    tell_readers_text_changed(*this, accessible_text_);
}

void LogView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        layouts_.set_palette(palette());
    if (event->type() != QEvent::FontChange)
        return;
    layouts_.set_font(font());
    // The row height and the widest line have both changed, and with them the number of full rows
    // and both bars' ranges.
    update_scroll_bars();
    viewport()->update();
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
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (shift && !has_selection()) {
        // A selection by keys starts where the user last clicked, or at the
        // top of the view when that place has scrolled away.
        const std::int64_t line = caret().line;
        // Sets an empty selection here, so the key below extends from this place.
        if (line < top_ || line >= top_ + visible_lines())
            selection_.select({top_, 0}, {top_, 0});
    }
    // Read after the block above, which may have moved it.
    const Position caret = this->caret();
    const std::int64_t last = line_count() - 1;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const bool up = event->key() == Qt::Key_Up || event->key() == Qt::Key_PageUp;
        const std::int64_t by =
            (up ? -1 : 1) * std::int64_t{event->key() == Qt::Key_Up || event->key() == Qt::Key_Down
                                             ? 1
                                             : full_rows_};
        // Without Shift the keys scroll the view and leave caret and selection alone.
        if (!shift) {
            scroll_to(top_ + by);
            break;
        }
        // Steps past either end go to the very start or end of the text. In between the column is
        // carried over and clamped: from column 40 to a line of 12 characters the caret lands on
        // 12, and further steps go on from 12.
        const std::int64_t line = caret.line + by;
        if (line < 0)
            move_caret({0, 0}, true);
        else if (line > last)
            move_caret({last, to_line_end}, true);
        else
            move_caret({line, caret.column}, true);
        break;
    }
    case Qt::Key_Home:
        if (shift)
            move_caret(control ? Position{0, 0} : Position{caret.line, 0}, true);
        else
            scroll_to(0);
        break;
    case Qt::Key_End:
        if (shift)
            move_caret({control ? last : caret.line, to_line_end}, true);
        else
            scroll_to(last_top());
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const bool left = event->key() == Qt::Key_Left;
        if (!shift) {
            horizontalScrollBar()->triggerAction(left ? QAbstractSlider::SliderSingleStepSub
                                                      : QAbstractSlider::SliderSingleStepAdd);
            break;
        }
        Position to = caret;
        // Going left starts one column back, because word_start returns a position that already
        // begins a word and the caret would stay there. Word steps do not leave the line, while
        // the plain steps below cross to the line before or after.
        if (control)
            to = left ? selection_.word_start({to.line, std::max<std::int64_t>(to.column - 1, 0)})
                      : selection_.word_end(to);
        else if (left && to.column == 0 && to.line > 0)
            to = {to.line - 1, to_line_end};
        else if (!left && to.column >= history_.line_length(to.line) && to.line < last)
            to = {to.line + 1, 0};
        else
            to.column += left ? -1 : 1;
        move_caret(to, true);
        break;
    }
    // Returns past the accept below, so the base class decides what becomes of the key.
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

void LogView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    // Timed by the events themselves, as the window system saw the clicks.
    const quint64 now = event->timestamp();
    // Counts as a third click if it follows the double click soon and close by. With an interval
    // of 400 ms and a double click at 1000, a press at 1300 counts and one at 1500 does not. The
    // first comparison keeps the unsigned subtraction from wrapping.
    const bool third_click =
        double_click_time_ && now >= *double_click_time_ &&
        now - *double_click_time_ < static_cast<quint64>(QApplication::doubleClickInterval()) &&
        (point - double_click_point_).manhattanLength() < QApplication::startDragDistance();
    // Forgotten at every left press, so a fourth click is a plain one again.
    double_click_time_.reset();
    const Position at = position_at(point);
    if (third_click) {
        selection_.select_line(at.line);
        selection_changed();
        offer_selection();
        return;
    }
    // Without Shift the anchor moves along, which empties the selection; with Shift it stays and
    // the selection reaches to the click.
    selection_.move_caret(at, event->modifiers() & Qt::ShiftModifier);
    dragging_ = true;
    drag_point_ = point;
    selection_changed();
}

void LogView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    // Kept for the timer, which repeats the last move while the pointer rests outside the view.
    drag_point_ = event->position().toPoint();
    auto_scroll(drag_point_);
    // Past the top or bottom edge the view keeps scrolling while the button is held.
    const bool outside = !viewport()->rect().contains(drag_point_);
    if (outside && auto_scroll_timer_ == 0)
        auto_scroll_timer_ = startTimer(auto_scroll_ms);
    else if (!outside && auto_scroll_timer_ != 0) {
        killTimer(auto_scroll_timer_);
        auto_scroll_timer_ = 0;
    }
}

void LogView::auto_scroll(QPoint point)
{
    // A point outside the view maps to a row beyond it, and showing that row is what scrolls. The
    // further out the pointer, the more lines a tick moves.
    selection_.move_caret(position_at(point), true);
    ensure_visible(caret());
    selection_changed();
}

void LogView::timerEvent(QTimerEvent* event)
{
    // Timers other than the scrolling one belong to the base class.
    if (event->timerId() != auto_scroll_timer_)
        return QAbstractScrollArea::timerEvent(event);
    if (dragging_)
        auto_scroll(drag_point_);
}

void LogView::stop_dragging()
{
    dragging_ = false;
    if (auto_scroll_timer_ != 0) {
        killTimer(auto_scroll_timer_);
        auto_scroll_timer_ = 0;
    }
}

void LogView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragging_)
        return;
    // Offered at the end of the drag rather than at every move.
    stop_dragging();
    offer_selection();
}

void LogView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    Position at = position_at(point);
    // The word under the pointer: the character it is on, not the gap nearest to it.
    const QTextLayout& layout = layouts_.layout_of(at.line);
    const qreal x = point.x() - margin + horizontalScrollBar()->value();
    // Held to the last character, so a double click past a line of 12 takes column 11. An empty
    // line gives 0.
    at.column = std::min<std::int64_t>(layout.lineAt(0).xToCursor(x, QTextLine::CursorOnCharacter),
                                       std::max<std::int64_t>(layout.text().size() - 1, 0));
    selection_.select_word(at);
    selection_changed();
    offer_selection();
    // Moves with the button still down then leave the word as selected, and the release finds no
    // drag to end.
    stop_dragging();
    double_click_time_ = event->timestamp();
    double_click_point_ = point;
}

void LogView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = create_context_menu(this);
    // A popup returns at once, so the menu has to outlive this call and delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace korvex::ui
