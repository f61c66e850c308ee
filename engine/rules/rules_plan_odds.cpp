#include "engine/rules/rules_plan_odds.h"

#include "engine/rules/detail/geometric_tail.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvex {

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The work one build may walk (state-presses), under a tenth of a second
// at worst and far less for any rulebook whose tail settles soon, and the
// most presses it keeps.
constexpr double curve_budget = 6e6;
constexpr double most_kept = 1e6;

detail::GeometricTail tail_of(const detail::WalkedCurve& curve)
{
    return {curve.done.back(), curve.live, curve.out, curve.finish};
}

// P(D <= t) from the walked curve and its geometric tail; NaN past a walk
// that ran out of work unsettled.
long double curve_within(const detail::WalkedCurve& curve, double t)
{
    const double last = static_cast<double>(curve.done.size()) - 1;
    if (t <= last)
        return curve.done[static_cast<std::size_t>(t)];
    if (curve.complete)
        return curve.done.back();
    if (!curve.settled)
        return nan;
    return detail::done_after(tail_of(curve), t - last);
}

} // namespace

TRulesOdds::TRulesOdds(TRulebook rules, std::uint16_t start, std::uint16_t target,
                       std::uint32_t failures)
    : rules_(std::move(rules)), start_(start)
{
    const auto top = static_cast<std::uint16_t>(rules_.levels.size());
    target_ = target == 0 ? top : target;
    valid_ = rules_error(rules_).empty() && target_ <= top && start_ <= target_;
    if (!valid_)
        return;
    chain_ = std::make_shared<const detail::LevelChain>(rules_, start_, target_, failures);
    if (!chain_->answers()) {
        valid_ = false;
        return;
    }
    finish_ = chain_->chance_to_finish();
    mean_ = chain_->expected_presses();
    cost_ = chain_->expected_cost();
    destructions_ = chain_->expected_destructions();
    crystallizations_ = chain_->expected_crystallizations();
    curve_ = chain_->curve(
        std::min(curve_budget, most_kept * static_cast<double>(chain_->states())));
}

bool TRulesOdds::exact() const
{
    return valid_ && (curve_.settled || curve_.complete);
}

bool TRulesOdds::cost_exact() const
{
    return valid_ && chain_->least_press_cost() == chain_->most_press_cost();
}

std::vector<double> TRulesOdds::chances_within(std::span<const double> presses) const
{
    std::vector<double> out;
    out.reserve(presses.size());
    for (const double k : presses)
        out.push_back(chance_within(k));
    return out;
}

std::vector<double> TRulesOdds::presses_for_chances(std::span<const double> chances) const
{
    std::vector<double> out;
    out.reserve(chances.size());
    for (const double chance : chances)
        out.push_back(presses_for_chance(chance));
    return out;
}

TBounded TRulesOdds::press_cost() const
{
    if (!valid_)
        return {nan, nan};
    return {chain_->least_press_cost(), chain_->most_press_cost()};
}

double TRulesOdds::chance_to_finish() const
{
    return valid_ ? finish_ : nan;
}

double TRulesOdds::expected_presses() const
{
    return valid_ ? mean_ : nan;
}

double TRulesOdds::expected_cost() const
{
    return valid_ ? cost_ : nan;
}

double TRulesOdds::expected_destructions() const
{
    return valid_ ? destructions_ : nan;
}

double TRulesOdds::expected_crystallizations() const
{
    return valid_ ? crystallizations_ : nan;
}

double TRulesOdds::chance_within(double presses) const
{
    if (!valid_ || std::isnan(presses))
        return nan;
    if (presses < 0)
        return 0;
    if (std::isinf(presses))
        return finish_;
    const double chance = static_cast<double>(curve_within(curve_, std::floor(presses)));
    return std::isnan(chance) ? nan : std::min(1.0, chance);
}

TBounded TRulesOdds::chance_within_bounds(double presses) const
{
    const double chance = chance_within(presses);
    if (!std::isnan(chance) || !valid_ || std::isnan(presses))
        return {chance, chance};
    // Past an unsettled walk: at least what finished within it, at most
    // that and all that was still under way.
    const double low = curve_.done.back();
    return {low, std::min(1.0, static_cast<double>(low + curve_.live))};
}

double TRulesOdds::chance_longer(double presses) const
{
    const double within = chance_within(presses);
    return std::isnan(within) ? nan : 1 - within;
}

double TRulesOdds::presses_for_chance(double chance) const
{
    if (!valid_ || std::isnan(chance))
        return nan;
    if (chance <= 0)
        return 0;
    const auto found = std::lower_bound(curve_.done.begin(), curve_.done.end(), chance);
    if (found != curve_.done.end())
        return static_cast<double>(found - curve_.done.begin());
    if (chance > finish_ || curve_.complete)
        return inf;
    if (!curve_.settled)
        return nan;
    const double last = static_cast<double>(curve_.done.size()) - 1;
    return last + detail::presses_until(tail_of(curve_), chance);
}

