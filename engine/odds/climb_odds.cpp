#include "engine/odds/climb_odds.h"

#include "engine/odds/detail/renewal_walk.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvex {
namespace {

using detail::almost_one;
using detail::within_of;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double ln10 = 2.302585092994045684;
// Below this a double's exp() is 0.
constexpr double log_underflow = -745.2;

// ln(e^a + e^b) without leaving the range of a double.
double log_add(double a, double b)
{
    if (a < b)
        std::swap(a, b);
    if (b == -inf)
        return a;
    return a + std::log1p(std::exp(b - a));
}

double clamped_horizon(double walk_horizon)
{
    if (!(walk_horizon >= 1))
        return 1;
    return std::floor(std::min(walk_horizon, TClimbOdds::max_walk_horizon));
}

} // namespace

TClimbOdds::TClimbOdds(TClimbParams params, double walk_horizon)
    : TClimbOdds(params, {}, walk_horizon)
{}

TClimbOdds::TClimbOdds(TClimbParams params, std::vector<double> chances, double walk_horizon)
    : params_(params), horizon_(clamped_horizon(walk_horizon))
{
    const int safe = params.safe;
    const int max = params.max;
    p_ = params.rate >= 100 ? 1.0 : params.rate / 100.0;
    n_ = max - safe;
    if (max == 0 || safe >= max || p_ == 1.0) {
        kind_ = Kind::fixed;
        return;
    }
    if (p_ == 0.0) {
        kind_ = Kind::never;
        return;
    }
    // p^n from the rate as a fraction, in long double, so that a chance of
    // exactly p^n is the double nearest to it.
    const long double exact_p = params.rate / 100.0L;
    log_q_ = static_cast<double>(n_ * std::log(exact_p));
    q_ = static_cast<double>(std::pow(exact_p, n_));
    if (n_ == 1) {
        kind_ = Kind::one_risky_step;
        return;
    }

    // Dominant root rho = 1 - delta of the renewal equation, written as
    // psi(delta) = ln[(1-p) * sum_{j<n} a^j] - (S+1) ln x = 0 with x = 1 - delta
    // and a = p/x. psi rises with delta; every term is formed so that it
    // keeps its precision for delta near 1e-300.
    const double log_p = std::log(p_);
    const double log_fail = std::log1p(-p_);
    auto psi = [&](double delta) {
        const double log_x = std::log1p(-delta);
        const double log_a = log_p - log_x;
        double log_sum; // ln[(1-p) * sum_{j<n} a^j]
        if (log_a < 0)
            log_sum = std::log1p(-std::exp(n_ * log_a)) -
                      std::log1p(-p_ * delta / ((1 - delta) * (1 - p_)));
        else if (log_a == 0)
            log_sum = log_fail + std::log(static_cast<double>(n_));
        else
            log_sum = log_fail + n_ * log_a + std::log1p(-std::exp(-n_ * log_a)) -
                      std::log(std::expm1(log_a));
        return log_sum - (safe + 1) * log_x;
    };
    // rho >= (1-p)^(1/(S+1)) >= 0.01, so delta < 0.99; search ln delta.
    double lo = log_underflow;
    double hi = std::log(0.995);
    if (psi(std::exp(lo)) >= 0) {
        delta_ = 0; // too small for a double: the mean is far beyond one too
    } else {
        for (int i = 0; i < 200 && hi - lo > 1e-16 * std::max(1.0, std::fabs(lo)); ++i) {
            const double mid = 0.5 * (lo + hi);
            (psi(std::exp(mid)) < 0 ? lo : hi) = mid;
        }
        delta_ = std::exp(0.5 * (lo + hi));
    }
    log_rho_ = std::log1p(-delta_);

    // r[u] -> c rho^u with 1/c the mean cycle length under the weights
    // w_j = (1-p) p^j rho^-(S+1+j), which sum to 1 at the root.
    {
        const double log_a = log_p - log_rho_;
        double w = std::exp(log_fail - (safe + 1) * log_rho_);
        const double a = std::exp(log_a);
        double weighted = 0;
        for (int j = 1; j < n_; ++j) {
            w *= a;
            weighted += j * w;
        }
        log_c_ = -std::log(safe + 1 + weighted);
    }

    // Where even the horizon's chance is below the smallest double, the walk
    // would find nothing: the tail alone answers, from the first press on,
    // and its error there (the start's few presses in an astronomically
    // long climb) is below a double's resolution.
    // So where the walk would end before the first climb can: it would find
    // only what is known without it (no chance below M presses).
    if (log_q_ + std::log(horizon_ + 1) < log_underflow || horizon_ < max) {
        walked_.end_at(max - 1, 0, 1);
        log_cum_end_ = -inf;
        settled_ = log_q_ + std::log(horizon_ + 1) < log_underflow;
        count_attempts();
        return;
    }

    // Walk to the horizon, or until the chance is decided to a double.
    detail::RenewalWalk walk(p_, safe, max, q_, log_rho_);
    const auto last = static_cast<std::int64_t>(horizon_);
    walked_ = detail::WalkedDistribution(std::move(chances));
    walked_.reserve(last);
    // Settled: the last M + 1 values of r up to r[last_r] already follow
    // c rho^u. (Where the walk decided the chance, this says only how the
    // chance of going on, below 2^-53 there, goes on.)
    const double rho = std::exp(log_rho_);
    auto settled_at = [&](std::int64_t last_r) {
        const std::int64_t from = std::max<std::int64_t>(0, last_r - max);
        double expected = std::exp(log_c_ + static_cast<double>(from) * log_rho_);
        for (std::int64_t u = from; u <= last_r; ++u, expected *= rho)
            if (std::fabs(walk.recent(u) - expected) > 1e-9 * expected)
                return false;
        return true;
    };
    // Once settled the walk has nothing more to tell: it is looked at after
    // a few cycles and then at every doubling, which adds at most its own
    // length again in checks.
    std::int64_t next_check = 4 * (static_cast<std::int64_t>(max) + 1);
    bool settled_early = false, stairs_early = false;
    const detail::StaircaseAttempts stairs{p_, safe, n_, n_, static_cast<double>(safe), q_};
    walk.run(last, [&](std::int64_t t, double finished, double longer) {
        const bool decided = !walked_.visit(t, finished, longer);
        if (t == next_check) {
            next_check *= 2;
            settled_early = !decided && settled_at(t + 1);
            // Where the stairs stand long past here, counting attempts
            // answers exactly from here on, at a fraction of the walk's
            // cost. (Where they soon give way to the smooth tail the walk
            // goes on: that tail holds only once the walk has settled.)
            stairs_early = !decided && !settled_early && safe >= 256 &&
                           stairs.stairs_at(16.0 * static_cast<double>(t));
        }
        return !decided && !settled_early && !stairs_early;
    });
    const std::int64_t end = walk.time();
    walked_.end_at(static_cast<double>(end), walk.finished(), walk.longer());
    log_cum_end_ = std::log(walk.lagged_cum());
    settled_ = settled_early || settled_at(end + 1);
    tail_from_walk_ = settled_ && walk.longer() > 0;
    count_attempts();
}

