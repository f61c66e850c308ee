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
// Below, where the climb in progress and the last finished one stand, and a
// chart of both chances within K presses.
//
// Built the first time it is opened; the shell calls refresh() after every
// press, stored settings and Reset while it is visible.
//
// Under them, "This session" (ui/SessionPanel): whether the session looks
// like a fair draw, its finished climbs drawn on the chart as steps.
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
#include "ui/ToolWindow.h"

#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

namespace korvex {

namespace ui {

class CdfChart;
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

Q_SIGNALS:
    // "Export climbs…" (Ctrl+E) was clicked: the shell writes the CSV.
    void exportClimbsRequested();
    // "Auto-run…" was clicked: the shell opens the auto-run window.
    void autoRunRequested();
    // B was stored as the settings: the shell runs what follows the
    // settings window's OK.
    void settingsStored();

protected:
    void FormShow() override;
    void Btn_CloseClick() override;

private:
    // The figures of one setup, in a group of their own.
    struct Figures {
        QGroupBox* group = nullptr;
        std::array<QLabel*, 5> captions{};
        std::array<QLabel*, 5> values{};
        QLabel* within_caption = nullptr; // B's reads the presses typed for A
        QLabel* within = nullptr;
        QLabel* budget_caption = nullptr;
        QLabel* budget = nullptr;
    };
    // A setup's plan, price and odds as last shown.
    struct Setup {
        TClimbPlan plan;
        double price = 0;
        std::shared_ptr<const TPlanOdds> odds;
        // The presses for each of the percentiles (worked out with the
        // odds: far out, each can take a while).
        std::vector<double> presses;
    };

    Figures make_figures(const QRect& geometry, const char* prefix, const QString& reader_prefix);
    QLineEdit* make_field(QWidget* parent, const char* name, const QString& caption,
                          const QRect& geometry, int caption_left, const QString& reader_name);

    TClimbPlan plan_a() const;
    TClimbPlan plan_b() const;
    double price_a() const;
    double price_b() const;
    PlanRequest request() const;

    void schedule_recompute();
    // Asks the worker for the figures of the fields as they stand, and shows
    // them if they come within a frame; otherwise says they are being worked
    // out until show_answer takes them.
    void recompute();
    void answer_delivered();
    void show_answer(PlanAnswer answer);
    void show_exactness();
    void show_figures(const Setup& setup, Figures& figures);
    void show_within();
    void show_budget();
    void show_race();
    void show_chart();
    void title_figures(Figures& figures, const TClimbPlan& plan);
    void name_chart(const TClimbPlan& a);
    void show_luck();
    // The session's figures, and its climbs as steps on A's chart where A
    // is the whole climb the session counts.
    void show_session();
    // Whether the curve of the climb from +0 to the maximum that the tracker
    // and the session count is on the chart, for their marks and steps to
    // stand on: A itself, or drawn beside A where A starts above +0.
    bool whole_climb_on_chart() const;
    void start_edited();
    void follow_toggled(bool follow);
    void StoreBClick();

    TEnchantState& state_;
    const TClimbTracker& tracker_;
    TSession& session_;
    // The session's revision the chart's steps were drawn from, and
    // whether they were drawn (A the whole climb).
    std::optional<std::pair<std::uint64_t, bool>> steps_shown_;
    MessageBox message_box_;
    Setup a_;
    Setup b_;
    // The answer shown (its within, budget, race and chart figures).
    PlanAnswer shown_;
    // The request last asked for, and its id: answers to older ones are
    // dropped.
    std::optional<PlanRequest> asked_;
    std::uint64_t asked_id_ = 0;
    bool working_ = false;
    // The target follows the maximum until the user types one.
    bool target_typed_ = false;
    std::uint16_t shown_max_ = 0;
    QString shown_currency_;

    // The stored settings' odds of a whole climb, which the luck figures
    // read; rebuilt when the settings change.
    std::unique_ptr<TClimbOdds> odds_;
    // The climb in progress grows a press at a time: its chance of going on
    // walks on from the press before, not from the first press.
    std::unique_ptr<TClimbWalk> current_walk_;
    // The last finished climb's chance of a longer climb, for its length,
    // so a press that ends no climb does not walk the distribution again.
    std::optional<std::pair<std::uint64_t, double>> last_longer_;

    QGroupBox* plan_group_;
    QLineEdit* target_;
    QLineEdit* start_;
    QCheckBox* follow_;
    QLineEdit* price_;
    QLineEdit* currency_;
    QLineEdit* budget_;
    QGroupBox* what_if_group_;
    QLineEdit* b_rate_;
    QLineEdit* b_safe_;
    QLineEdit* b_target_;
    QLineEdit* b_price_;
    QToolButton* store_b_button_;
    Figures a_figures_;
    Figures b_figures_;
    QLineEdit* within_presses_;
    QLabel* presses_caption_;
    QGroupBox* luck_group_;
    std::array<QLabel*, 3> luck_captions_{};
    std::array<QLabel*, 3> luck_figures_{};
    QGroupBox* race_group_;
    QLabel* race_;
    QLabel* exactness_;
    QGroupBox* chart_group_;
    CdfChart* chart_;
    SessionPanel* session_panel_;
    QToolButton* close_button_;
    QToolButton* export_button_;
    QToolButton* auto_run_button_;
    QLabel* readout_;
    QTimer* recompute_timer_;
    // Last, so it stops (and delivers nothing more) before anything it
    // would deliver to goes.
    std::unique_ptr<PlanWorker> worker_;
};

} // namespace ui

} // namespace korvex
