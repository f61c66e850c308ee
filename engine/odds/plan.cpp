// The odds of a plan: a climb to any target from where the item stands, in
// presses and in money, and two plans compared.
//
// From +L to +N (S' = min(S, N) the safe level below the target) the item
// first makes `lead` = max(0, S' - L) sure presses, then faces m = N -
// max(L, S') risky steps. It passes them all with p^m, after N - L presses;
// otherwise it fails at the j-th risky step (chance (1-p) p^j) after lead +
// j + 1 presses, and from +0 a whole climb T to +N follows. So
//   P(D <= t) = p^m [t >= N - L] + G(t),
//   G(t) = sum_{j<m} (1-p) p^j P(T <= t - lead - 1 - j),
// and G, a sum over a sliding window weighted by powers of p, follows
//   G(t) = p G(t-1) + (1-p) (P(T <= x) - p^m P(T <= x - m)), x = t - lead - 1,
// one step per press along the climb's own walk; the chance of going on
// likewise. Past the walk every term shrinks by the climb's tail ratio a
// press, and so does the plan's chance of going on; where the climb keeps a
// staircase instead, the plan is counted attempt by attempt.

#include "engine/odds/chart.h"
#include "engine/odds/odds.h"
#include "engine/odds/plan_walk.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

namespace korvex {
namespace {

using detail::almost_one;
using detail::below_chance;
using detail::longer_decided;
using detail::within_of;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Failure terms past the one whose weight falls below this share change no
// chance a double can show.
constexpr double negligible = 0x1p-64;

bool good_price(double price) { return price >= 0 && price < inf; }

// The climbs from +0 that plans lately read, for the plans from the next
// start level to the same target: the press that moves the item moves the
// start, not the climb, and building the climb is a walk of its own. A few
// are kept (plan A and B and a target or two typed), each a few tens of KB.
std::shared_ptr<const TClimbOdds> shared_climb(const TClimbParams& params)
{
    static std::mutex mutex;
    static std::vector<std::shared_ptr<const TClimbOdds>> kept;
    constexpr std::size_t keep = 4;
    {
        const std::lock_guard lock(mutex);
        const auto found = std::find_if(
            kept.begin(), kept.end(), [&](const auto& climb) { return climb->params() == params; });
        if (found != kept.end()) {
            std::shared_ptr<const TClimbOdds> climb = *found;
            kept.erase(found);
            kept.push_back(climb);
            return climb;
        }
    }
    // Built outside the lock: another thread asking for other settings
    // need not wait for this walk.
    auto climb = std::make_shared<const TClimbOdds>(params);
    const std::lock_guard lock(mutex);
    if (kept.size() >= keep)
        kept.erase(kept.begin());
    kept.push_back(climb);
    return climb;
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
      climb_(plan.start == 0 || !korvex::valid(plan)
                 ? std::make_shared<const TClimbOdds>(
                       korvex::valid(plan) ? target_climb(plan) : TClimbParams{}, chances)
                 : shared_climb(target_climb(plan)))
{
    if (!valid_)
        return;
    const TClimbParams climb = target_climb(plan);
    const int start = plan.start;
    p_ = plan.params.rate >= 100 ? 1.0 : plan.params.rate / 100.0;
    lead_ = std::max(0, climb.safe - start);
    risky_ = climb.max - std::max<int>(start, climb.safe);
    straight_ = climb.max - start;
    pass_ = risky_ == 0 || p_ == 1 ? 1.0 : detail::power_of_rate(plan.params.rate, risky_);
    own_ = start > 0 && reachable() && !certain();
    if (!own_)
        return;

    // The walk: as far as the climb's own, plus the failure terms' spread,
    // or until the chance is decided to a double.
    const double climb_end = climb_->walk_end();
    const int risky_climb = climb.max - climb.safe;
    one_step_ = risky_climb == 1;
    staircase_ = risky_climb >= 2 && climb_->counts_attempts();
    if (staircase_)
        cycles_ = {p_, climb.safe, risky_climb, risky_, lead_, pass_};
    const double last = climb_end + lead_ + 1 + (staircase_ ? 0 : risky_);
    detail::WalkRecord record(std::move(chances));
    detail::PlanWalk walk(*climb_, lead_, risky_, pass_);
    walk.run(static_cast<std::int64_t>(last), [&](std::int64_t t, double finished, double longer) {
        return record.visit(t, TClimbOdds::checkpoint_stride, finished, longer);
    });
    decided_ = record.decided;
    checkpoints_ = std::move(record.checkpoints);
    noted_ = std::move(record.noted);
    end_ = static_cast<double>(walk.time());
    finished_end_ = walk.finished();
    longer_end_ = walk.longer();
}

bool TPlanOdds::reachable() const { return valid_ && (risky_ == 0 || p_ > 0); }

bool TPlanOdds::certain() const { return valid_ && (risky_ == 0 || p_ == 1); }

double TPlanOdds::expected_presses() const
{
    if (!valid_)
        return nan;
    if (!reachable())
        return inf;
    if (certain())
        return straight_;
    if (plan_.start == 0)
        return climb_->expected_presses();
    // The first attempt, then a whole climb after its failure.
    return lead_ + -std::expm1(risky_ * std::log(p_)) / (1 - p_) +
           (1 - pass_) * climb_->expected_presses();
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
    return std::log10(1 - pass_) + climb_->expected_presses_log10();
}

std::pair<double, double> TPlanOdds::mixed(double t) const
{
    // The failure terms down to a negligible weight, each from the climb's
    // odds (past its walk, so each is a formula).
    std::vector<double> args;
    double weight = 1 - p_;
    for (int j = 0; j < risky_ && weight > negligible; ++j, weight *= p_)
        args.push_back(t - lead_ - 1 - j);
    const std::vector<double> within = climb_->chances_within(args);
    double finished = t >= straight_ ? pass_ : 0.0;
    double longer = t >= straight_ ? 0.0 : pass_;
    weight = 1 - p_;
    for (std::size_t j = 0; j < args.size(); ++j, weight *= p_) {
        finished += weight * within[j];
        // Within the climb's walk each chance of going on would be a walk
        // of its own: there 1 - the chance within stands for it.
        longer += weight *
                  (args[j] > climb_->walk_end() ? climb_->chance_longer(args[j]) : 1 - within[j]);
    }
    return {finished, longer};
}

double TPlanOdds::tail_longer(double t) const
{
    if (one_step_) // one failure term, itself a closed form
        return mixed(t).second;
    if (staircase_) {
        const double longer = cycles_.within_longer(t).second;
        if (!std::isnan(longer))
            return std::min(longer_end_, longer);
        return std::min(longer_end_, mixed(t).second);
    }
    // Every failure term shrinks by the climb's tail ratio a press.
    return std::min(longer_end_, longer_end_ * std::exp((t - end_) * climb_->tail_log_ratio()));
}

double TPlanOdds::tail_within(double t) const
{
    if (decided_)
        return almost_one;
    const double at_end = within_of(finished_end_, longer_end_);
    if (one_step_) {
        const auto [finished, longer] = mixed(t);
        return std::max(at_end, within_of(finished, longer));
    }
    if (staircase_) {
        const auto [within, longer] = cycles_.within_longer(t);
        if (!std::isnan(within))
            return std::max(at_end, within_of(within, longer));
    }
    const double longer = tail_longer(t);
    if (longer <= 0.5)
        return std::max(at_end, within_of(0, longer));
    if (!staircase_) {
        // What stops going on has finished: the chance of having finished
        // grows by what the chance of going on loses from the end of the
        // walk, a sum of positive parts that keeps its precision however
        // small, in O(1) where summing the failure terms costs one climb
        // query each.
        const double gained = longer_end_ * -std::expm1((t - end_) * climb_->tail_log_ratio());
        return std::max(at_end, within_of(finished_end_ + gained, longer));
    }
    return std::max(at_end, within_of(mixed(t).first, longer));
}

std::vector<double> TPlanOdds::chances_within(std::span<const double> presses) const
{
    std::vector<double> out(presses.size(), nan);
    if (!valid_)
        return out;
    if (plan_.start == 0 && reachable() && !certain())
        return climb_->chances_within(presses);
    std::vector<std::pair<std::int64_t, std::size_t>> to_walk;
    for (std::size_t i = 0; i < presses.size(); ++i) {
        const double t = std::floor(presses[i]);
        if (std::isnan(t))
            continue;
        if (t < 0 || !reachable())
            out[i] = 0;
        else if (certain())
            out[i] = t >= straight_ ? 1.0 : 0.0;
        else if (t == inf)
            out[i] = 1;
        else if (t > end_)
            out[i] = tail_within(t);
        else if (std::fmod(t, TClimbOdds::checkpoint_stride) == 0)
            out[i] =
                checkpoints_[static_cast<std::size_t>(t) / TClimbOdds::checkpoint_stride].first;
        else
            to_walk.emplace_back(static_cast<std::int64_t>(t), i);
    }
    if (!to_walk.empty()) {
        std::sort(to_walk.begin(), to_walk.end());
        detail::PlanWalk walk(*climb_, lead_, risky_, pass_);
        detail::walk_to_presses(walk, to_walk, out);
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
    const double t = std::floor(presses);
    if (t < 0 || !reachable())
        return 1;
    if (certain())
        return t >= straight_ ? 0.0 : 1.0;
    if (t == inf)
        return 0;
    if (plan_.start == 0)
        return climb_->chance_longer(t);
    if (t > end_)
        return tail_longer(t);
    if (std::fmod(t, TClimbOdds::checkpoint_stride) == 0)
        return checkpoints_[static_cast<std::size_t>(t) / TClimbOdds::checkpoint_stride].second;
    detail::PlanWalk walk(*climb_, lead_, risky_, pass_);
    walk.run(static_cast<std::int64_t>(t), [](std::int64_t, double, double) { return true; });
    return walk.longer();
}

double TPlanOdds::tail_presses_for(double chance) const
{
    auto within = [this](double t) { return tail_within(t); };
    const double log_ratio = climb_->tail_log_ratio();
    if (!staircase_ && !one_step_ && log_ratio < 0) {
        // The chance of going on shrinks by the climb's tail ratio a press
        // from the walk's end: next to where it is 1 - chance (where it is
        // above one half the chance within is its own sum, close to that).
        const double guess = end_ + std::log((1 - chance) / longer_end_) / log_ratio;
        if (std::isfinite(guess))
            return detail::first_reaching_near(guess, risky_ + 4 + 1e-12 * guess, end_, chance,
                                               within);
    }
    if (!staircase_ || !(chance > pass_))
        return detail::first_reaching(end_, chance, within);
    // Past the stairs the climb after a failure follows its smooth middle,
    // geometric in the presses: where it reaches its share of the chance,
    // delayed by the first attempt.
    const double shrink = -log_ratio;
    const double guess = climb_->tail_guess((chance - pass_) / (1 - pass_)) + lead_ + 1 +
                         (shrink > 0 ? cycles_.first_log_g(shrink) / shrink : risky_ / 2.0);
    // (Far out the tail's ratio and logarithms hold the guess to about
    // 1e-13 of it.)
    if (guess > end_ && !cycles_.stairs_at(guess))
        return detail::first_reaching_near(guess, 4 + 1e-12 * guess, end_, chance, within);
    // On them: on the stair that the chance falls on, where its bump
    // reaches it.
    const double near = cycles_.presses_near(chance);
    return detail::first_reaching_near(near, 4 * cycles_.spread_at(near) + 8, end_, chance, within);
}

std::vector<double> TPlanOdds::presses_for_chances(std::span<const double> chances) const
{
    std::vector<double> out(chances.size(), nan);
    if (!valid_)
        return out;
    if (plan_.start == 0 && reachable() && !certain())
        return climb_->presses_for_chances(chances);
    const double within_end = within_of(finished_end_, longer_end_);
    std::vector<std::pair<double, std::size_t>> to_walk;
    for (std::size_t i = 0; i < chances.size(); ++i) {
        const double chance = chances[i];
        if (std::isnan(chance))
            continue;
        if (chance <= 0)
            out[i] = 0;
        else if (chance > 1 || !reachable() || (!certain() && chance > almost_one))
            out[i] = inf;
        else if (certain())
            out[i] = straight_;
        else if (const double noted = detail::noted_presses(noted_, chance); noted < inf)
            out[i] = noted;
        else if (chance <= within_end)
            to_walk.emplace_back(chance, i);
        else
            out[i] = tail_presses_for(chance);
    }
    if (!to_walk.empty()) {
        std::sort(to_walk.begin(), to_walk.end());
        detail::PlanWalk walk(*climb_, lead_, risky_, pass_);
        detail::walk_to_chances(walk, static_cast<std::int64_t>(end_), to_walk, out);
    }
    return out;
}

double TPlanOdds::presses_for_chance(double chance) const
{
    return presses_for_chances(std::span<const double>(&chance, 1)).front();
}

double expected_presses(const TClimbPlan& plan) { return TPlanOdds(plan).expected_presses(); }

double chance_within(const TClimbPlan& plan, double presses)
{
    return TPlanOdds(plan).chance_within(presses);
}

double presses_for_chance(const TClimbPlan& plan, double chance)
{
    return TPlanOdds(plan, {chance}).presses_for_chance(chance);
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
    return detail::chart_samples(odds, points, x_max, odds.expected_presses());
}

} // namespace korvex