void TClimbOdds::count_attempts()
{
    // Each stair is at most p^n high: below 1e-30 the smooth middle is as
    // exact as the count, and far cheaper there (climbs of 10^30 presses
    // and more).
    staircase_ = !settled_ && !walked_.decided() && q_ >= 1e-30;
    if (staircase_) {
        attempts_ = {p_, params_.safe, n_, n_, static_cast<double>(params_.safe), q_};
        stairs_end_ = attempts_.stairs_end();
    }
}

double TClimbOdds::expected_presses() const
{
    switch (kind_) {
    case Kind::never: return inf;
    case Kind::fixed: return params_.max;
    default: break;
    }
    if (-log_q_ > 700) {
        const double log10_mean = expected_presses_log10();
        return log10_mean > 308.2 ? inf : std::pow(10.0, log10_mean);
    }
    const double crystallizations = std::expm1(-log_q_); // p^-n - 1
    return params_.safe * (crystallizations + 1) + crystallizations / (1 - p_);
}

double TClimbOdds::expected_presses_log10() const
{
    switch (kind_) {
    case Kind::never: return inf;
    case Kind::fixed: return std::log10(static_cast<double>(params_.max));
    default: break;
    }
    // E = p^-n (S + 1/(1-p)) (1 - p^n / ((1-p) S + 1)).
    const double q = std::exp(log_q_);
    return (-log_q_ + std::log(params_.safe + 1 / (1 - p_)) +
            std::log1p(-q / ((1 - p_) * params_.safe + 1))) /
           ln10;
}

