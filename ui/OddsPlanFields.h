#pragma once
// The planner's fields and the request they make: "Plan (A, the stored
// settings)" with the target, the start (following the item until a level
// is typed), the price per press, its currency and a budget; "What if… (B)"
// with B's rate, safe level, target and price. Targets stay within the
// maximum while typed; B's rate within 100 and its safe level within what a
// level can hold, as the settings window keeps them.
//
// Under a rulebook in force, A climbs under it (to its maximum, with the
// failures in a row behind the item where the start follows it). B climbs
// under the rules chosen in "Rules": its own rate and safe level, the
// rulebook in force, one of the rulebooks to start from, or one read from a
// file.
//
// Object names: targetLevel, startLevel, startFollows, price, currency,
// budget, bRate, bSafe, bTarget, bPrice, bRules; each caption is its
// field's name with "Caption" after it.

#include "engine/odds/odds.h"
#include "engine/press/state.h"
#include "engine/rules/rules_presets.h"
#include "ui/PlanWorker.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

namespace korvex::ui {

class OddsPlanFields final : public QObject {
    Q_OBJECT

public:
    // Both groups are made in `parent`, for its layout to place.
    OddsPlanFields(QWidget* parent, const TEnchantState& state);

    QGroupBox* plan_group() const { return plan_group_; }
    QGroupBox* what_if_group() const { return what_if_group_; }

    // The start follows the item and the target the maximum (until typed),
    // as the state stands now.
    void follow_state();

    TClimbPlan plan_a() const;
    TClimbPlan plan_b() const;
    // The plans, prices and budget, with the presses typed beside the
    // figures (`within`), and the chances and chart every request asks for.
    PlanRequest request(std::optional<std::uint64_t> within) const;
    QString currency() const;

    // The fields in the order Tab visits them: A's, then B's.
    QList<QWidget*> a_tab_order() const;
    QList<QWidget*> b_tab_order() const;

    QString b_rate_text() const;
    QString b_safe_text() const;
    // The rulebook B climbs under; null: B's rate and safe level.
    std::shared_ptr<const TRulebook> b_rules() const;
    // A rulebook read from a file for B: listed under `title` (before the
    // entry that opens files) and chosen. Nothing chosen (cancelled or
    // refused): B's choice goes back to what it was.
    void opened_b_rules(std::optional<std::pair<QString, TRulebook>> opened);

    // Median, 90th, 99th; the 99.9th ends the chart.
    static constexpr std::array<double, 4> percentiles{0.5, 0.9, 0.99, 0.999};

Q_SIGNALS:
    // A field was edited by the user: the figures are out of date.
    void edited();
    // "Open a rulebook file…" was chosen in B's rules: the window asks which
    // file and answers with opened_b_rules.
    void openRulesRequested();

private:
    void start_edited();
    void follow_toggled(bool follow);
    double price_a() const;
    double price_b() const;
    // The highest level B's target can be, under B's rules.
    std::uint16_t b_max() const;
    // The rulebook in force listed while there is one, and B's rate and
    // safe level open only while B follows them.
    void sync_rules_choice();
    void b_rules_chosen();

    const TEnchantState& state_;
    // The target follows the maximum until the user types one.
    bool target_typed_ = false;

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
    QComboBox* b_rules_;
    // The rulebooks to start from B can climb under, made once so that a
    // choice keeps one rulebook (its figures are kept while it is the same).
    std::vector<std::shared_ptr<const TRulebook>> presets_;
    // B's choice before "Open a rulebook file…", to go back to.
    int chosen_before_open_ = 0;
};

} // namespace korvex::ui
