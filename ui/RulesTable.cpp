/*
 * Shows a rulebook's levels as rows of cells and turns what is typed into numbers. The table keeps
 * no rulebook: a finished edit reaches cell_changed, which parses the text, scales it and emits
 * fieldEdited. Whoever stores that number then passes the changed rulebook to show_row_check to
 * refresh the row's fault and its crystallize cell. Cells the program writes itself must not look
 * like edits, so filling and checking block the table's signals.
 */
#include "ui/RulesTable.h"

#include "engine/rules/rules_check.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace korvex::ui {

namespace {

const QColor fault_colour(176, 0, 0);

// Relies on the order of Column, where the chances come first and the price follows crystallize.
bool is_percent(int column) { return column <= RulesTable::crystallize; }

QTableWidgetItem* read_only_item()
{
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

// Works by stripping, so " 67,5 % " goes to "67,5 %", "67,5 ", "67,5" and at last 67.5. A lone "%"
// is left empty and counts as 0.
double cell_number(const QString& text)
{
    std::string bytes = text.trimmed().toStdString();
    if (!bytes.empty() && bytes.back() == '%')
        bytes.pop_back();
    while (!bytes.empty() && bytes.back() == ' ')
        bytes.pop_back();
    if (bytes.empty())
        return 0;
    // A comma is a decimal mark, not a thousands separator: "1,234" reads as 1.234, and "1,234.5"
    // ends up with two points and is refused below.
    for (char& c : bytes)
        if (c == ',')
            c = '.';
    double value = 0;
    const char* first = bytes.data();
    // std::from_chars takes a leading minus but no plus.
    if (*first == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, bytes.data() + bytes.size(), value);
    // from_chars stops at the first character it cannot use and still reports success, so "12abc"
    // is caught by comparing `end`. It also accepts "inf", hence the last test.
    if (ec != std::errc() || end != bytes.data() + bytes.size() || std::isinf(value))
        return std::numeric_limits<double>::quiet_NaN();
    return value;
}

// cell_number can read back whatever this writes: "?" is no number and gives not-a-number again,
// and a long price such as 1e+12 parses as it stands.
QString cell_text(double value)
{
    if (std::isnan(value))
        return QStringLiteral("?");
    return QString::number(value, 'g', 12);
}

double* rule_field(TLevelRule& rule, int column)
{
    switch (column) {
    case RulesTable::success: return &rule.success;
    case RulesTable::stay: return &rule.stay;
    case RulesTable::drop: return &rule.down;
    case RulesTable::destroy: return &rule.destroy;
    case RulesTable::price: return &rule.price;
    default: return nullptr;
    }
}

// Keeps Escape in an open cell for the cell (it puts the text back), not
// for the window's Escape, which would close the window and drop every
// edit; and can keep the open cell's text on demand.
class RulesTable::CellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        editor_ = QStyledItemDelegate::createEditor(parent, option, index);
        return editor_;
    }

