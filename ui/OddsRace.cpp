#include "ui/OddsRace.h"

#include "ui/FigureLabels.h"
#include "ui/Look.h"
#include "ui/OddsText.h"

#include <QLabel>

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
    race_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    race_->setProperty("figure", QStringLiteral("Which setup gets there first"));
    race_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    exactness_ = fitted_label(this, "exactness", QString(), QRect(10, 61, 338, 13), false);
    exactness_->setProperty("figure", QStringLiteral("Precision"));
}

void OddsRace::show_race(const TRace& race, std::uint16_t a_target, std::uint16_t b_target)
{
    auto percent = [](double chance) { return qt(format_percent(chance)); };
    const QString first = a_target == b_target
                              ? QStringLiteral("A reaches +%1 first in %2 of cases,")
                                    .arg(a_target)
                                    .arg(percent(race.a_first))
                              : QStringLiteral("A (to +%1) gets there first in %2 of cases,")
                                    .arg(a_target)
                                    .arg(percent(race.a_first));
    const QString second =
        a_target == b_target
            ? QStringLiteral("B in %1,").arg(percent(race.b_first))
            : QStringLiteral("B (to +%1) in %2,").arg(b_target).arg(percent(race.b_first));
    const QString third = QStringLiteral("the same press %1").arg(percent(race.same));
    race_->setText(first + QLatin1Char('\n') + second + QLatin1Char('\n') + third);
    race_->setAccessibleName(first + QLatin1Char(' ') + second + QLatin1Char(' ') + third);
}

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
