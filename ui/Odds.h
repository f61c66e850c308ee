#pragma once
// The odds window, a planner of climbs: for a target level "to +N" and the
// level the item starts from "from +L" (where it stands now, following every
// press until the user types a level), how many presses the climb takes
// (mean, median, 90th and 99th percentile), the chance to get there within
// a number of presses the user types and within a budget, every figure in
// money too once a price per press is set. Beside it the same figures for a
// setup B ("What if…": rate, safe level, target, price) edited here without
// touching the stored settings, how often each setup gets there first, and a
// button that stores B as the settings through the settings window's rules.
// Below, where the climb in progress and the last finished one stand, a
// chart of both chances within K presses, and "This session": whether the
// session looks like a fair draw, its finished climbs drawn on the chart as
// steps.
//
// This window only puts its parts together and keeps them current; each
// part is a file of its own: the fields and the request they make
// (ui/OddsPlanFields), the figures of A and of B (ui/OddsFigures), the race
// (ui/OddsRace), the chart (ui/OddsChart), the luck of the climb
// (ui/LuckPanel), the session (ui/SessionPanel) and storing B
// (ui/OddsStoreB); the figures are worked out on a thread (ui/PlanWorker).
// The window can be resized: the chart takes the room, and where the screen
// is too small for everything, the parts scroll above the buttons.
//
// Under a rulebook in force, A climbs under it and a line above the parts
// says so; B climbs under the rules its "Rules" list names.
//
// Built the first time it is opened; the shell calls refresh() after every
// press, stored settings and Reset while it is visible.
//
// Object names say what a control shows ("median", "withinPresses",
// "chart"); a caption is named for its figure with "Caption" after it; B's
// figures carry A's names with a "b" before them ("bMedian").

#include "engine/odds/odds.h"
#include "engine/press/state.h"
#include "engine/session/climb.h"
#include "engine/session/session.h"
#include "ui/MessageBox.h"
#include "ui/PlanWorker.h"
#include "ui/RulesFiles.h"
#include "ui/ToolWindow.h"

#include <memory>
#include <optional>
#include <utility>

class QLabel;
class QScrollArea;
class QTimer;
class QToolButton;

namespace korvex {

namespace ui {

class LuckPanel;
class OddsChart;
class OddsFigures;
class OddsPlanFields;
class OddsRace;
class SessionPanel;

class OddsWindow final : public ToolWindow {
    Q_OBJECT

public:
    OddsWindow(TEnchantState& state, const TClimbTracker& tracker, TSession& session,
               QWidget* parent);
    ~OddsWindow() override;

    // Shows the figures for the state and the tracker as they stand now.
    void refresh();

    // The refusal box of "Store B as settings" goes through here, so a test
    // can answer it.
    MessageBox& message_box() { return message_box_; }
    // B's "Open a rulebook file…" asks and reads through here.
    RulesFiles& rules_files() { return rules_files_; }

Q_SIGNALS:
    // "Export climbs…" (Ctrl+E) was clicked: the shell writes the CSV.
    void exportClimbsRequested();
    // "Auto-run…" was clicked: the shell opens the auto-run window.
    void autoRunRequested();
    // "Records…" was clicked: the shell opens the records window.
    void recordsRequested();
    // B was stored as the settings: the shell runs what follows the
    // settings window's OK.
    void settingsStored();
    // B under a rulebook was stored: the shell puts that rulebook in force.
    void rulesStored(std::shared_ptr<const TRulebook> rules);

protected:
    void FormShow() override;
    void Btn_CloseClick() override;

private:
    // A setup's plan, price and odds as last shown.
    struct Setup {
        TSetupPlan setup;
        std::shared_ptr<const TSetupOdds> odds;
        // The presses for each of the percentiles (worked out with the
        // odds: far out, each can take a while).
        std::vector<double> presses;
    };

    void lay_out();
    PlanRequest request() const;
    void schedule_recompute();
    // Asks the worker for the figures of the fields as they stand, and shows
    // them if they come within a frame; otherwise says they are being worked
    // out until show_answer takes them.
    void recompute();
    void answer_delivered();
    void show_answer(PlanAnswer answer);
    void show_exactness();
    void show_within_and_budget();
    void show_chart();
    void show_luck();
    // The session's figures, and its climbs as steps on A's chart where A
    // is the whole climb the session counts.
    void show_session();
    // Whether the curve of the climb from +0 to the maximum that the tracker
    // and the session count is on the chart, for their marks and steps to
    // stand on: A itself, or drawn beside A where A starts above +0 (under
    // the settings' rules only).
    bool whole_climb_on_chart() const;
    // While a rulebook is in force A's figures follow it: a line above
    // them says so, naming it and its maximum.
    void show_rules_notice();
    void StoreBClick();
    void open_b_rules();

    TEnchantState& state_;
    const TClimbTracker& tracker_;
    TSession& session_;
    // The session's revision the chart's steps were drawn from, and
    // whether they were drawn (A the whole climb).
    std::optional<std::pair<std::uint64_t, bool>> steps_shown_;
    MessageBox message_box_;
    RulesFiles rules_files_;
    Setup a_;
    Setup b_;
    // The answer shown (its within, budget, race and chart figures).
    PlanAnswer shown_;
    // The request last asked for, and its id: answers to older ones are
    // dropped.
    std::optional<PlanRequest> asked_;
    std::uint64_t asked_id_ = 0;
    bool working_ = false;
    QString shown_currency_;

    QLabel* rules_notice_;
    OddsPlanFields* fields_;
    OddsFigures* a_figures_;
    OddsFigures* b_figures_;
    LuckPanel* luck_;
    OddsRace* race_;
    OddsChart* chart_group_;
    SessionPanel* session_panel_;
    QScrollArea* scroll_;
    QToolButton* store_b_button_;
    QToolButton* close_button_;
    QToolButton* export_button_;
    QToolButton* auto_run_button_;
    QToolButton* records_button_;
    QTimer* recompute_timer_;
    // Last, so it stops (and delivers nothing more) before anything it
    // would deliver to goes.
    std::unique_ptr<PlanWorker> worker_;
};

} // namespace ui

} // namespace korvex