double TClimbOdds::expected_crystallizations() const
{
    switch (kind_) {
    case Kind::never: return inf;
    case Kind::fixed: return 0;
    default: return std::expm1(-log_q_);
    }
}

double TClimbOdds::expected_crystallizations_log10() const
{
    switch (kind_) {
    case Kind::never: return inf;
    case Kind::fixed: return -inf;
    default: return (-log_q_ + std::log1p(-std::exp(log_q_))) / ln10;
    }
}

bool TClimbOdds::walked(double t) const
{
    return kind_ == Kind::general && t >= params_.max && t < walked_.end();
}

std::optional<double> TClimbOdds::within_known(double t) const
{
    if (t < params_.max || kind_ == Kind::never)
        return 0.0;
    if (t == inf || kind_ == Kind::fixed)
        return 1.0;
    if (kind_ == Kind::one_risky_step)
        return one_step_within(t);
    return std::nullopt;
}

std::optional<double> TClimbOdds::longer_known(double t) const
{
    if (t < params_.max || kind_ == Kind::never)
        return 1.0;
    if (t == inf || kind_ == Kind::fixed)
        return 0.0;
    if (kind_ == Kind::one_risky_step) {
        const double m = std::floor((t - params_.max) / (params_.safe + 1));
        return std::exp((m + 1) * std::log1p(-p_));
    }
    return std::nullopt;
}

std::optional<double> TClimbOdds::presses_known(double chance) const
{
    const double max = params_.max;
    if (kind_ == Kind::never)
        return inf;
    if (kind_ == Kind::fixed)
        return max;
    if (chance > almost_one)
        return inf; // a risky step always leaves some chance of going on
    if (kind_ == Kind::one_risky_step) {
        // The smallest m with one_step_within at M + (S+1) m reaching the
        // chance, from a first guess settled against that same function.
        const double cycle = params_.safe + 1;
        auto within = [&](double m) { return one_step_within(max + cycle * m); };
        double m = std::max(0.0, std::ceil(std::log1p(-chance) / std::log1p(-p_)) - 1);
        while (m > 0 && within(m - 1) >= chance)
            --m;
        while (within(m) < chance)
            ++m;
        return max + cycle * m;
    }
    return std::nullopt;
}

detail::RenewalWalk TClimbOdds::walk() const
{
    return {p_, params_.safe, params_.max, q_, log_rho_};
}

double TClimbOdds::tail_longer(double t) const
{
    const double longer_end = walked_.longer_end();
    if (staircase_ && t <= stairs_end_) {
        const double longer = attempts_.within_longer(t).second;
        if (!std::isnan(longer))
            return std::min(longer_end, longer);
    }
    // Where the walk settled, the chance of going on shrinks by rho a press
    // from where the walk left it (every level's share does); elsewhere it
    // follows the smooth middle, p^n c rho^(t-M+1) / delta.
    const double log_longer =
        tail_from_walk_ ? std::log(longer_end) + (t - walked_.end()) * log_rho_
                        : log_q_ + log_c_ + (t - params_.max + 1) * log_rho_ - std::log(delta_);
    return std::min(longer_end, std::exp(log_longer));
}

double TClimbOdds::tail_finished(double t) const
{
    // p^n (r[0] + ... + r[t - M]): the walked sum plus c rho^v for v past
    // it, c rho^from (1 - rho^m) / delta for the m values from `from` on.
    const double from = std::max(walked_.end() - params_.max + 1, 0.0);
    const double m = t - params_.max - from + 1;
    if (!(m > 0))
        return walked_.finished_end();
    const double log_span =
        delta_ == 0 ? std::log(m) : std::log(-std::expm1(m * log_rho_)) - std::log(delta_);
    const double log_cum = log_add(log_cum_end_, log_c_ + from * log_rho_ + log_span);
    return std::max(walked_.finished_end(), std::exp(log_q_ + log_cum));
}

