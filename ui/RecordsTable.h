#pragma once
// The records as the player types them: a row a level (+0 up to the level
// below the maximum) with its tries, successes and, where kept, the longest
// run of failures in a row; and where the rules in force have them, the
// stays, drops and destructions the player counted (columns shown only for
// the outcomes the rules can give, each optional). It behaves as a spreadsheet does: Tab and the
// arrows move between the cells, typing replaces a cell, Delete clears the
// cells selected, and a paste of rows a spreadsheet copied (tab-separated,
// with or without a header row) fills from the current cell on. The last
// column checks each row as it is typed ("more successes than tries"), in
// the row for the eye and as the row's cells' description for a screen
// reader.
//
// Object name: recordsTable.

#include "engine/records/records_check.h"

#include <QTableWidget>

#include <optional>
#include <span>
#include <vector>

namespace korvex::ui {

class RecordsTable final : public QTableWidget {
    Q_OBJECT

public:
    static constexpr int tries_column = 0;
    static constexpr int successes_column = 1;
    static constexpr int run_column = 2;
    // Shown where the rules give them.
    static constexpr int stays_column = 3;
    static constexpr int drops_column = 4;
    static constexpr int destructions_column = 5;
    static constexpr int check_column = 6;

    explicit RecordsTable(QWidget* parent);

    // A row for each of `levels` levels from +0; the rows kept keep their text.
    void set_levels(int levels);
    // The columns a player types into, as they stand on screen.
    std::vector<int> typed_columns() const;
    // Shows the columns of the outcomes the rules in force can give; the
    // text of a hidden one is kept but not read.
    void set_outcomes(const TPossibleOutcomes& outcomes);
    // The rows that make a count, in level order; rows left blank and rows
    // that fail their check are left out.
    std::vector<TLevelCount> counts() const;
    // Whether any row fails its check, and the first that does ("+3: more
    // successes than tries").
    std::optional<QString> first_problem() const;
    // Replaces every row with `counts` (whose levels are below the rows').
    void set_counts(std::span<const TLevelCount> counts);
    // The text at the current cell on, as a spreadsheet's copy gives it.
    void paste_text(const QString& text);

Q_SIGNALS:
    // Any cell's text changed, by typing, Delete, paste or opening a file.
    void edited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    struct RowCheck {
        std::optional<TLevelCount> count;
        QString problem; // empty where the row is fine or blank
    };
    RowCheck check_row(int row) const;
    void show_check(int row);
    void cell_changed(QTableWidgetItem* item);
    void clear_selected();

    bool filling_ = false; // while many cells change at once: one edited() after
};

} // namespace korvex::ui
