// The odds of a plan: a climb to any target from where the item stands, in
// presses and in money, and two plans compared.
//
// From +L to +N (S' = min(S, N) the safe level below the target) the item
// first makes `lead` = max(0, S' - L) sure presses, then faces m = N -
// max(L, S') risky steps. It passes them all with p^m, after N - L presses;
// otherwise it fails at the j-th risky step (chance (1-p) p^j) after lead +
// j + 1 presses, and from +0 a whole climb T to +N follows. So
//   P(D <= t) = p^m [t >= N - L] + sum_j (1-p) p^j P(T <= t - lead - 1 - j).

#include "engine/odds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvex {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double almost_one = 1 - 0x1p-53;
// Failure terms past the one whose weight falls below this change no
// chance a double can show.
constexpr double negligible = 0x1p-64;

bool good_price(double price)
{
    return price >= 0 && price < inf;
}

} // namespace

std::uint16_t target_level(const TClimbPlan& plan)
{
    return plan.target == 0 ? plan.params.max : plan.target;
}

bool valid(const TClimbPlan& plan)
{
    const std::uint16_t target = target_level(plan);
    return target <= plan.params.max && plan.start <= target;
}

TClimbParams target_climb(const TClimbPlan& plan)
{
    const std::uint16_t target = target_level(plan);
    return {plan.params.rate, std::min(plan.params.safe, target), target};
}

TPlanOdds::TPlanOdds(const TClimbPlan& plan, std::vector<double> chances)
    : plan_(plan), valid_(korvex::valid(plan)),
      climb_(korvex::valid(plan) ? target_climb(plan) : TClimbParams{},
             plan.start == 0 ? std::move(chances) : std::vector<double>{})
{
    if (!valid_)
        return;
    const TClimbParams climb = target_climb(plan);
    const int start = plan.start;
    p_ = plan.params.rate >= 100 ? 1.0 : plan.params.rate / 100.0;
    lead_ = std::max(0, climb.safe - start);
    risky_ = climb.max - std::max<int>(start, climb.safe);
    straight_ = climb.max - start;
    pass_ = risky_ == 0 ? 1.0
                        : static_cast<double>(std::pow(plan.params.rate / 100.0L, risky_));
    if (plan.params.rate >= 100)
        pass_ = 1;
}

bool TPlanOdds::reachable() const
{
    return valid_ && (risky_ == 0 || p_ > 0);
}

bool TPlanOdds::certain() const
{
    return valid_ && (risky_ == 0 || p_ == 1);
}

bool TPlanOdds::exact() const
{
    return !valid_ || certain() || !reachable() || climb_.tail_settled();
}

double TPlanOdds::chance_error() const
{
    if (exact())
        return 0;
    return 0.5 * std::pow(p_, target_climb(plan_).max - target_climb(plan_).safe);
}

double TPlanOdds::expected_presses() const
{
    if (!valid_)
        return nan;
    if (!reachable())
        return inf;
    if (certain())
        return straight_;
    if (plan_.start == 0)
        return climb_.expected_presses();
    // The first attempt, then a whole climb after its failure.
    return lead_ + -std::expm1(risky_ * std::log(p_)) / (1 - p_) +
           (1 - pass_) * climb_.expected_presses();
}

double TPlanOdds::expected_presses_log10() const
{
    if (!valid_)
        return nan;
    const double mean = expected_presses();
    if (mean < inf)
        return std::log10(mean);
    if (!reachable())
        return inf;
    // Past a double: the whole climb after the failure is all that counts.
    return std::log10(1 - pass_) + climb_.expected_presses_log10();
}

std::vector<double> TPlanOdds::chances_within(std::span<const double> presses) const
{
    std::vector<double> out(presses.size(), nan);
    if (!valid_)
        return out;
    if (plan_.start == 0 && reachable() && !certain())
        return climb_.chances_within(presses);
    // Every failure term of every question in one batch of the climb's.
    std::vector<double> args;
    std::vector<std::pair<std::size_t, std::size_t>> ranges(presses.size(), {0, 0});
    for (std::size_t i = 0; i < presses.size(); ++i) {
        const double t = std::floor(presses[i]);
        if (std::isnan(t))
            continue;
        if (t < 0 || !reachable()) {
            out[i] = t == inf && certain() ? 1.0 : 0.0;
            continue;
        }
        if (t == inf) {
            out[i] = 1;
            continue;
        }
        if (certain()) {
            out[i] = t >= straight_ ? 1.0 : 0.0;
            continue;
        }
        ranges[i].first = args.size();
        double weight = 1 - p_;
        for (int j = 0; j < risky_ && weight > negligible; ++j, weight *= p_) {
            const double x = t - lead_ - 1 - j;
            if (x < target_climb(plan_).max)
                break;
            args.push_back(x);
        }
        ranges[i].second = args.size();
    }
    const std::vector<double> climb = climb_.chances_within(args);
    for (std::size_t i = 0; i < presses.size(); ++i) {
        if (ranges[i].first == ranges[i].second && !std::isnan(out[i]))
            continue;
        const double t = std::floor(presses[i]);
        if (std::isnan(t))
            continue;
        double sum = t >= straight_ ? pass_ : 0.0;
        double weight = 1 - p_;
        for (std::size_t k = ranges[i].first; k < ranges[i].second; ++k, weight *= p_)
            sum += weight * climb[k];
        out[i] = std::min(sum, almost_one);
    }
    return out;
}

double TPlanOdds::chance_within(double presses) const
{
    return chances_within(std::span<const double>(&presses, 1)).front();
}