    void commit()
    {
        // The QPointer turns null when the view destroys the editor, so a stale editor is not
        // touched.
        if (!editor_)
            return;
        QWidget* editor = editor_;
        // The order matters: the view takes the text out of the editor on commitData and lets the
        // editor go on closeEditor.
        Q_EMIT commitData(editor);
        Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

protected:
    bool eventFilter(QObject* editor, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Accepting the override makes Qt deliver Escape to the editor as an ordinary key
            // press, which the base class then handles by closing the cell without keeping its
            // text.
            event->accept();
            return true;
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    mutable QPointer<QWidget> editor_;
};

RulesTable::RulesTable(QWidget* parent)
    : QTableWidget(0, columns, parent), delegate_(new CellDelegate(this))
{
    // The view does not own its delegate; the parent passed to its constructor frees it.
    setItemDelegate(delegate_);
    setObjectName(QStringLiteral("levels"));
    setAccessibleName(QStringLiteral("Levels"));
    setAccessibleDescription(QStringLiteral(
        "One row a level. Type to replace a cell, Enter to keep it, Tab and the arrows to move"));
    setHorizontalHeaderLabels({QStringLiteral("Success %"), QStringLiteral("Stay %"),
                               QStringLiteral("Drop %"), QStringLiteral("Destroy %"),
                               QStringLiteral("Crystallize %"), QStringLiteral("Price"),
                               QStringLiteral("Check")});
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
    // Numbers take little room; the check, last, takes what is left for
    // its sentence.
    horizontalHeader()->setDefaultSectionSize(
        fontMetrics().horizontalAdvance(QStringLiteral("Crystallize %")) + 14);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(this, &QTableWidget::cellChanged, this, &RulesTable::cell_changed);
}

void RulesTable::commit_edit()
{
    // The cell's change runs through cell_changed before this returns, so a directly connected
    // listener has the number by then.
    if (state() == QAbstractItemView::EditingState)
        delegate_->commit();
}

void RulesTable::show_rules(const TRulebook& rules)
{
    filling_ = true;
    // Holds back the table's own signals, cellChanged among them; the model's still reach the
    // view, so it lays out and repaints.
    const QSignalBlocker blocker(this);
    const int rows = static_cast<int>(rules.levels.size());
    setRowCount(rows);
    QStringList names;
    for (int row = 0; row < rows; ++row) {
        names.append(QStringLiteral("+%1").arg(row));
        const TLevelRule& rule = rules.levels[static_cast<std::size_t>(row)];
        // In the order of Column, from success to price, because the loop below indexes it by
        // column.
        const double values[] = {
            rule.success, rule.stay, rule.down, rule.destroy, crystallize_chance(rule), rule.price};
        for (int column = 0; column < check; ++column) {
            QTableWidgetItem* cell =
                column == crystallize ? read_only_item() : new QTableWidgetItem;
            const double value = values[column];
            cell->setText(cell_text(is_percent(column) ? value * 100 : value));
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table owns the item and deletes the one it replaces, so no pointer to a cell may
            // be kept across a filling.
            setItem(row, column, cell);
        }
        setItem(row, check, read_only_item());
    }
    setVerticalHeaderLabels(names);
    // show_row_check uses the row's items without a null test, so they must all be in place by
    // now.
    for (int row = 0; row < rows; ++row)
        show_row_check(rules, row);
    filling_ = false;
}

void RulesTable::show_row_check(const TRulebook& rules, int row)
{
    // Setting the description on an editable cell counts as a cell change too. Unblocked, it would
    // reach cell_changed and emit fieldEdited for a number nobody typed.
    const QSignalBlocker blocker(this);
    const QString fault =
        QString::fromStdString(level_rules_error(rules, static_cast<std::size_t>(row)));
    QTableWidgetItem* cell = item(row, check);
    cell->setText(fault.isEmpty() ? QStringLiteral("OK") : fault);
    cell->setForeground(fault.isEmpty() ? palette().color(QPalette::Text) : fault_colour);
    // The column may be too narrow for the whole sentence.
    cell->setToolTip(fault);
    // A screen reader in any cell of the row hears what is wrong with it.
    for (int column = 0; column < check; ++column)
        item(row, column)->setData(Qt::AccessibleDescriptionRole, fault);
    const TLevelRule& rule = rules.levels[static_cast<std::size_t>(row)];
    // A row with text that is no number leaves no number to crystallize.
    const double sum = rule.success + rule.stay + rule.down + rule.destroy;
    // Not-a-number in any of the four chances carries into the sum and shows as "?". The price is
    // not part of it, so a bad price leaves this cell readable.
    item(row, crystallize)
        ->setText(cell_text(std::isnan(sum) ? sum : crystallize_chance(rule) * 100));
}

void RulesTable::cell_changed(int row, int column)
{
    if (filling_ || column == crystallize || column == check)
        return;
    const double number = cell_number(item(row, column)->text());
    // "67,5" goes out as 0.675 from a chance column and as 67.5 from the price. Not-a-number is
    // sent as well, so that the row's check can report it.
    Q_EMIT fieldEdited(row, column, is_percent(column) ? number / 100 : number);
}

} // namespace korvex::ui
