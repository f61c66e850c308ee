#pragma once
// One setup's figures in a group of their own, used for A and for B: the
// expected presses and crystallizations, the median, 90th and 99th
// percentile (in money too where a price is set), the chance within the
// presses typed and within the budget. The group is titled with the plan
// ("Odds to +16 from +3", B's "B: odds to …").
//
// Object names: A's group is oddsGroup with expectedPresses,
// expectedCrystallizations, median, percentile90, percentile99,
// withinChance, budgetChance, and the presses typed in withinPresses; B's
// group is bOddsGroup with the same names with a "b" before them
// ("bMedian"). A caption is named for its figure with "Caption" after it.

#include "engine/odds/odds.h"
#include "engine/rules/setup_odds.h"
#include "ui/GroupFrame.h"

#include <QRect>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;

namespace korvex::ui {

class OddsFigures final : public GroupFrame {
    Q_OBJECT

public:
    enum class Setup { A, B };

    OddsFigures(QWidget* parent, Setup setup);

    // A's field for the number of presses the within chances are for; null in B.
    QLineEdit* presses_field() const { return presses_field_; }

    void title(const TClimbPlan& plan);
    // `presses` holds the presses of the median, 90th and 99th percentile.
    void show_figures(const TSetupOdds& odds, const std::vector<double>& presses,
                      const QString& currency);
    void show_within(std::optional<std::uint64_t> presses, TBounded chance);
    void show_budget(std::optional<double> budget, const TSetupOdds& odds, TBounded chance);

private:
    Setup setup_;
    std::array<QLabel*, 5> values_{};
    QLabel* within_caption_ = nullptr; // B's reads the presses typed for A
    QLabel* within_ = nullptr;
    QRect within_caption_place_; // B's as laid out, before a long count widens it
    QRect within_place_;
    QLabel* budget_ = nullptr;
    QLineEdit* presses_field_ = nullptr;
};

} // namespace korvex::ui