double TPlanOdds::chance_longer(double presses) const
{
    if (!valid_ || std::isnan(presses))
        return nan;
    if (plan_.start == 0)
        return climb_.chance_longer(presses);
    return 1 - chance_within(presses);
}

std::vector<double> TPlanOdds::presses_for_chances(std::span<const double> chances) const
{
    std::vector<double> out(chances.size(), nan);
    if (!valid_)
        return out;
    if (plan_.start == 0)
        return climb_.presses_for_chances(chances);
    for (std::size_t i = 0; i < chances.size(); ++i) {
        const double chance = chances[i];
        if (std::isnan(chance))
            continue;
        if (chance <= 0) {
            out[i] = 0;
            continue;
        }
        if (chance > 1 || !reachable() || (!certain() && chance > almost_one)) {
            out[i] = inf;
            continue;
        }
        if (certain()) {
            out[i] = straight_;
            continue;
        }
        // D is at most the run to the target plus a whole climb.
        double lo = -1;
        double hi = straight_ + climb_.presses_for_chance(chance);
        if (!(hi < inf)) {
            out[i] = inf;
            continue;
        }
        while (hi - lo > 1) {
            const double mid = std::floor(lo + (hi - lo) / 2);
            (chance_within(mid) >= chance ? hi : lo) = mid;
        }
        out[i] = hi;
    }
    return out;
}

double TPlanOdds::presses_for_chance(double chance) const
{
    return presses_for_chances(std::span<const double>(&chance, 1)).front();
}

std::vector<double> TPlanOdds::masses(std::int64_t first, std::int64_t last) const
{
    std::vector<double> t;
    for (std::int64_t k = first - 1; k <= last; ++k)
        t.push_back(static_cast<double>(k));
    const std::vector<double> within = chances_within(t);
    std::vector<double> out;
    for (std::size_t k = 1; k < within.size(); ++k)
        out.push_back(std::max(0.0, within[k] - within[k - 1]));
    return out;
}

TRace race(const TPlanOdds& a, const TPlanOdds& b)
{
    if (!a.valid() || !b.valid())
        return {nan, nan, nan};
    if (!a.reachable() || !b.reachable()) {
        if (!a.reachable() && !b.reachable())
            return {0, 0, 1}; // never against never
        return a.reachable() ? TRace{1, 0, 0} : TRace{0, 1, 0};
    }
    const double far = std::max(a.presses_for_chance(1 - 1e-12), b.presses_for_chance(1 - 1e-12));
    const auto last = static_cast<std::int64_t>(std::min(far, 4e6));
    const std::vector<double> ma = a.masses(0, last);
    const std::vector<double> mb = b.masses(0, last);
    TRace out;
    double a_done = 0, b_done = 0;
    for (std::size_t t = 0; t < ma.size(); ++t) {
        out.same += ma[t] * mb[t];
        out.a_first += ma[t] * (1 - b_done - mb[t]);
        out.b_first += mb[t] * (1 - a_done - ma[t]);
        a_done += ma[t];
        b_done += mb[t];
    }
    const double rest = std::max(0.0, 1 - out.same - out.a_first - out.b_first);
    out.a_first += rest / 2;
    out.b_first += rest / 2;
    return out;
}

double expected_presses(const TClimbPlan& plan)
{
    return TPlanOdds(plan).expected_presses();
}

double chance_within(const TClimbPlan& plan, double presses)
{
    return TPlanOdds(plan).chance_within(presses);
}

double presses_for_chance(const TClimbPlan& plan, double chance)
{
    return TPlanOdds(plan, {chance}).presses_for_chance(chance);
}

TRace race(const TClimbPlan& a, const TClimbPlan& b)
{
    return race(TPlanOdds(a), TPlanOdds(b));
}

double cost_of(double presses, double price)
{
    if (!good_price(price) || std::isnan(presses))
        return nan;
    if (presses == inf)
        return inf;
    return price * presses;
}

double presses_in_budget(double budget, double price)
{
    if (!good_price(price) || std::isnan(budget))
        return nan;
    if (price == 0)
        return budget >= 0 ? inf : -inf;
    return std::floor(budget / price);
}

double expected_cost(const TPlanOdds& odds, double price)
{
    return cost_of(odds.expected_presses(), price);
}

double chance_within_budget(const TPlanOdds& odds, double budget, double price)
{
    const double presses = presses_in_budget(budget, price);
    if (std::isnan(presses))
        return nan;
    return presses == -inf ? (odds.valid() ? 0.0 : nan) : odds.chance_within(presses);
}

double cost_for_chance(const TPlanOdds& odds, double chance, double price)
{
    return cost_of(odds.presses_for_chance(chance), price);
}

TCdfSamples cdf_samples(const TPlanOdds& odds, int points, double x_max)
{
    TCdfSamples out;
    if (!odds.reachable() || points < 2)
        return out;
    const double last = points - 1;
    if (odds.certain())
        x_max = std::max(1.0, 2.0 * odds.expected_presses());
    if (!(x_max < 1e300)) {
        out.in_means = true;
        for (int i = 0; i < points; ++i) {
            out.x.push_back(7 * i / last);
            out.chance.push_back(-std::expm1(-out.x.back()));
        }
        return out;
    }
    x_max = std::max(x_max, 1.0);
    for (int i = 0; i < points; ++i)
        out.x.push_back(std::round(x_max * i / last));
    out.chance = odds.chances_within(out.x);
    return out;
}

} // namespace korvex