double TClimbOdds::tail_within(double t) const
{
    if (walked_.decided())
        return almost_one;
    if (staircase_ && t <= stairs_end_) {
        const auto [within, longer] = attempts_.within_longer(t);
        if (!std::isnan(within))
            return std::max(walked_.within_end(), within_of(within, longer));
    }
    const double longer = tail_longer(t);
    return longer <= 0.5 ? within_of(0, longer) : within_of(tail_finished(t), longer);
}

double TClimbOdds::one_step_within(double t) const
{
    // T = M + (S+1) N, N geometric: P(N <= m) = 1 - (1-p)^(m+1).
    const double m = std::floor((t - params_.max) / (params_.safe + 1));
    return std::min(almost_one, -std::expm1((m + 1) * std::log1p(-p_)));
}

detail::TailGuess TClimbOdds::guess_past_walk(double chance) const
{
    if (!staircase_ || delta_ == 0)
        return {};
    // Past the stairs the smooth middle answers, and this is its inverse
    // (to about 1e-13 of it far out).
    const double guess = smooth_presses_for(chance);
    if (guess > stairs_end_ + 2)
        return {guess, 2 + 1e-12 * guess};
    // On them each chance costs a count of attempts: start on the stair
    // that the chance falls on, where its bump reaches it.
    const double near = attempts_.presses_near(chance);
    return {near, 4 * attempts_.spread_at(near) + 8};
}

double TClimbOdds::smooth_presses_for(double chance) const
{
    // The smooth middle's chance of going on, p^n c rho^(t-M+1) / delta,
    // solved for 1 - chance.
    return params_.max - 1 + (std::log1p(-chance) - log_q_ - log_c_ + std::log(delta_)) / log_rho_;
}

double TClimbOdds::chance_within(double presses) const
{
    return walked_.chance_within(*this, presses);
}

double TClimbOdds::chance_longer(double presses) const
{
    return walked_.chance_longer(*this, presses);
}

std::vector<double> TClimbOdds::chances_within(std::span<const double> presses) const
{
    return walked_.chances_within(*this, presses);
}

std::vector<double> TClimbOdds::presses_for_chances(std::span<const double> chances) const
{
    return walked_.presses_for_chances(*this, chances);
}

double TClimbOdds::presses_for_chance(double chance) const
{
    return presses_for_chances(std::span<const double>(&chance, 1)).front();
}

TClimbWalk::TClimbWalk(const TClimbOdds& odds) : odds_(odds) {}

TClimbWalk::~TClimbWalk() = default;

bool TClimbWalk::walk_to(double presses)
{
    const double t = std::floor(presses);
    if (!odds_.walked(t) || std::fmod(t, TClimbOdds::checkpoint_stride) == 0)
        return false;
    const auto target = static_cast<std::int64_t>(t);
    if (!walk_)
        walk_ = std::make_unique<detail::RenewalWalk>(odds_.walk());
    else if (walk_->time() > target)
        walk_->restart();
    walk_->run(target, [](std::int64_t, double, double) { return true; });
    return true;
}

double TClimbWalk::chance_within(double presses)
{
    return walk_to(presses) ? walk_->within() : odds_.chance_within(presses);
}

double TClimbWalk::chance_longer(double presses)
{
    return walk_to(presses) ? walk_->longer() : odds_.chance_longer(presses);
}

double expected_presses(const TEnchantState& state)
{
    return TClimbOdds(TClimbParams::of(state), 1).expected_presses();
}

double expected_presses_log10(const TEnchantState& state)
{
    return TClimbOdds(TClimbParams::of(state), 1).expected_presses_log10();
}

double chance_within(const TEnchantState& state, double presses)
{
    // A walk as far as the question needs, not to the full horizon: the walk
    // is the same up to there, so is the answer.
    return TClimbOdds(TClimbParams::of(state),
                      std::min(std::floor(presses), TClimbOdds::default_walk_horizon))
        .chance_within(presses);
}

double presses_for_chance(const TEnchantState& state, double chance)
{
    return TClimbOdds(TClimbParams::of(state), std::vector<double>{chance})
        .presses_for_chance(chance);
}

} // namespace korvex