TBounded TRulesOdds::presses_for_chance_bounds(double chance) const
{
    const double presses = presses_for_chance(chance);
    if (!std::isnan(presses) || !valid_ || std::isnan(chance))
        return {presses, presses};
    // Unsettled past the walk: no press within it reached the chance.
    return {static_cast<double>(curve_.done.size()), inf};
}

TBounded TRulesOdds::chance_within_budget(double budget) const
{
    if (!valid_ || std::isnan(budget))
        return {nan, nan};
    if (budget < 0)
        return {0, 0};
    // A budget buys at least the presses at the dearest price, at most
    // those at the cheapest (any number where a press can be free).
    auto bought = [&](double price) { return price > 0 ? std::floor(budget / price) : inf; };
    const double low = chance_within_bounds(bought(chain_->most_press_cost())).low;
    const double high = chance_within_bounds(bought(chain_->least_press_cost())).high;
    return {low, high};
}

TBounded TRulesOdds::budget_for_chance(double chance) const
{
    if (!valid_ || std::isnan(chance))
        return {nan, nan};
    const TBounded presses = presses_for_chance_bounds(chance);
    if (presses.high == 0)
        return {0, 0};
    auto cost = [](double count, double price) { return price == 0 ? 0.0 : count * price; };
    return {cost(presses.low, chain_->least_press_cost()),
            cost(presses.high, chain_->most_press_cost())};
}

TCdfSamples cdf_samples(const TRulesOdds& odds, int points, double x_max)
{
    TCdfSamples samples;
    if (!odds.reachable() || points < 2 || !std::isfinite(x_max) || x_max < 0)
        return samples;
    for (int i = 0; i < points; ++i) {
        const double x = x_max * i / (points - 1);
        samples.x.push_back(x);
        samples.chance.push_back(odds.chance_within(x));
    }
    return samples;
}

namespace {

// One side of a race from press `t` on: what has finished by then, and a
// geometric tail of `left` still to finish, falling by `out` a press.
struct Side {
    long double done = 0, left = 0, out = 1;
};

Side side_at(const detail::WalkedCurve& curve, double t)
{
    Side side;
    side.done = curve_within(curve, t);
    if (!curve.complete && curve.settled) {
        const double last = static_cast<double>(curve.done.size()) - 1;
        side.out = curve.out;
        side.left = detail::left_after(tail_of(curve), t - last);
    }
    return side;
}

} // namespace

TRaceFigures race_figures(const TRulesOdds& a, const TRulesOdds& b)
{
    if (!a.valid() || !b.valid())
        return {{nan, nan, nan}, nan};
    const detail::WalkedCurve& ca = a.curve();
    const detail::WalkedCurve& cb = b.curve();
    const bool a_known = ca.settled || ca.complete, b_known = cb.settled || cb.complete;
    double end = static_cast<double>(std::max(ca.done.size(), cb.done.size())) - 1;
    if (!a_known)
        end = std::min(end, static_cast<double>(ca.done.size()) - 1);
    if (!b_known)
        end = std::min(end, static_cast<double>(cb.done.size()) - 1);
    long double a_first = 0, b_first = 0, same = 0;
    long double a_before = 0, b_before = 0; // P(D <= t - 1)
    for (double t = 0; t <= end; t += 1) {
        const long double a_now = curve_within(ca, t), b_now = curve_within(cb, t);
        const long double a_here = a_now - a_before, b_here = b_now - b_before;
        a_first += a_here * (1 - b_now);
        b_first += b_here * (1 - a_now);
        same += a_here * b_here;
        a_before = a_now;
        b_before = b_now;
    }
    if (!a_known || !b_known) {
        // Undecided: both still under way past `end`, the most any figure
        // can move.
        const double error =
            static_cast<double>(std::min(1 - a_before, 1 - b_before));
        return {{static_cast<double>(a_first), static_cast<double>(b_first),
                 static_cast<double>(same)},
                error};
    }
    // Both tails geometric (or over) past `end`: the sums in closed form.
    // A finishes at end + s with left_a out_a q_a^(s-1); B is still under
    // way then with (1 - done_b - left_b) + left_b q_b^s.
    const Side sa = side_at(ca, end), sb = side_at(cb, end);
    const long double never_a = 1 - sa.done - sa.left, never_b = 1 - sb.done - sb.left;
    const long double both = sa.out + sb.out - sa.out * sb.out; // 1 - q_a q_b
    if (sa.left > 0) {
        a_first += sa.left * never_b + sa.left * sa.out * sb.left * (1 - sb.out) / both;
    }
    if (sb.left > 0) {
        b_first += sb.left * never_a + sb.left * sb.out * sa.left * (1 - sa.out) / both;
    }
    if (sa.left > 0 && sb.left > 0)
        same += sa.left * sb.left * sa.out * sb.out / both;
    return {{static_cast<double>(a_first), static_cast<double>(b_first), static_cast<double>(same)},
            0};
}

} // namespace korvex
