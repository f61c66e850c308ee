/*
 * Turns typed, pasted or loaded cell text into level counts and says what is wrong with a row. The
 * cell text is the sole store: check_row parses a row afresh whenever show_check, counts or
 * first_problem needs it, so there is no parsed copy to keep in step. A single typed change comes
 * through cell_changed, while bulk changes raise filling_, write their cells, refresh the checks,
 * lower it and emit edited() once. set_levels has to create the rows before anything else can fill
 * them, and the row index is the level throughout.
 */
#include "ui/RecordsTable.h"

#include "ui/Colors.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace korvex::ui {
namespace {

const QColor problem_colour(255, 110, 90);

// A count as a spreadsheet may copy it: spaces and thousands separators
// are read past. Nothing where the cell is blank; `ok` false where it is no
// whole number.
std::optional<std::uint64_t> cell_number(const QTableWidgetItem* item, bool& ok)
{
    // A blank cell is valid, so `ok` starts true and stays so on the early return. Callers must
    // look at `ok` before the value, since a failed parse still returns a number.
    ok = true;
    QString text = item ? item->text() : QString();
    // "1,234,567" and "1 234 567" both read as 1234567; 0x00a0 is the no-break space. A cell
    // holding nothing but separators counts as blank.
    text.remove(QLatin1Char(',')).remove(QLatin1Char(' ')).remove(QChar(0x00a0));
    if (text.isEmpty())
        return std::nullopt;
    const qulonglong value = text.toULongLong(&ok, 10);
    // toULongLong accepts a leading plus, so "+5" has to be refused by hand. Negative numbers,
    // fractions and values over 64 bits have already failed in the parse.
    if (!ok || text.startsWith(QLatin1Char('+')))
        ok = false;
    return value;
}

QString level_name(int row) { return QStringLiteral("+%1").arg(row); }

// The outcome columns with their name in a row's check.
struct OutcomeColumn {
    int column;
    const char* name;
};
// The order matters: check_row fills its outcomes by this index and hands them on as stays, drops
// and destructions, and set_outcomes lines its flags up the same way.
constexpr std::array<OutcomeColumn, 3> outcome_columns{
    OutcomeColumn{RecordsTable::stays_column, "stays"},
    OutcomeColumn{RecordsTable::drops_column, "drops"},
    OutcomeColumn{RecordsTable::destructions_column, "destructions"}};

} // namespace

RecordsTable::RecordsTable(QWidget* parent) : QTableWidget(0, 7, parent)
{
    setObjectName(QStringLiteral("recordsTable"));
    setAccessibleName(QStringLiteral("Records by level"));
    setHorizontalHeaderLabels({QStringLiteral("Tries"), QStringLiteral("Successes"),
                               QStringLiteral("Longest failure run"), QStringLiteral("Stays"),
                               QStringLiteral("Drops"), QStringLiteral("Destructions"),
                               QStringLiteral("Check")});
    // The outcome columns stay hidden until set_outcomes shows those that apply.
    for (const OutcomeColumn& outcome : outcome_columns)
        setColumnHidden(outcome.column, true);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setTabKeyNavigation(true);
    // Room for a count in the millions in each number column (wider ones
    // scroll); the check takes the rest.
    const int number_width = fontMetrics().horizontalAdvance(QStringLiteral("99,999,999")) + 12;
    for (int column = 0; column < columnCount(); ++column)
        if (column != check_column)
            setColumnWidth(column, number_width);
    horizontalHeader()->setSectionResizeMode(run_column, QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(check_column, QHeaderView::Stretch);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    connect(this, &QTableWidget::itemChanged, this, &RecordsTable::cell_changed);
}

// Growing from 10 to 12 adds blank rows +10 and +11 and leaves the others alone; shrinking deletes
// the rows at the end with their text. An unchanged number returns early and emits nothing.
void RecordsTable::set_levels(int levels)
{
    if (levels == rowCount())
        return;
    // setItem fires itemChanged too. Without the flag, cell_changed would run show_check on a
    // half-built row and use a check item that isn't there yet.
    filling_ = true;
    const int before = rowCount();
    setRowCount(levels);
    for (int row = before; row < levels; ++row) {
        setVerticalHeaderItem(row, new QTableWidgetItem(level_name(row)));
        for (int column = 0; column < columnCount(); ++column) {
            if (column == check_column)
                continue;
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            setItem(row, column, item);
        }
        // The check is the table's to write: the eye reads it, Tab passes it by.
        auto* check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled);
        setItem(row, check_column, check);
        // Comes last in the row because show_check writes to every item in it.
        show_check(row);
    }
    filling_ = false;
    Q_EMIT edited();
}

