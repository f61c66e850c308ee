/*
 * Puts into words which of two setups reaches its target first, and how exact the figures are. The
 * two labels are filled by separate calls that share no state, so the caller has to bring both up
 * to date when an answer comes.
 */
#include "ui/OddsRace.h"

#include "ui/FigureLabels.h"
#include "ui/Look.h"
#include "ui/OddsText.h"

#include <QLabel>

#include <array>
#include <string>
#include <vector>

namespace korvex::ui {

namespace {

// A race off by no more than this is as exact as every other figure.
constexpr double race_tolerance = 1e-9;

} // namespace

OddsRace::OddsRace(QWidget* parent)
    : GroupFrame(parent, "raceGroup", QStringLiteral("A against B"), QRect(0, 0, 358, 82))
{
    // Until the first answer comes (the plans are worked out on a thread),
    // the race says so rather than standing empty for a screen reader.
    race_ = fitted_label(this, "race", QStringLiteral("Working out the figures\u2026"),
                         QRect(10, 17, 338, 42), false);
    // The race takes up to three lines, so the text starts at the top of its 42 pixels.
    race_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    race_->setProperty("figure", QStringLiteral("Which setup gets there first"));
    race_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    exactness_ = fitted_label(this, "exactness", QString(), QRect(10, 61, 338, 13), false);
    exactness_->setProperty("figure", QStringLiteral("Precision"));
}

// With neither target in reach there are no shares to tell, so race is not read at all. Equal
// targets are named once; different ones are named for each setup.
void OddsRace::show_race(const TRace& race, std::uint16_t a_target, std::uint16_t b_target,
                         bool neither)
{
    if (neither) {
        const QString text = a_target == b_target
                                 ? QStringLiteral("Neither A nor B can reach +%1").arg(a_target)
                                 : QStringLiteral("Neither A (to +%1) nor B (to +%2) can get there")
                                       .arg(a_target)
                                       .arg(b_target);
        race_->setText(text);
        race_->setAccessibleName(text);
        return;
    }
    // Rounded together, so that the three add to 100 % as shown.
    const std::vector<std::u16string> shares =
        format_shares(std::array{race.a_first, race.b_first, race.same});
    // The index follows the order given to format_shares: 0 for A first, 1 for B first, 2 for the
    // same press.
    auto percent = [&](int i) { return qt(shares[static_cast<std::size_t>(i)]); };
    const QString first = a_target == b_target
                              ? QStringLiteral("A reaches +%1 first in %2 of cases,")
                                    .arg(a_target)
                                    .arg(percent(0))
                              : QStringLiteral("A (to +%1) gets there first in %2 of cases,")
                                    .arg(a_target)
                                    .arg(percent(0));
    const QString second =
        a_target == b_target
            ? QStringLiteral("B in %1,").arg(percent(1))
            : QStringLiteral("B (to +%1) in %2,").arg(b_target).arg(percent(1));
    const QString third = QStringLiteral("the same press %1").arg(percent(2));
    race_->setText(first + QLatin1Char('\n') + second + QLatin1Char('\n') + third);
    // The same words joined with spaces, so that a screen reader gets one running sentence without
    // line breaks.
    race_->setAccessibleName(first + QLatin1Char(' ') + second + QLatin1Char(' ') + third);
}

// While the work goes on race_error is ignored, so an error left from an earlier answer does not
// show. An error of exactly 1e-9 still counts as exact; 2e-9 is shown as a bound.
void OddsRace::show_exactness(bool working, double race_error)
{
    if (working)
        show_figure(exactness_, QStringLiteral("Working out the figures\u2026"));
    else if (race_error > race_tolerance) // every plan's figures are exact
        show_figure(exactness_, QStringLiteral("A against B bounded: ") + off_by(race_error));
    else
        show_figure(exactness_, QStringLiteral("Every figure is exact."));
}

} // namespace korvex::ui
