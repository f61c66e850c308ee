// The odds of a plan: a climb to any target from where the item stands.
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

#include "engine/odds/plan_odds.h"

#include "engine/odds/detail/plan_walk.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

namespace korvex {
namespace {

using detail::almost_one;
using detail::within_of;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Failure terms past the one whose weight falls below this share change no
// chance a double can show.
constexpr double negligible = 0x1p-64;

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
        attempts_ = {p_, climb.safe, risky_climb, risky_, lead_, pass_};
    const double last = climb_end + lead_ + 1 + (staircase_ ? 0 : risky_);
    walked_ = detail::WalkedDistribution(std::move(chances));
    detail::PlanWalk walk = this->walk();
    walk.run(static_cast<std::int64_t>(last), [&](std::int64_t t, double finished, double longer) {
        return walked_.visit(t, finished, longer);
    });
    walked_.end_at(static_cast<double>(walk.time()), walk.finished(), walk.longer());
}

TPlanShape TPlanOdds::shape() const
{
    return {p_, lead_, risky_, straight_, pass_, own_, own_ ? walked_.end() : -1};
}

detail::PlanWalk TPlanOdds::walk() const { return {*climb_, lead_, risky_, pass_}; }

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

double TPlanOdds::expected_crystallizations() const
{
    if (!valid_)
        return nan;
    if (!reachable())
        return inf;
    if (certain())
        return 0;
    const int risky_climb = climb_->params().max - climb_->params().safe;
    const double log_p = std::log(p_);
    return -std::expm1(risky_ * log_p) * std::exp(-risky_climb * log_p);
}

double TPlanOdds::expected_crystallizations_log10() const
{
    if (!valid_)
        return nan;
    if (!reachable())
        return inf;
    if (certain())
        return -inf;
    const int risky_climb = climb_->params().max - climb_->params().safe;
    const double log_p = std::log(p_);
    return (std::log(-std::expm1(risky_ * log_p)) - risky_climb * log_p) / std::log(10.0);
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

std::optional<double> TPlanOdds::within_known(double t) const
{
    if (t < 0 || !reachable())
        return 0.0;
    if (certain())
        return t >= straight_ ? 1.0 : 0.0;
    if (t == inf)
        return 1.0;
    return std::nullopt;
}

std::optional<double> TPlanOdds::longer_known(double t) const
{
    if (t < 0 || !reachable())
        return 1.0;
    if (certain())
        return t >= straight_ ? 0.0 : 1.0;
    if (t == inf)
        return 0.0;
    return std::nullopt;
}

std::optional<double> TPlanOdds::presses_known(double chance) const
{
    if (!reachable() || (!certain() && chance > almost_one))
        return inf;
    if (certain())
        return straight_;
    return std::nullopt;
}

double TPlanOdds::tail_longer(double t) const
{
    const double longer_end = walked_.longer_end();
    if (one_step_) // one failure term, itself a closed form
        return mixed(t).second;
    if (staircase_) {
        const double longer = attempts_.within_longer(t).second;
        if (!std::isnan(longer))
            return std::min(longer_end, longer);
        return std::min(longer_end, mixed(t).second);
    }
    // Every failure term shrinks by the climb's tail ratio a press.
    return std::min(longer_end,
                    longer_end * std::exp((t - walked_.end()) * climb_->tail_log_ratio()));
}

double TPlanOdds::tail_within(double t) const
{
    if (walked_.decided())
        return almost_one;
    const double at_end = walked_.within_end();
    if (one_step_) {
        const auto [finished, longer] = mixed(t);
        return std::max(at_end, within_of(finished, longer));
    }
    if (staircase_) {
        const auto [within, longer] = attempts_.within_longer(t);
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
        const double gained =
            walked_.longer_end() * -std::expm1((t - walked_.end()) * climb_->tail_log_ratio());
        return std::max(at_end, within_of(walked_.finished_end() + gained, longer));
    }
    return std::max(at_end, within_of(mixed(t).first, longer));
}

detail::TailGuess TPlanOdds::guess_past_walk(double chance) const
{
    const double end = walked_.end();
    const double log_ratio = climb_->tail_log_ratio();
    if (!staircase_ && !one_step_ && log_ratio < 0) {
        // The chance of going on shrinks by the climb's tail ratio a press
        // from the walk's end: next to where it is 1 - chance (where it is
        // above one half the chance within is its own sum, close to that).
        const double guess = end + std::log((1 - chance) / walked_.longer_end()) / log_ratio;
        if (std::isfinite(guess))
            return {guess, risky_ + 4 + 1e-12 * guess};
    }
    if (!staircase_ || !(chance > pass_))
        return {};
    // Past the stairs the climb after a failure follows its smooth middle,
    // geometric in the presses: where it reaches its share of the chance,
    // delayed by the first attempt.
    const double shrink = -log_ratio;
    const double guess = climb_->tail_guess((chance - pass_) / (1 - pass_)) + lead_ + 1 +
                         (shrink > 0 ? attempts_.first_log_g(shrink) / shrink : risky_ / 2.0);
    // (Far out the tail's ratio and logarithms hold the guess to about
    // 1e-13 of it.)
    if (guess > end && !attempts_.stairs_at(guess))
        return {guess, 4 + 1e-12 * guess};
    // On them: on the stair that the chance falls on, where its bump
    // reaches it.
    const double near = attempts_.presses_near(chance);
    return {near, 4 * attempts_.spread_at(near) + 8};
}

double TPlanOdds::chance_within(double presses) const
{
    if (!valid_)
        return nan;
    if (as_climb())
        return climb_->chance_within(presses);
    return walked_.chance_within(*this, presses);
}

double TPlanOdds::chance_longer(double presses) const
{
    if (!valid_)
        return nan;
    if (as_climb())
        return climb_->chance_longer(presses);
    return walked_.chance_longer(*this, presses);
}

std::vector<double> TPlanOdds::chances_within(std::span<const double> presses) const
{
    if (!valid_)
        return std::vector<double>(presses.size(), nan);
    if (as_climb())
        return climb_->chances_within(presses);
    return walked_.chances_within(*this, presses);
}

std::vector<double> TPlanOdds::presses_for_chances(std::span<const double> chances) const
{
    if (!valid_)
        return std::vector<double>(chances.size(), nan);
    if (as_climb())
        return climb_->presses_for_chances(chances);
    return walked_.presses_for_chances(*this, chances);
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

} // namespace korvex