// Reads a row's text and returns a count, a problem, or neither for a blank row. The tests run
// from unreadable cells to missing ones to counts that contradict each other, and the first that
// fails gives the message, so later steps can rely on the earlier ones.
RecordsTable::RowCheck RecordsTable::check_row(int row) const
{
    bool tries_ok = true;
    bool successes_ok = true;
    bool run_ok = true;
    const auto tries = cell_number(item(row, tries_column), tries_ok);
    const auto successes = cell_number(item(row, successes_column), successes_ok);
    const auto run = cell_number(item(row, run_column), run_ok);
    if (!tries_ok)
        return {std::nullopt, QStringLiteral("tries is not a whole number")};
    if (!successes_ok)
        return {std::nullopt, QStringLiteral("successes is not a whole number")};
    if (!run_ok)
        return {std::nullopt, QStringLiteral("the run is not a whole number")};
    // The outcomes shown; a hidden column is not the rules' and is not read.
    std::array<std::optional<std::uint64_t>, outcome_columns.size()> outcomes;
    bool blank = !tries && !successes && !run;
    for (std::size_t i = 0; i < outcome_columns.size(); ++i) {
        if (isColumnHidden(outcome_columns[i].column))
            continue;
        bool ok = true;
        outcomes[i] = cell_number(item(row, outcome_columns[i].column), ok);
        if (!ok)
            return {std::nullopt,
                    QStringLiteral("%1 is not a whole number").arg(QLatin1String(outcome_columns[i].name))};
        blank = blank && !outcomes[i];
    }
    // Blank means every column shown is empty. A lone number in the run column is therefore not
    // blank and is reported as "tries missing".
    if (blank)
        return {};
    if (!tries)
        return {std::nullopt, QStringLiteral("tries missing")};
    if (!successes)
        return {std::nullopt, QStringLiteral("successes missing")};
    if (*successes > *tries)
        return {std::nullopt, QStringLiteral("more successes than tries")};
    // The counts are unsigned, so this would wrap round if successes were larger; the test above
    // rules that out. With 10 tries and 4 successes there are 6 failures, and a run of 7 is
    // refused.
    const std::uint64_t failures = *tries - *successes;
    if (run && *run > failures)
        return {std::nullopt, QStringLiteral("a longer run than there were failures")};
    // Outcomes left blank or hidden add 0, and the sum may fall short of the failures but not pass
    // them. With 15 failures, 10 stays, 4 drops and 2 destructions make 16 and are refused.
    std::uint64_t counted = 0;
    for (const auto& outcome : outcomes)
        counted += outcome.value_or(0);
    if (counted > failures)
        return {std::nullopt, QStringLiteral("more stays, drops and destructions than failures")};
    return {TLevelCount{static_cast<std::uint16_t>(row), *tries, *successes, run, outcomes[0],
                        outcomes[1], outcomes[2]},
            {}};
}

void RecordsTable::show_check(int row)
{
    const RowCheck check = check_row(row);
    QString text = check.problem;
    // No tries means no rate, so the text stays empty rather than dividing by zero. 1 success in 8
    // tries shows as "12.5 %".
    if (check.count && check.count->tries > 0)
        text = QStringLiteral("%1 %")
                   .arg(100.0 * static_cast<double>(check.count->successes) /
                            static_cast<double>(check.count->tries),
                        0, 'f', 1);
    QTableWidgetItem* cell = item(row, check_column);
    // Bulk callers already hold the flag, so the old value is put back at the end. Setting it to
    // false would let the rest of their writes through as separate edits.
    const bool was_filling = filling_;
    filling_ = true; // the check's own text is no edit
    cell->setText(text);
    cell->setToolTip(text); // whole where the column cuts it short
    cell->setForeground(check.problem.isEmpty() ? palette().color(QPalette::Text) : problem_colour);
    // Heard with every cell of the row, so the reader says what is wrong
    // where the player is typing.
    const QString description = check.problem.isEmpty()
                                    ? QString()
                                    : level_name(row) + QStringLiteral(": ") + check.problem;
    // setData also fires itemChanged, so this has to stay inside the guarded stretch. An empty
    // description clears the one left by an earlier problem.
    for (int column = 0; column < columnCount(); ++column)
        if (column != check_column)
            item(row, column)->setData(Qt::AccessibleDescriptionRole, description);
    filling_ = was_filling;
}

void RecordsTable::cell_changed(QTableWidgetItem* changed)
{
    if (filling_ || changed->column() == check_column)
        return;
    show_check(changed->row());
    Q_EMIT edited();
}

// Rows without a count leave no gap in the result, so an entry's place in the vector need not be
// its level; use its `level` field.
std::vector<TLevelCount> RecordsTable::counts() const
{
    std::vector<TLevelCount> counts;
    for (int row = 0; row < rowCount(); ++row)
        if (std::optional<TLevelCount> count = check_row(row).count)
            counts.push_back(*count);
    return counts;
}

std::optional<QString> RecordsTable::first_problem() const
{
    for (int row = 0; row < rowCount(); ++row) {
        const QString problem = check_row(row).problem;
        if (!problem.isEmpty())
            return level_name(row) + QStringLiteral(": ") + problem;
    }
    return std::nullopt;
}

