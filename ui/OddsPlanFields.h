#pragma once
// The planner's fields and the request they make: "Plan (A, the stored
// settings)" with the target, the start (following the item until a level
// is typed), the price per press, its currency and a budget; "What if… (B)"
// with B's rate, safe level, target and price. Targets stay within the
// maximum while typed; B's rate within 100 and its safe level within what a
// level can hold, as the settings window keeps them.
//
// Object names: targetLevel, startLevel, startFollows, price, currency,
// budget, bRate, bSafe, bTarget, bPrice; each caption is its field's name
// with "Caption" after it.

#include "engine/odds/odds.h"
#include "engine/press/state.h"
#include "ui/PlanWorker.h"

#include <QList>
#include <QObject>

#include <array>

#include <cstdint>
#include <optional>

class QCheckBox;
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

    // Median, 90th, 99th; the 99.9th ends the chart.
    static constexpr std::array<double, 4> percentiles{0.5, 0.9, 0.99, 0.999};

Q_SIGNALS:
    // A field was edited by the user: the figures are out of date.
    void edited();

private:
    void start_edited();
    void follow_toggled(bool follow);
    double price_a() const;
    double price_b() const;

    const TEnchantState& state_;
    // The target follows the maximum until the user types one.
    bool target_typed_ = false;
    std::uint16_t shown_max_ = 0;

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
};

} // namespace korvex::ui
