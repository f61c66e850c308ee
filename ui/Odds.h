#pragma once
// The odds window: for the stored settings, how many presses a climb from +0
// to the maximum takes (mean, median, 90th and 99th percentile), the chance
// to get there within a number of presses the user types, where the climb in
// progress and the last finished one stand, and a chart of the chance to
// reach the maximum within K presses. Built the first time it is opened;
// the shell calls refresh() after every press, stored settings and Reset
// while it is visible.
//
// Under them, "This session" (ui/SessionPanel): whether the session looks
// like a fair draw, its finished climbs drawn on the chart as steps.
//
// Object names say what a control shows ("median", "withinPresses",
// "chart"); a caption is named for its figure with "Caption" after it.

#include "engine/climb.h"
#include "engine/odds.h"
#include "engine/session.h"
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
class SessionPanel;

class OddsWindow final : public ToolWindow {
    Q_OBJECT

public:
    OddsWindow(const TEnchantState& state, const TClimbTracker& tracker, TSession& session,
               QWidget* parent);
    ~OddsWindow() override;

    // Shows the figures for the state and the tracker as they stand now.
    void refresh();

Q_SIGNALS:
    // "Export climbs…" (Ctrl+E) was clicked: the shell writes the CSV.
    void exportClimbsRequested();
    // "Auto-run…" was clicked: the shell opens the auto-run window.
    void autoRunRequested();

protected:
    void FormShow() override;
    void Btn_CloseClick() override;

private:
    void show_settings_figures();
    void show_within();
    void show_luck();
    void show_session();

    const TEnchantState& state_;
    const TClimbTracker& tracker_;
    TSession& session_;
    // The session's revision the chart's steps were drawn from.
    std::optional<std::uint64_t> steps_revision_;
    // The odds of the settings last shown; rebuilt when they change.
    std::unique_ptr<TClimbOdds> odds_;
    // The climb in progress grows a press at a time: its chance of going on
    // walks on from the press before, not from the first press.
    std::unique_ptr<TClimbWalk> current_walk_;
    // The last finished climb's chance of a longer climb, for its length,
    // so a press that ends no climb does not walk the distribution again.
    std::optional<std::pair<std::uint64_t, double>> last_longer_;

    QGroupBox* odds_group_;
    std::array<QLabel*, 5> captions_{};
    std::array<QLabel*, 5> figures_{};
    QLabel* within_caption_;
    QLineEdit* within_presses_;
    QLabel* presses_caption_;
    QLabel* within_chance_;
    QGroupBox* luck_group_;
    std::array<QLabel*, 3> luck_captions_{};
    std::array<QLabel*, 3> luck_figures_{};
    QGroupBox* chart_group_;
    CdfChart* chart_;
    SessionPanel* session_panel_;
    QToolButton* close_button_;
    QToolButton* export_button_;
    QToolButton* auto_run_button_;
};

} // namespace ui

} // namespace korvex