// Every typed cell is blanked first, so a level missing from `counts` ends up empty rather than
// keeping old text. Outcomes are written to hidden columns as well, ready for when set_outcomes
// shows them.
void RecordsTable::set_counts(std::span<const TLevelCount> counts)
{
    filling_ = true;
    for (int row = 0; row < rowCount(); ++row)
        for (int column = 0; column < columnCount(); ++column)
            if (column != check_column)
                item(row, column)->setText(QString());
    for (const TLevelCount& count : counts) {
        const int row = count.level;
        // A level past the last row has no items to write to and is skipped.
        if (row >= rowCount())
            continue;
        item(row, tries_column)->setText(QString::number(count.tries));
        item(row, successes_column)->setText(QString::number(count.successes));
        if (count.longest_failure_run)
            item(row, run_column)->setText(QString::number(*count.longest_failure_run));
        for (const auto& [column, kept] : {std::pair{stays_column, count.stays},
                                           std::pair{drops_column, count.drops},
                                           std::pair{destructions_column, count.destructions}})
            if (kept)
                item(row, column)->setText(QString::number(*kept));
    }
    for (int row = 0; row < rowCount(); ++row)
        show_check(row);
    filling_ = false;
    Q_EMIT edited();
}

void RecordsTable::paste_text(const QString& text)
{
    // "\r\n" comes first in the pattern so that a Windows line end counts as one break and not
    // two.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // Copied rows often end in a line break, and the empty line after it would blank a cell in the
    // row below the paste. Empty lines in the middle stay, so the rows after them keep their
    // places.
    while (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
        lines.removeLast();
    // A header row names its columns: a cell with a letter in it.
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    if (!lines.isEmpty() && lines.constFirst().contains(letter))
        lines.removeFirst();
    const QModelIndex at = currentIndex();
    const int top = at.isValid() ? at.row() : 0;
    // Cells land in the columns shown, in their order on screen.
    const std::vector<int> columns = typed_columns();
    const auto from = std::find(columns.begin(), columns.end(), at.isValid() ? at.column() : 0);
    // If the current column isn't a typed one, such as the check column, the paste starts at the
    // last typed column.
    const std::size_t left = from == columns.end() ? columns.size() - 1 : static_cast<std::size_t>(from - columns.begin());
    filling_ = true;
    // Lines below the last row and cells right of the last typed column are dropped; a paste adds
    // no rows.
    for (int i = 0; i < lines.size() && top + i < rowCount(); ++i) {
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        for (std::size_t j = 0; j < static_cast<std::size_t>(cells.size()) && left + j < columns.size(); ++j)
            item(top + i, columns[left + j])->setText(cells[static_cast<int>(j)].trimmed());
        show_check(top + i);
    }
    filling_ = false;
    Q_EMIT edited();
}

void RecordsTable::clear_selected()
{
    filling_ = true;
    for (QTableWidgetItem* cell : selectedItems())
        if (cell->column() != check_column)
            cell->setText(QString());
    for (int row = 0; row < rowCount(); ++row)
        show_check(row);
    filling_ = false;
    Q_EMIT edited();
}

void RecordsTable::keyPressEvent(QKeyEvent* event)
{
    // While a cell is being edited these keys belong to its text. Otherwise they are caught before
    // the base class, where any key press may open an editor.
    if (state() != QAbstractItemView::EditingState) {
        if (event->matches(QKeySequence::Paste)) {
            paste_text(QApplication::clipboard()->text());
            return;
        }
        if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
            clear_selected();
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

// The result is never empty, since this class hides outcome columns alone; paste_text and
// moveCursor count on that when they take the last entry.
std::vector<int> RecordsTable::typed_columns() const
{
    std::vector<int> columns;
    for (int column = 0; column < columnCount(); ++column)
        if (column != check_column && !isColumnHidden(column))
            columns.push_back(column);
    return columns;
}

void RecordsTable::set_outcomes(const TPossibleOutcomes& outcomes)
{
    const std::array<bool, outcome_columns.size()> shown{outcomes.stays, outcomes.drops,
                                                         outcomes.destructions};
    bool changed = false;
    for (std::size_t i = 0; i < outcome_columns.size(); ++i) {
        // Hidden equal to shown means the column is about to flip, so it must be compared before
        // setColumnHidden changes it.
        changed = changed || isColumnHidden(outcome_columns[i].column) == shown[i];
        setColumnHidden(outcome_columns[i].column, !shown[i]);
    }
    if (!changed)
        return;
    // check_row reads just the columns shown, so a row's verdict can change with no text touched:
    // 9 drops against 5 failures is a problem only while the drops column is visible.
    for (int row = 0; row < rowCount(); ++row)
        show_check(row);
    Q_EMIT edited();
}

// Lets the base class choose the target and steps in when that is the check column. Tab from the
// last typed cell of +2 goes to the tries of +3, and Shift+Tab from there comes back to the last
// typed cell of +2.
QModelIndex RecordsTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex from = currentIndex();
    QModelIndex to = QTableWidget::moveCursor(action, modifiers);
    if (to.column() != check_column)
        return to;
    // The check column is only read: Tab goes on to the next row's tries,
    // and the arrows stop before it.
    if (action == MoveNext && to.row() + 1 < rowCount())
        return model()->index(to.row() + 1, tries_column);
    // Tab at the end of the last row stays where it is.
    if (action == MoveNext)
        return from;
    return model()->index(to.row(), typed_columns().back());
}

} // namespace korvex::ui
