/*
 * Writes figures as text, falling back on a base-10 logarithm where a number has overflowed a
 * double to infinity.
 */
#include "ui/OddsText.h"

#include "engine/odds/odds.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace korvex::ui {

QString grouped(std::uint64_t count)
{
    // The locale is fixed, so the system's language does not change the separator.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(qulonglong{count});
}

QString presses_text(double presses, double log10_fallback, bool use_fallback)
{
    return qt(std::isinf(presses) && use_fallback ? format_presses_log10(log10_fallback)
                                                  : format_presses(presses));
}

QString with_money(const QString& presses, double cost, double cost_log10, bool priced,
                   const QString& currency)
{
    if (!priced)
        return presses;
    // A finite logarithm tells a cost too large for a double from one that is truly infinite.
    QString money =
        qt(std::isinf(cost) && std::isfinite(cost_log10) ? format_presses_log10(cost_log10)
                                                         : format_presses(cost));
    if (!currency.isEmpty())
        money += QLatin1Char(' ') + currency;
    // "cost" makes a sum without a currency read as money, not as a second
    // count of presses.
    return presses + QStringLiteral(" presses \u00b7 cost ") + money;
}

QString off_by(double error)
{
    // Steps of 0.01 %, rounded up and capped at 100 %: an error of 0.00042 is 4.2 steps, so 5,
    // written as 0.05 %.
    const double hundredths = std::min(std::ceil(error * 1e4), 1e4);
    if (hundredths <= 1)
        return QStringLiteral("off by less than 0.01 %");
    return QStringLiteral("off by at most %1").arg(qt(format_percent(hundredths / 1e4)));
}

} // namespace korvex::ui
