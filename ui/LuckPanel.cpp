#include "ui/LuckPanel.h"

#include <cmath>

#include "ui/FigureLabels.h"
#include "ui/Look.h"
#include "ui/OddsText.h"

#include <QLabel>

namespace korvex::ui {

LuckPanel::LuckPanel(QWidget* parent)
    : GroupFrame(parent, "luckGroup", QStringLiteral("Luck"), QRect(0, 0, 358, 82))
{
    const std::array<QString, 3> luck{QStringLiteral("This climb"),
                                      QStringLiteral("Chance of a longer climb"),
                                      QStringLiteral("Last finished climb")};
    const std::array<QByteArray, 3> objects{"thisClimb", "longerChance", "lastClimb"};
    for (std::size_t i = 0; i < luck.size(); ++i) {
        const int top = 17 + figure_row * static_cast<int>(i);
        fitted_label(this, (objects[i] + "Caption").constData(), luck[i] + QLatin1Char(':'),
                     QRect(10, top, 150, 13), true);
        figures_[i] =
            fitted_label(this, objects[i].constData(), QString(), QRect(165, top, 185, 13), false);
        figures_[i]->setProperty("figure", luck[i]);
        figures_[i]->setAccessibleName(luck[i]);
        figures_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    figures_[0]->setAccessibleDescription(
        QStringLiteral("A climb counts from a press made at +0 to the maximum"));
    // The last climb's standing gets a line of its own, under its length.
    figures_[2]->setAccessibleDescription(
        QStringLiteral("Its length and the share of climbs that take longer"));
    figures_[2]->setGeometry(165, 17 + figure_row * 2, 185, 29);
    figures_[2]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

LuckPanel::~LuckPanel() = default;

double LuckPanel::mean_log10() const
{
    if (rules_odds_)
        return std::log10(rules_odds_->expected_presses());
    return odds_ ? odds_->expected_presses_log10() : 0;
}

LuckPanel::Marks LuckPanel::show_luck(const TEnchantState& state, const TClimbTracker& tracker)
{
    // Under pity a climb's odds hang on the failures in a row it started
    // with, which the climbs counted don't keep: no figure pretends to know.
    if (!TSession::judges_climbs(state)) {
        show_figure(figures_[0], QStringLiteral("not judged under a pity rule"));
        show_figure(figures_[1], QStringLiteral("\u2013"));
        show_figure(figures_[2], QStringLiteral("\u2013"));
        return {};
    }
    const TClimbParams params = TClimbParams::of(state);
    if (state.rules) {
        if (!rules_odds_ || rules_odds_->rules() != *state.rules) {
            rules_odds_ = std::make_unique<TRulesOdds>(*state.rules, 0, 0);
            last_longer_.reset();
        }
    } else {
        rules_odds_.reset();
        if (!odds_ || odds_->params() != params) {
            current_walk_.reset(); // it reads the odds it was made with
            odds_ = std::make_unique<TClimbOdds>(params);
            current_walk_ = std::make_unique<TClimbWalk>(*odds_);
            last_longer_.reset();
        }
    }
    // A rulebook's curve is walked once and read anywhere; the classic
    // climb's walk goes on from where it last stood.
    auto longer_than = [&](double presses) {
        return rules_odds_ ? rules_odds_->chance_longer(presses)
                           : current_walk_->chance_longer(presses);
    };
    const std::uint16_t max = max_in_force(state);
    const bool same_settings = tracker.params() == params;
    Marks marks;

    const std::optional<std::uint64_t> current = same_settings ? tracker.current() : std::nullopt;
    if (current) {
        const auto presses = static_cast<double>(*current);
        const double longer = longer_than(presses);
        show_figure(figures_[0], (*current == 1 ? QStringLiteral("%1 press so far")
                                                : QStringLiteral("%1 presses so far"))
                                     .arg(grouped(*current)));
        show_figure(figures_[1], qt(format_percent(longer)));
        marks.current = Mark{presses, 1 - longer};
    } else {
        // A climb is counted from a press made at +0: at the maximum the
        // next press sends the item back there; anywhere else above +0 none
        // is in progress until it is back there.
        QString waiting;
        if (max == 0)
            waiting = QStringLiteral("nothing to climb");
        else if (state.enchant_level == 0)
            waiting = QStringLiteral("starts at +0");
        else if (state.enchant_level >= max)
            waiting = QStringLiteral("starts after the next press");
        else
            waiting = QStringLiteral("none yet: the item is at +%1").arg(state.enchant_level);
        show_figure(figures_[0], waiting);
        show_figure(figures_[1], QStringLiteral("\u2013"));
    }

    const TClimbTracker::TFinished& finished = tracker.finished();
    if (same_settings && finished.count > 0) {
        const auto presses = static_cast<double>(finished.last);
        if (!last_longer_ || last_longer_->first != finished.last)
            last_longer_.emplace(finished.last, longer_than(presses));
        const double longer = last_longer_->second;
        show_figure(figures_[2], QStringLiteral("%1 presses,\nluckier than %2 of climbs")
                                     .arg(grouped(finished.last))
                                     .arg(qt(format_percent(longer))));
        marks.last = Mark{presses, 1 - longer};
    } else {
        show_figure(figures_[2], QStringLiteral("none since the last Reset"));
    }
    return marks;
}

} // namespace korvex::ui
