#pragma once
// The odds window: for the stored settings, how many presses a climb from +0
// to the maximum takes (mean, median, 90th and 99th percentile), the chance
// to get there within a number of presses the user types, where the climb in
// progress and the last finished one stand, and a chart of the chance to
// reach the maximum within K presses. Built the first time it is opened;
// the shell calls refresh() after every press, stored settings and Reset
// while it is visible.
//
// Controls, by object name:
//   GroupBox1  "Odds to +M"      Label1..Label5 captions, Label6..Label10 values:
//              expected presses, expected crystallizations, median, 90th and
//              99th percentile; Label11 "Within", Edit1 the presses typed,
//              Label12 "presses:", Label13 the chance
//   GroupBox2  "Luck"            Label14..Label16 captions, Label17..Label19
//              values: this climb, the chance of a longer one, the last
//              finished climb and its percentile
//   GroupBox3  "Chance to reach +M within K presses"   PaintBox1 the chart
//   Btn_Close

#include "engine/climb.h"
#include "engine/odds.h"
#include "engine/state.h"
#include "ui/ToolWindow.h"

#include <array>
#include <memory>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace korvex {

namespace ui {
class CdfChart;
}

class TForm4 final : public ui::ToolWindow {
    Q_OBJECT

public:
    TForm4(const TEnchantState& state, const TClimbTracker& tracker, QWidget* parent);
    ~TForm4() override;

    // Shows the figures for the state and the tracker as they stand now.
    void refresh();

protected:
    void FormShow() override;
    void Btn_CloseClick() override;

private:
    void Edit1Change();
    void show_settings_figures();
    void show_within();
    void show_luck();

    const TEnchantState& state_;
    const TClimbTracker& tracker_;
    // The odds of the settings last shown; rebuilt when they change.
    std::unique_ptr<TClimbOdds> odds_;
    // The last finished climb's chance of a longer climb, for its length,
    // so a press that ends no climb does not walk the distribution again.
    std::optional<std::pair<std::uint64_t, double>> last_longer_;

    QGroupBox* GroupBox1;
    std::array<QLabel*, 5> captions_{};
    std::array<QLabel*, 5> values_{};
    QLabel* Label11;
    QLineEdit* Edit1;
    QLabel* Label12;
    QLabel* Label13;
    QGroupBox* GroupBox2;
    std::array<QLabel*, 3> luck_captions_{};
    std::array<QLabel*, 3> luck_values_{};
    QGroupBox* GroupBox3;
    ui::CdfChart* PaintBox1;
    QToolButton* Btn_Close;
};

} // namespace korvex
