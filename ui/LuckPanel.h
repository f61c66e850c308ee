#pragma once
// "Luck": where the climb in progress and the last finished one stand
// among all climbs with the stored settings: the presses so far, the chance
// of a climb longer than that, and the last climb's length with the share
// of climbs that take longer, under the settings' rules or a rulebook
// without pity. Beside "This session" (ui/SessionPanel) in
// the odds window; the marks it works out go on the odds window's chart.
//
// Object names: thisClimb, longerChance, lastClimb; each caption is its
// figure's name with "Caption" after it.

#include "engine/odds/odds.h"
#include "engine/press/state.h"
#include "engine/rules/rules_plan_odds.h"
#include "engine/session/session.h"
#include "engine/session/climb.h"
#include "ui/GroupFrame.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

class QLabel;

namespace korvex::ui {

class LuckPanel final : public GroupFrame {
    Q_OBJECT

public:
    explicit LuckPanel(QWidget* parent);
    ~LuckPanel() override;

    // Where a climb stands: its presses and P(T <= presses).
    struct Mark {
        double presses = 0;
        double chance = 0;
    };
    struct Marks {
        std::optional<Mark> current;
        std::optional<Mark> last;
    };

    // Shows the climbs the tracker counts, with the odds of the state's
    // settings, and answers their marks.
    Marks show_luck(const TEnchantState& state, const TClimbTracker& tracker);
    // log10 of the expected presses of a whole climb with the settings last shown.
    double mean_log10() const;

private:
    std::array<QLabel*, 3> figures_{};
    // The stored settings' odds of a whole climb; rebuilt when they change.
    std::unique_ptr<TClimbOdds> odds_;
    // Under a rulebook (without pity), its odds of a whole climb instead.
    std::unique_ptr<TRulesOdds> rules_odds_;
    // The climb in progress grows a press at a time: its chance of going on
    // walks on from the press before, not from the first press.
    std::unique_ptr<TClimbWalk> current_walk_;
    // The last finished climb's chance of a longer climb, for its length,
    // so a press that ends no climb does not walk the distribution again.
    std::optional<std::pair<std::uint64_t, double>> last_longer_;
};

} // namespace korvex::ui
