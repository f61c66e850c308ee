#pragma once
// The rules window's table of levels: one row a level (+0 up), its chances
// in percent (success, stay, drop, destroy, and crystallize as what they
// leave) and its price, and the row's own fault beside it. Typing in a cell
// replaces its text, Enter keeps it, Tab and the arrows move on. Text that
// is no number is held as not-a-number, so the row's check says so.

#include "engine/rules/rulebook.h"

#include <QTableWidget>

#include <functional>

namespace korvex::ui {

class RulesTable final : public QTableWidget {
    Q_OBJECT

public:
    enum Column { success, stay, drop, destroy, crystallize, price, check, columns };

    explicit RulesTable(QWidget* parent);

    // Shows `levels` afresh, row by row; `rules` names each row's fault.
    void show_rules(const TRulebook& rules);
    // Shows the check of one row (and what it leaves to crystallize) after
    // the level's rule in `rules` changed.
    void show_row_check(const TRulebook& rules, int row);

    // Keeps what is being typed in a cell, as Enter would; for the window's
    // buttons, whose keys reach them while a cell is open.
    void commit_edit();

Q_SIGNALS:
    // A cell's number changed; `value` is a chance (not a percentage) or a
    // price. Only that field changes, so the others keep every digit they
    // were loaded with.
    void fieldEdited(int level, int column, double value);

private:
    void cell_changed(int row, int column);

    class CellDelegate;
    CellDelegate* delegate_;
    bool filling_ = false;
};

// A cell's text as a number: "67", "67.5" and "67,5" alike, a trailing "%"
// and spaces allowed; empty is 0, anything else not-a-number.
double cell_number(const QString& text);

// A number as a cell shows it: up to 12 significant digits, so that 0.07
// in percent shows as 7 and not 7.000000000000001.
QString cell_text(double value);

// The field of `rule` a column edits; null for the columns worked out.
double* rule_field(TLevelRule& rule, int column);

} // namespace korvex::ui
