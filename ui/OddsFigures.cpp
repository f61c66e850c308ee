#include "ui/OddsFigures.h"

#include "ui/FigureLabels.h"
#include "ui/Look.h"
#include "ui/OddsText.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace korvex::ui {

namespace {

constexpr int row = 16; // pixels from one line of figures to the next
constexpr std::array<double, 3> shown_percentiles{0.5, 0.9, 0.99};

} // namespace

OddsFigures::OddsFigures(QWidget* parent, Setup setup)
    : GroupFrame(parent, setup == Setup::A ? "oddsGroup" : "bOddsGroup", QString(),
                 QRect(0, 0, 358, 152)),
      setup_(setup)
{
    // Captions bold on the left, figures on the right, as in the settings
    // window.
    const bool b = setup == Setup::B;
    auto name = [&](const char* figure) {
        if (!b)
            return QByteArray(figure);
        return QByteArray("b") + static_cast<char>(std::toupper(static_cast<unsigned char>(figure[0]))) +
               (figure + 1);
    };
    auto caption = [&](const char* figure, const QString& text, int top) {
        return fitted_label(this, (name(figure) + "Caption").constData(), text,
                            QRect(10, top, 130, 13), true);
    };
    auto value = [&](const char* figure, int top, const QString& reader) {
        QLabel* label =
            fitted_label(this, name(figure).constData(), QString(), QRect(145, top, 205, 13), false);
        label->setProperty("figure", b ? QStringLiteral("B's ") + reader.toLower() : reader);
        label->setAccessibleName(label->property("figure").toString());
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    const std::array<QString, 5> names{QStringLiteral("Expected presses"),
                                       QStringLiteral("Expected crystallizations"),
                                       QStringLiteral("Median"), QStringLiteral("90th percentile"),
                                       QStringLiteral("99th percentile")};
    const std::array<const char*, 5> objects{"expectedPresses", "expectedCrystallizations",
                                             "median", "percentile90", "percentile99"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int top = 17 + row * static_cast<int>(i);
        caption(objects[i], names[i] + QLatin1Char(':'), top);
        values_[i] = value(objects[i], top, names[i]);
    }
    values_[2]->setAccessibleDescription(QStringLiteral("Half of all climbs take at most this"));
    values_[3]->setAccessibleDescription(QStringLiteral("9 climbs in 10 take at most this"));
    values_[4]->setAccessibleDescription(QStringLiteral("99 climbs in 100 take at most this"));
    within_caption_ = caption("within", QStringLiteral("Within"), 103);
    within_ = value("withinChance", 103, QStringLiteral("Chance within the presses typed"));
    caption("budgetChance", QStringLiteral("Within the budget:"), 127);
    budget_ = value("budgetChance", 127, QStringLiteral("Chance within the budget"));
    budget_->setAccessibleDescription(
        QStringLiteral("The chance to reach the target with the presses the budget pays for"));
    within_caption_place_ = within_caption_->geometry();
    within_place_ = within_->geometry();
    if (b)
        return;

    // A's within row takes the presses typed; B's reads the same number.
    within_caption_->setText(QStringLiteral("&Within"));
    within_caption_->resize(within_caption_->sizeHint().width(), 13);
    presses_field_ = new QLineEdit(QStringLiteral("1000"), this);
    presses_field_->setObjectName(QStringLiteral("withinPresses"));
    presses_field_->setGeometry(within_caption_->geometry().right() + 6, 99, 64, 21);
    presses_field_->setMaxLength(16);
    presses_field_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*")), presses_field_));
    presses_field_->setAccessibleName(QStringLiteral("Presses"));
    presses_field_->setAccessibleDescription(
        QStringLiteral("A number of presses; the chance to reach the target within it is shown "
                       "next to it, for A and for B"));
    QLabel* presses_caption =
        fitted_label(this, "withinPressesCaption", QStringLiteral("presses:"),
                     QRect(presses_field_->geometry().right() + 6, 103, 50, 13), true);
    presses_caption->resize(presses_caption->sizeHint().width(), 13);
    within_caption_->setBuddy(presses_field_);
    // The figure starts after "presses:" where a larger font pushes that past
    // the column of figures, and keeps its right edge.
    const int chance_left = std::max(within_->x(), presses_caption->geometry().right() + 6);
    within_->setGeometry(chance_left, 103, within_->geometry().right() + 1 - chance_left, 13);
}

void OddsFigures::title(const TClimbPlan& plan)
{
    setTitle((setup_ == Setup::B ? QStringLiteral("B: odds to +") : QStringLiteral("Odds to +")) +
             QString::number(target_level(plan)) + QStringLiteral(" from +") +
             QString::number(plan.start));
}

namespace {

// A chance, or the bounds it lies within where a rulebook's figures are
// not exact that far out.
QString chance_text(TBounded chance)
{
    if (chance.exact() || std::isnan(chance.low) || std::isnan(chance.high))
        return qt(format_percent(chance.exact() ? chance.low : std::nan("")));
    return QStringLiteral("%1 to %2").arg(qt(format_percent(chance.low)),
                                        qt(format_percent(chance.high)));
}

} // namespace

void OddsFigures::show_figures(const TSetupOdds& odds, const std::vector<double>& presses,
                               const QString& currency)
{
    const double mean = odds.expected_presses();
    const double mean_log10 = odds.expected_presses_log10();
    const bool reachable = odds.reachable();
    show_figure(values_[0], with_money(presses_text(mean, mean_log10, reachable),
                                       odds.expected_cost(), odds.expected_cost_log10(),
                                       odds.priced(), currency));
    // Without an end to the climb there is no end to crystallizing either.
    show_figure(values_[1], !reachable ? QStringLiteral("\u221e")
                                       : presses_text(odds.expected_crystallizations(),
                                                      odds.expected_crystallizations_log10(),
                                                      true));

    // A percentile past a double is that far out only because the mean is:
    // there the climb is exponential to any precision, K = -ln(1 - q) E[T].
    // A percentile past the end of a rulebook's walk is known only to be
    // beyond it. Under a rulebook whose presses cost differently, what a
    // percentile costs is no one sum, and only the presses show.
    const std::optional<double> price = odds.price_per_press();
    for (std::size_t i = 0; i < shown_percentiles.size(); ++i) {
        const double log10 = mean_log10 + std::log10(-std::log1p(-shown_percentiles[i]));
        QString text = presses_text(presses[i], log10, reachable);
        if (std::isnan(presses[i]) && reachable && odds.rules_odds()) {
            const auto walked = static_cast<double>(odds.rules_odds()->curve().done.size()) - 1;
            text = QStringLiteral("more than ") + qt(format_presses(walked));
        } else if (price) {
            text = with_money(text, cost_of(presses[i], *price), log10 + std::log10(*price),
                              *price > 0, currency);
        }
        show_figure(values_[i + 2], text);
    }
}

void OddsFigures::show_within(std::optional<std::uint64_t> presses, TBounded chance)
{
    if (setup_ == Setup::B) {
        const QString caption = QStringLiteral("Within %1 presses:")
                                    .arg(presses ? QString::number(*presses) : QStringLiteral("K"));
        within_caption_->setText(caption);
        // A count of many digits widens the caption, and the figure moves
        // right to make room, keeping its right edge, as A's does.
        within_caption_->resize(
            std::max(within_caption_place_.width(), within_caption_->sizeHint().width()),
            within_caption_place_.height());
        const int left = std::max(within_place_.left(), within_caption_->geometry().right() + 6);
        within_->setGeometry(left, within_place_.top(), within_place_.right() + 1 - left,
                             within_place_.height());
        within_->setProperty("figure", QStringLiteral("B's chance ") + caption.chopped(1).toLower());
    }
    show_figure(within_, presses ? chance_text(chance) : QStringLiteral("\u2013"));
}

void OddsFigures::show_budget(std::optional<double> budget, const TSetupOdds& odds,
                              TBounded chance)
{
    const std::optional<double> price = odds.price_per_press();
    if (!budget)
        show_figure(budget_, QStringLiteral("\u2013"));
    else if (!odds.priced())
        show_figure(budget_, QStringLiteral("set a price per press"));
    else if (price && *price > 0)
        show_figure(budget_, chance_text(chance) +
                                 QStringLiteral(" (%1 presses)")
                                     .arg(qt(format_presses(presses_in_budget(*budget, *price)))));
    else
        show_figure(budget_, chance_text(chance));
}

} // namespace korvex::ui
