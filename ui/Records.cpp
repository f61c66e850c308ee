/*
 * Ties a table of typed counts to a chart and a text view, all judged against the rules in force.
 * refresh compares those rules with the ones last followed and reshapes the table; recompute reads
 * the table's counts, has them checked against rules_ and hands the result to the words and the
 * chart. An edit in the table leads to recompute as well, even in the middle of a refresh. Opening
 * fills the table only once the whole file has been accepted, and saving refuses a table that has
 * a problem.
 */
#include "ui/Records.h"

#include "engine/records/records_csv.h"
#include "engine/records/records_text.h"
#include "engine/rules/rulebook.h"
#include "ui/Colors.h"
#include "ui/Keys.h"
#include "ui/Look.h"
#include "ui/Pointers.h"
#include "ui/RecordsChart.h"
#include "ui/RecordsTable.h"
#include "ui/RecordsText.h"
#include "ui/RunView.h"
#include "ui/SaveToFile.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCursor>
#include <QToolButton>


namespace korvex::ui {
namespace {

const QStringList csv_filters{QStringLiteral("CSV (*.csv)"), QStringLiteral("All files (*)")};

// The rules in force as a rulebook: the stored one, or the one the three
// settings make.
TRulebook rules_in_force(const TEnchantState& state)
{
    // Either way the result is a rulebook, so the rest of the window needs no second path for the
    // plain settings.
    return state.rules ? *state.rules : classic_rules(TClimbParams::of(state));
}

QString csv_error(const QString& path, std::size_t line, std::size_t column, const QString& what)
{
    return QStringLiteral("Could not open \u201c%1\u201d: line %2, column %3: %4.")
        .arg(QDir::toNativeSeparators(path))
        .arg(line)
        .arg(column)
        .arg(what);
}

} // namespace

RecordsWindow::RecordsWindow(const TEnchantState& state, SaveDialog& save_dialog, QWidget* parent)
    : ToolWindow(parent, "recordsWindow", QStringLiteral("Korvex \u2022 Records"), QSize(737, 564),
                 Sizing::FitsScreen),
      state_(state), save_dialog_(save_dialog)
{
    table_ = new RecordsTable(this);
    chart_ = new RecordsChart(this);
    words_ = new RunView(this);
    words_->setObjectName(QStringLiteral("recordsWords"));
    words_->setAccessibleName(QStringLiteral("Is the game fair?"));
    words_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette palette = words_->palette();
    palette.setColor(QPalette::Base, qcolor(colors::log_background));
    palette.setColor(QPalette::Text, qcolor(colors::gray));
    words_->setPalette(palette);

    open_button_ = flat_button(this, "openRecords", QStringLiteral("Open…"),
                               QStringLiteral("export"), QRect(0, 0, 80, 22));
    open_button_->setAccessibleName(QStringLiteral("Open records"));
    save_button_ = flat_button(this, "saveRecords", QStringLiteral("Save As…"),
                               QStringLiteral("store"), QRect(0, 0, 90, 22));
    save_button_->setAccessibleName(QStringLiteral("Save records as"));
    close_button_ = flat_button(this, "Btn_Close", QStringLiteral("Close"), QStringLiteral("close"),
                                QRect(0, 0, 73, 22));
    close_button_->setToolTip(caption_with_key(close_button_->text(), close_action()->shortcut()));
    // Not Ctrl+O and Ctrl+S: the main window's Odds and Save Log, which Qt
    // offers in its tool windows too, would make them ambiguous here.
    bind_keys(*this, *open_button_, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
              QStringLiteral("Open records from a CSV file"));
    bind_keys(*this, *save_button_, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
              QStringLiteral("Save the records to a CSV file"));
    // Comes after the table, chart, words and buttons are made, as it puts all of them into
    // layouts.
    lay_out();
    setTabOrder(table_, words_);

    connect(table_, &RecordsTable::edited, this, &RecordsWindow::recompute);
    connect(open_button_, &QToolButton::clicked, this, &RecordsWindow::OpenClick);
    connect(save_button_, &QToolButton::clicked, this, &RecordsWindow::SaveAsClick);
    connect(close_button_, &QToolButton::clicked, this, &RecordsWindow::Btn_CloseClick);
    // rules_ is still empty, so this first refresh runs in full; it needs top_, the chart and the
    // connection to edited() in place.
    refresh();
}

RecordsWindow::~RecordsWindow()
{
    // The table outlives this part of the window (QWidget deletes children
    // later), and a cell still open commits as it goes: its edit must not
    // reach a window already half gone.
    disconnect(table_, nullptr, this, nullptr);
}

void RecordsWindow::lay_out()
{
    top_ = new QHBoxLayout;
    top_->setSpacing(7);
    top_->addWidget(table_, 3);
    top_->addWidget(chart_, 2);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    // Keeps the sizes from the constructor's rectangles; their positions of 0, 0 are replaced by
    // the layout.
    for (QToolButton* button : {open_button_, save_button_, close_button_})
        button->setFixedSize(button->size());
    buttons->addWidget(open_button_);
    buttons->addWidget(save_button_);
    buttons->addStretch(1);
    buttons->addWidget(close_button_);

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(7, 7, 7, 4);
    window->setSpacing(6);
    // The button row has no stretch, so added height goes to the two parts above it, 3 to 2.
    window->addLayout(top_, 3);
    window->addWidget(words_, 2);
    window->addLayout(buttons);
}

void RecordsWindow::FormShow()
{
    use_custom_pointer(*this);
    // Catches up with rules that changed since the last refresh, and returns early if none did.
    refresh();
    table_->setFocus(Qt::OtherFocusReason);
    // Gives the keyboard a cell to start from, but keeps the one the player left.
    if (!table_->currentIndex().isValid() && table_->rowCount() > 0)
        table_->setCurrentCell(0, RecordsTable::tries_column);
}

// Hiding keeps the window and its table alive, so the typed records are there at the next showing.
void RecordsWindow::Btn_CloseClick() { hide(); }

void RecordsWindow::refresh()
{
    TRulebook rules = rules_in_force(state_);
    // The window compares against its own copy, so a state changed in place is noticed.
    if (rules_ && rules == *rules_)
        return;
    // rules_ and stated_ have to be new before the table changes: its edited() can run recompute
    // from inside set_levels or set_outcomes, and that reads stated_ by the table's new rows.
    rules_ = std::move(rules);
    stated_ = stated_rates(*rules_);
    // The table's edited() recomputes where the levels or the outcomes
    // shown change; the chances alone do not.
    const int levels = static_cast<int>(stated_.size()) - 1;
    const int rows_before = table_->rowCount();
    const std::vector<int> columns_before = table_->typed_columns();
    // A row is a level that a press can start from, so the maximum has a stated rate but no row:
    // 16 rates, +0 to +15, make 15 rows, +0 to +14.
    table_->set_levels(levels);
    const TPossibleOutcomes outcomes = possible_outcomes(*rules_);
    table_->set_outcomes(outcomes);
    // The outcomes' columns take room from the chart, so the check keeps
    // enough to be read.
    const bool wide = outcomes.stays || outcomes.drops || outcomes.destructions;
    // The table goes from 3 parts in 5 of the width to 2 in 3.
    top_->setStretch(0, wide ? 2 : 3);
    top_->setStretch(1, wide ? 1 : 2);
    if (table_->rowCount() == rows_before && table_->typed_columns() == columns_before)
        recompute();
}

void RecordsWindow::recompute()
{
    if (!rules_)
        return;
    const std::vector<TLevelCount> counts = table_->counts();
    const TRecordsCheck check = check_records(*rules_, counts);
    // A row with a problem does not hold the check back; the problem's text goes along with the
    // words.
    write_records_words(*words_, describe_records(check), table_->first_problem().value_or(QString()));

    std::vector<RecordsChart::Level> levels(static_cast<std::size_t>(table_->rowCount()));
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i].stated = stated_[i];
    for (const TLevelCheck& level : check.levels) {
        // Without tries there is no observed rate, so the chart gets only the stated one for this
        // level.
        if (level.count.tries == 0)
            continue;
        // Placed by the level's own number, not by its order in the check.
        RecordsChart::Level& shown = levels[level.count.level];
        shown.observed = level.observed_rate;
        shown.low = level.interval.low;
        shown.high = level.interval.high;
        // The adjusted p decides because many levels are looked at together: of 20 fair ones
        // tested apart at 5 %, at least one would stand out in about 64 % of cases.
        shown.stands_out = level.p_adjusted < TRecordsCheck::significance_level;
    }
    chart_->set_levels(std::move(levels));
    // The words start at their top, not where the last line was written.
    words_->moveCursor(QTextCursor::Start);
}

