#pragma once
// The records window: is the game fair? The player types (or opens, or
// pastes from a spreadsheet) what they counted in the game, level by level,
// and reads at once, in words, how often a fair game gives records like
// theirs, whether any level still stands out after looking at them all,
// how many more tries would tell, and how rare their longest runs of
// failures are; a chart shows each level's rate with its interval over the
// stated one. The stated chances are those of the rules in force; where they
// give stays, drops or destructions, the table asks for those too and each
// level is tested over every outcome counted. Open… and Save As… read and
// write the records as CSV.
//
// The parts are files of their own: the table (ui/RecordsTable), the chart
// (ui/RecordsChart) and the words' runs (ui/RecordsText); the figures are
// the engine's (engine/records).
//
// Object names: recordsWindow, recordsTable, recordsChart, recordsWords,
// openRecords, saveRecords, Btn_Close.

#include "engine/press/state.h"
#include "engine/rules/rulebook.h"
#include "ui/MessageBox.h"
#include "ui/OpenDialog.h"
#include "ui/SaveDialog.h"
#include "ui/ToolWindow.h"

#include <optional>
#include <vector>

class QHBoxLayout;
class QToolButton;

namespace korvex::ui {

class RecordsChart;
class RecordsTable;
class RunView;

class RecordsWindow final : public ToolWindow {
    Q_OBJECT

public:
    RecordsWindow(const TEnchantState& state, SaveDialog& save_dialog, QWidget* parent);
    ~RecordsWindow() override;

    // Follows the settings in force: their levels and stated rates.
    void refresh();

    // The boxes and file questions go through these, so a test can answer them.
    MessageBox& message_box() { return message_box_; }
    OpenDialog& open_dialog() { return open_dialog_; }

protected:
    void FormShow() override;
    void Btn_CloseClick() override;

private:
    void lay_out();
    void recompute();
    void OpenClick();
    void SaveAsClick();

    const TEnchantState& state_;
    SaveDialog& save_dialog_;
    MessageBox message_box_;
    OpenDialog open_dialog_;
    // The rules as last followed, and their stated rate from +0 to the maximum.
    std::optional<TRulebook> rules_;
    std::vector<double> stated_;

    RecordsTable* table_;
    RecordsChart* chart_;
    RunView* words_;
    QToolButton* open_button_;
    QToolButton* save_button_;
    QToolButton* close_button_;
    QHBoxLayout* top_; // the table beside the chart
};

} // namespace korvex::ui
