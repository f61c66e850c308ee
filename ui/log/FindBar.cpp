#include "ui/log/FindBar.h"

#include "engine/press/text.h"
#include "ui/ListKeys.h"
#include "ui/LongWork.h"
#include "ui/log/LogView.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <algorithm>

namespace korvex::ui {
namespace {

// Lines walked a step of the long work: a fraction of a millisecond on a
// slow machine, so its slice between events ends on time. Lines in blocks
// known to hold no match cost next to nothing.
constexpr std::int64_t walk_lines = 1 << 16;
// While the count grows it is shown this often, not at every step.
constexpr int count_shown_ms = 100;

QString grouped(std::uint64_t value)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(qulonglong{value});
}

QToolButton* bar_button(QWidget* parent, const char* name, const QString& text,
                        const QString& accessible, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setAccessibleName(accessible);
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    return button;
}

} // namespace

FindBar::FindBar(LogView& log, QWidget* parent)
    : QWidget(parent), log_(log), log_alive_(&log), search_(log.history())
{
    setObjectName(QStringLiteral("FindBar"));
    setAccessibleName(QStringLiteral("Find in the log"));

    Edit_Find = new QLineEdit(this);
    Edit_Find->setObjectName(QStringLiteral("Edit_Find"));
    Edit_Find->setAccessibleName(QStringLiteral("Find"));
    Edit_Find->setPlaceholderText(QStringLiteral("Find"));
    Edit_Find->setClearButtonEnabled(false);
    Edit_Find->installEventFilter(this);
    level_validator_ =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), this);

    Combo_FindFilter = new QComboBox(this);
    Combo_FindFilter->setObjectName(QStringLiteral("Combo_FindFilter"));
    Combo_FindFilter->setAccessibleName(QStringLiteral("What to find"));
    // On Linux a screen reader hears a combo box by its current entry; this says what it is.
    Combo_FindFilter->setAccessibleDescription(QStringLiteral("What to find"));
    Combo_FindFilter->addItems({QStringLiteral("text"), QStringLiteral("reached +N"),
                                QStringLiteral("failed at +N"), QStringLiteral("record")});
    Combo_FindFilter->setFocusPolicy(Qt::NoFocus);
    // Escape in the open list closes the list, not the bar.
    keep_keys_in_list(*Combo_FindFilter);

    Btn_FindMatchCase = bar_button(this, "Btn_FindMatchCase", QStringLiteral("Aa"),
                                   QStringLiteral("Match case"), QStringLiteral("Match case"));
    Btn_FindMatchCase->setCheckable(true);
    const QString next_key =
        QKeySequence(QKeySequence::FindNext).toString(QKeySequence::NativeText);
    const QString previous_key =
        QKeySequence(QKeySequence::FindPrevious).toString(QKeySequence::NativeText);
    Btn_FindPrevious = bar_button(this, "Btn_FindPrevious", QStringLiteral("\u25B2"),
                                  QStringLiteral("Previous match"),
                                  QStringLiteral("Previous match (%1)").arg(previous_key));
    Btn_FindNext =
        bar_button(this, "Btn_FindNext", QStringLiteral("\u25BC"), QStringLiteral("Next match"),
                   QStringLiteral("Next match (%1)").arg(next_key));
    Label_FindCount = new QLabel(this);
    Label_FindCount->setObjectName(QStringLiteral("Label_FindCount"));
    Label_FindCount->setAccessibleName(QStringLiteral("Matches"));
    Btn_FindClose = bar_button(this, "Btn_FindClose", QStringLiteral("\u2715"),
                               QStringLiteral("Close find"), QStringLiteral("Close (Esc)"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(Edit_Find, 3);
    row->addWidget(Combo_FindFilter, 0);
    row->addWidget(Btn_FindMatchCase);
    row->addWidget(Btn_FindPrevious);
    row->addWidget(Btn_FindNext);
    row->addWidget(Label_FindCount, 2);
    row->addWidget(Btn_FindClose);

    connect(Edit_Find, &QLineEdit::textChanged, this, &FindBar::query_changed);
    connect(Combo_FindFilter, &QComboBox::currentIndexChanged, this, &FindBar::filter_changed);
    connect(Btn_FindMatchCase, &QToolButton::toggled, this, &FindBar::query_changed);
    connect(Btn_FindPrevious, &QToolButton::clicked, this, &FindBar::find_previous);
    connect(Btn_FindNext, &QToolButton::clicked, this, &FindBar::find_next);
    connect(Btn_FindClose, &QToolButton::clicked, this, &FindBar::close_bar);
    connect(&log_, &LogView::linesAppended, this, &FindBar::log_appended);
    connect(&log_, &LogView::cleared, this, &FindBar::log_cleared);
    work_ = new LongWork(this);
    hide();
}

FindBar::~FindBar()
{
    if (log_alive_)
        log_.set_find(nullptr);
}

void FindBar::start()
{
    if (isHidden()) {
        show();
        log_.set_find(&search_);
        query_changed();
    }
    if (Edit_Find->isEnabled()) {
        Edit_Find->setFocus();
        Edit_Find->selectAll();
    }
}

void FindBar::close_bar()
{
    if (isHidden())
        return;
    work_->cancel();
    seek_.reset();
    Label_FindCount->setMinimumWidth(0);
    log_.set_find(nullptr);
    hide();
    Q_EMIT closed();
}

// The field shows what the chosen filter looks for: the words for text, the
// level for the two filters by level (one level for both, so "failed at +3"
// follows "reached +3"), nothing for the record. What was typed for one is
// kept while another is chosen and comes back with it.
void FindBar::filter_changed(int index)
{
    const auto kind_of = [](int filter) {
        return filter == 0 ? Field::words : filter == 3 ? Field::none : Field::level;
    };
    const Field was = field_;
    field_ = kind_of(index);
    if (field_ != was) {
        if (was == Field::words)
            words_ = Edit_Find->text();
        else if (was == Field::level)
            level_ = Edit_Find->text();
        const QSignalBlocker quiet(Edit_Find);
        Edit_Find->setValidator(field_ == Field::level ? level_validator_ : nullptr);
        Edit_Find->setText(field_ == Field::words   ? words_
                           : field_ == Field::level ? level_
                                                    : QString());
    }
    Edit_Find->setPlaceholderText(field_ == Field::words   ? QStringLiteral("Find")
                                  : field_ == Field::level ? QStringLiteral("N, a level")
                                                           : QString());
    Edit_Find->setEnabled(field_ != Field::none);
    query_changed();
    if (field_ != Field::none)
        Edit_Find->setFocus();
}

void FindBar::query_changed()
{
    TLogQuery query;
    const int filter = Combo_FindFilter->currentIndex();
    const std::u16string text = Edit_Find->text().toStdU16String();
    query.match_case = Btn_FindMatchCase->isChecked();
    if (filter == 0) {
        query.text = text;
    } else if (filter == 3) {
        query.kind = TLogQuery::Kind::record;
    } else {
        query.kind = filter == 1 ? TLogQuery::Kind::reached : TLogQuery::Kind::failed_at;
        const std::optional<std::int32_t> level = read_decimal(text);
        // No level, or one past any the log can name: nothing matches.
        query.level = level && *level <= 0xFFFF ? static_cast<std::uint16_t>(*level) : 0;
        if (!level || *level > 0xFFFF)
            query.kind = TLogQuery::Kind::reached;
    }
    search_.set_query(std::move(query));
    Label_FindCount->setMinimumWidth(0); // room for this query's count only
    // Typing goes on from where the current match starts, so the match
    // grows in place rather than jumping to the next.
    go(true, true);
    walk_on();
    log_.viewport()->update();
}

void FindBar::find_next()
{
    if (isHidden())
        start();
    go(true, false);
}

void FindBar::find_previous()
{
    if (isHidden())
        start();
    go(false, false);
}

void FindBar::go(bool forward, bool from_origin)
{
    if (from_origin) {
        const std::int64_t line = selected_ ? selected_->line : log_.first_visible_line();
        const std::int64_t column = selected_ ? selected_->column - 1 : -1;
        current_.reset();
        seek_ = search_.seek(line, column, true);
    } else if (seek_) {
        // Pressed again while the last press still looks: that one goes
        // on, or turns round.
        if (seek_->forward == forward)
            return;
        seek_ = search_.seek(seek_->line, seek_->column, forward);
    } else if (current_) {
        seek_ = search_.seek(current_->line, current_->column, forward);
    } else {
        const std::int64_t top = log_.first_visible_line();
        seek_ = search_.seek(top, forward ? -1 : 0, forward);
    }
    // A match near by shows within the key press; one further off as the
    // walk comes to it.
    search_.seek_more(*seek_, walk_lines);
    if (seek_->done) {
        const std::optional<TLogMatch> match = seek_->match;
        seek_.reset();
        land(match);
    } else {
        // The match shown is one of the text before: not left selected
        // as if it were one of this.
        if (from_origin)
            unselect_shown();
        show_count();
        walk_on();
    }
}

// The bar's own selection only: a selection of the user's own stays.
void FindBar::unselect_shown()
{
    if (selected_ && log_.has_selection() &&
        log_.selection_start() == LogPosition{selected_->line, selected_->column} &&
        log_.selection_end() == LogPosition{selected_->line, selected_->column + selected_->length})
        log_.select(log_.selection_start(), log_.selection_start());
}

void FindBar::land(const std::optional<TLogMatch>& match)
{
    // Nothing found: the match shown before is no longer one, so it is no
    // longer selected either.
    if (!match)
        unselect_shown();
    current_ = match;
    selected_ = match;
    if (match)
        log_.show_match(*match);
    show_count();
}

// The walk goes on as long work while a match is looked for or lines are
// left to count; new lines and Clear set it going again.
void FindBar::walk_on()
{
    if (work_->running() || isHidden())
        return;
    if (!seek_ && search_.counted_all()) {
        show_count();
        return;
    }
    LongWork::Job job;
    job.title = QStringLiteral("Finding\u2026");
    job.step = [this] { return walk_step() ? LongWork::Step::more : LongWork::Step::done; };
    job.finished = [this](LongWork::End) { show_count(); };
    // The bar shows how far it is and closes on Escape, which ends the walk.
    job.window = false;
    job.escape = false;
    shown_.start();
    work_->start(std::move(job));
}

bool FindBar::walk_step()
{
    if (seek_) {
        search_.seek_more(*seek_, walk_lines);
        if (seek_->done) {
            const std::optional<TLogMatch> match = seek_->match;
            seek_.reset();
            land(match);
            shown_.restart();
        }
    } else if (!search_.count_more(walk_lines)) {
        return false;
    }
    if (shown_.elapsed() >= count_shown_ms) {
        shown_.restart();
        show_count();
    }
    return true;
}

bool FindBar::counting() const { return work_->running(); }

void FindBar::log_appended()
{
    if (isVisible())
        walk_on();
}

void FindBar::log_cleared()
{
    current_.reset();
    selected_.reset();
    seek_.reset();
    if (isVisible())
        walk_on();
}

QString FindBar::count_text() const
{
    const TLogQuery& query = search_.query();
    if (field_ == Field::level && Edit_Find->text().isEmpty())
        return {}; // no level typed yet: nothing asked
    if (query.empty())
        return query.kind == TLogQuery::Kind::text ? QString() : QStringLiteral("No matches");
    const bool done = search_.counted_all();
    if (search_.counted() == 0)
        return done && !seek_ ? QStringLiteral("No matches") : QStringLiteral("Counting\u2026");
    const QString more = done ? QString() : QStringLiteral(" so far\u2026");
    const std::optional<std::uint64_t> index =
        current_ ? search_.index_of(*current_) : std::nullopt;
    if (!index)
        return grouped(search_.counted()) + more;
    return QStringLiteral("%1 of %2").arg(grouped(*index + 1), grouped(search_.counted())) + more;
}

void FindBar::show_count()
{
    const QString text = count_text();
    Label_FindCount->setText(text);
    // The count widens as it grows ("… so far…", more figures): the bar
    // makes room for it and keeps it while the query stands, rather than
    // moving the field at every new figure and back at the end.
    Label_FindCount->setMinimumWidth(
        std::max(Label_FindCount->minimumWidth(), Label_FindCount->sizeHint().width()));
    // A screen reader reads the label by its name: the count itself, said
    // to be one where it is only figures.
    const QString spoken = text.isEmpty()           ? QStringLiteral("Matches")
                           : text.front().isDigit() ? QStringLiteral("Matches: ") + text
                                                    : text;
    if (Label_FindCount->accessibleName() != spoken)
        Label_FindCount->setAccessibleName(spoken);
}

// The field takes some Ctrl keys for editing that the window has commands
// on (Ctrl+E moves to the line's end on X11, where the window exports the
// climbs). The window's commands win, as they do everywhere else in it;
// the clipboard, undo and select-all keys stay the field's.
bool FindBar::is_window_command(const QKeyEvent& key) const
{
    if (!(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    for (const auto editing : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                               QKeySequence::Undo, QKeySequence::Redo, QKeySequence::SelectAll})
        if (key.matches(editing))
            return false;
    const QKeySequence pressed(key.keyCombination());
    for (const QAction* action : window()->actions())
        if (action->isEnabled() && action->shortcutContext() != Qt::WidgetShortcut)
            for (const QKeySequence& shortcut : action->shortcuts())
                if (shortcut.matches(pressed) == QKeySequence::ExactMatch)
                    return true;
    return false;
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit_Find && event->type() == QEvent::ShortcutOverride &&
        is_window_command(*static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    if (watched == Edit_Find && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            go(!(key->modifiers() & Qt::ShiftModifier), false);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close_bar();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close_bar();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace korvex::ui