void RecordsWindow::OpenClick()
{
    const std::optional<QString> path =
        open_dialog_.ask(this, QStringLiteral("Open Records"), csv_filters);
    if (!path)
        return;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        show_refusal(message_box_, QStringLiteral("Could not open \u201c%1\u201d: %2.")
                                       .arg(QDir::toNativeSeparators(*path), file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    // The view only points into bytes, which has to stay alive during the call.
    const TRecordsCsv csv = read_records_csv(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (csv.error) {
        show_refusal(message_box_,
                     csv_error(*path, csv.error->line, csv.error->column,
                               QString::fromStdString(csv.error->message)));
        return;
    }
    // Looks at each level before the table is touched, so a refused file leaves the records as
    // they were.
    for (std::size_t i = 0; i < csv.counts.size(); ++i) {
        const std::uint16_t level = csv.counts[i].level;
        // With 15 rows, +14 is the last level accepted and +15 is refused.
        if (level >= table_->rowCount()) {
            show_refusal(message_box_,
                         csv_error(*path, csv.lines[i], 1,
                                   QStringLiteral("no press starts from +%1 with the maximum at +%2")
                                       .arg(level)
                                       .arg(table_->rowCount())));
            return;
        }
    }
    open_dialog_.read_from(*path);
    table_->set_counts(csv.counts);
}

void RecordsWindow::SaveAsClick()
{
    // Tested before the file question, so nobody picks a name for records that will not be
    // written.
    if (const std::optional<QString> problem = table_->first_problem()) {
        show_refusal(message_box_,
                     QStringLiteral("Mend this row before saving: %1.").arg(*problem));
        return;
    }
    const std::optional<SaveDialog::Choice> choice = save_dialog_.ask(
        this, QStringLiteral("Save Records As"), QStringLiteral("records.csv"), csv_filters);
    if (!choice)
        return;
    const std::string text = write_records_csv(table_->counts());
    const QString failure =
        save_to_file(choice->path, [&](const TByteSink& sink) { return sink(text); });
    save_dialog_.written(this, *choice, failure, message_box_);
}

} // namespace korvex::ui
