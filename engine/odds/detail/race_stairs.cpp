#include "engine/odds/detail/race_stairs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace korvex::detail {
namespace {

// ln(1 / stairs_leak): how many e-folds Bernstein's bound must fall.
const double leak_folds = -std::log(stairs_leak);

// The mean and variance of the successes before a failure on 0 .. k-1,
// chances in the ratio p. Summed where k is small (the closed forms cancel
// there when p is near 1); past that p^k is too small to cancel anything.
std::pair<double, double> truncated_moments(double p, int k)
{
    if (k <= 4096) {
        long double weight = 1, total = 0, first = 0, second = 0;
        for (int j = 0; j < k; ++j, weight *= p) {
            total += weight;
            first += weight * j;
            second += weight * j * static_cast<long double>(j);
        }
        const long double mean = first / total;
        return {static_cast<double>(mean),
                std::max(0.0, static_cast<double>(second / total - mean * mean))};
    }
    const double pk = std::pow(p, k);
    const double mean = p / (1 - p) - k * pk / (1 - pk);
    const double variance = p / ((1 - p) * (1 - p)) - k * (k * pk) / ((1 - pk) * (1 - pk));
    return {std::max(0.0, mean), std::max(0.0, variance)};
}

// ln of (e^(k lambda) - 1) / (e^lambda - 1), the sum of e^(j lambda) for
// j < k, without overflow or cancellation.
double log_power_sum(int k, double lambda)
{
    if (std::fabs(lambda) < 1e-9)
        return std::log(static_cast<double>(k)) + 0.5 * (k - 1) * lambda;
    if (lambda < 0)
        return std::log(-std::expm1(k * lambda)) - std::log(-std::expm1(lambda));
    return (k - 1) * lambda + std::log(-std::expm1(-k * lambda)) - std::log(-std::expm1(-lambda));
}

// ln E[e^(u J)] for J as above.
double log_truncated_at(double p, int k, double u)
{
    const double log_p = std::log(p);
    return log_power_sum(k, log_p + u) - log_power_sum(k, log_p);
}

// The tilts at which a bump's span is sought: 2^(i/2) for i in
// [lowest_tilt, lowest_tilt + tilts).
constexpr int lowest_tilt = -64;
constexpr int tilts = 80;

} // namespace

RaceStairs::RaceStairs(const StaircaseAttempts& cycles, double target)
    : cycles_(cycles), base_(cycles.lead + 1 + target), period_(cycles.safe + 1.0),
      log_fail_(std::log1p(-cycles.pass)), log_q_(cycles.risky * std::log(cycles.p)),
      log_keep_(std::log1p(-std::exp(log_q_))), keep_(std::exp(log_keep_))
{
    head_variance_ = truncated_moments(cycles.p, cycles.first).second;
    cycle_variance_ = truncated_moments(cycles.p, cycles.risky).second;
    for (int i = 0; i < tilts; ++i) {
        const double s = std::exp2(0.5 * (i + lowest_tilt));
        up_.push_back({s, log_truncated_at(cycles.p, cycles.first, s),
                       log_truncated_at(cycles.p, cycles.risky, s)});
        down_.push_back({s, log_truncated_at(cycles.p, cycles.first, -s),
                         log_truncated_at(cycles.p, cycles.risky, -s)});
    }
    best_up_ = best_down_ = -lowest_tilt; // a tilt of 1
}

// Chernoff at the best of the tabled tilts: on from the last best one
// while the bound improves (it has one minimum). Bumps are asked for
// again and again as cells and the other side's lookups pass them, so the
// last few answers are kept.
double RaceStairs::chernoff(double g, bool upper) const
{
    auto& kept = upper ? kept_up_ : kept_down_;
    Kept& slot = kept[static_cast<std::size_t>(static_cast<std::int64_t>(g)) % kept.size()];
    if (slot.g == g)
        return slot.bound;
    const auto& table = upper ? up_ : down_;
    auto bound = [&](int i) {
        const auto& [s, head, cycle] = table[static_cast<std::size_t>(i)];
        const double log_mgf = head + g * cycle;
        return upper ? std::ceil((log_mgf + leak_folds) / s) - 1 // P(Y >= y) <= e^(log_mgf - s y)
                     : -std::floor(-(log_mgf + leak_folds) / s) -
                           1; // P(Y <= y) <= e^(log_mgf + s y), negated
    };
    int& at = upper ? best_up_ : best_down_;
    double here = bound(at);
    for (int step : {1, -1}) {
        while (at + step >= 0 && at + step < tilts) {
            const double next = bound(at + step);
            if (!(next < here))
                break;
            here = next;
            at += step;
        }
    }
    slot = {g, upper ? here : -here};
    return slot.bound;
}

// Chernoff's bound at a tilt holds for fewer attempts too, and moves with
// the attempts, at every tilt, the way the spread does: bounds found every
// `span_stride` attempts serve those in between (a little wider).
constexpr double span_stride = 16;

double RaceStairs::span_low(double g) const
{
    const double below = span_stride * std::floor(g / span_stride);
    return start(g) + std::clamp(chernoff(below, false), 0.0, top(g));
}

double RaceStairs::span_high(double g) const
{
    const double above = span_stride * std::ceil(g / span_stride);
    return start(g) + std::clamp(chernoff(above, true), 0.0, top(g));
}

double RaceStairs::from_bump(double g) const { return std::exp(log_fail_ + g * log_keep_); }

double RaceStairs::bump_ending_after(double t) const
{
    // span_high rises with g, by at least a period a bump.
    double lo = 0, hi = std::max(0.0, std::floor((t - base_) / period_)) + 1;
    if (span_high(lo) > t)
        return 0;
    while (span_high(hi) <= t)
        hi *= 2;
    while (hi - lo > 1) { // span_high(lo) <= t < span_high(hi)
        const double mid = std::floor(0.5 * (lo + hi));
        (span_high(mid) <= t ? lo : hi) = mid;
    }
    return hi;
}

double RaceStairs::stairs_gone() const
{
    if (!(cycle_variance_ > 0))
        return std::numeric_limits<double>::infinity();
    // spread_at grows with the presses: from where its square reaches the
    // bound's, on by a tenth until the stairs are gone by its own measure.
    const double bound = 2.5 * period_;
    const double centre = std::max(0.0, (bound * bound - head_variance_) / cycle_variance_);
    double t = base_ + centre * (period_ + cycles_.risky);
    for (int i = 0; i < 64 && cycles_.stairs_at(t); ++i)
        t *= 1.1;
    return std::ceil(t);
}

RaceStairs::Sum RaceStairs::tilted_beyond(double log_r, double from) const
{
    const double log_head = log_truncated_at(cycles_.p, cycles_.first, log_r);
    const double log_cycle = log_truncated_at(cycles_.p, cycles_.risky, log_r);
    const double log_front = log_fail_ + log_q_ + log_head;
    const double log_step = log_keep_ + log_cycle; // a bump further, but for the period
    // The bumps that start past `from` whole, a geometric series.
    const double whole = std::max(0.0, std::floor((from - base_) / period_) + 1);
    const double log_ratio = log_step + period_ * log_r;
    Sum sum;
    sum.value = std::exp(log_front + whole * log_step + (start(whole) - from) * log_r) /
                -std::expm1(log_ratio);
    // Those that straddle it from their tilted chances: r^J is a truncated
    // geometric of ratio p r.
    StaircaseAttempts tilted = cycles_;
    tilted.p = cycles_.p * std::exp(log_r);
    constexpr int most = 32; // a few milliseconds of bumps
    int looked = 0;
    for (double g = whole - 1; g >= 0; --g) {
        if (span_high(g) <= from) {
            sum.error += std::exp(log_fail_) * stairs_leak; // what the spans leave out
            break;
        }
        if (++looked > most) { // the rest: at most their chances past `from`
            sum.error += std::exp(log_fail_) * cycles_.bump(g, from - start(g)).second;
            break;
        }
        // r^(b_g - from) is above 1 here and can be huge; its product with
        // the tilted chance is at most the bump's own chance.
        const double log_scale = log_front + g * log_step + (start(g) - from) * log_r;
        const double beyond = tilted.bump(g, from - start(g)).second;
        if (std::isnan(beyond)) {
            const double weight = std::exp(log_fail_ + log_q_ + g * log_keep_);
            sum.value += 0.5 * weight;
            sum.error += 0.5 * weight;
        } else if (beyond > 0) {
            sum.value += std::exp(log_scale + std::log(beyond));
        }
    }
    return sum;
}

namespace {

// Bounds on P(D_Y > t) for a staircase side, read at presses that only go
// up, from its spans: above, the bumps whose span ends after t; below,
// those whose span starts after it.
class Survival {
public:
    Survival(const RaceStairs& side, double at_from) : side_(side), at_from_(at_from) {}

    double upper(double t)
    {
        advance(ending_, t, [&](double h) { return side_.span_high(h); });
        return std::min(at_from_, side_.from_bump(ending_));
    }
    double lower(double t)
    {
        advance(starting_, t, [&](double h) { return side_.span_low(h); });
        return std::min(at_from_, side_.from_bump(starting_));
    }
    double looked() const { return looked_; }

private:
    // The first h at or past `at` whose edge is past t, galloping on.
    template <typename Edge> void advance(double& at, double t, Edge edge)
    {
        if (edge(at) > t)
            return;
        double step = 1;
        while (edge(at + step) <= t) {
            at += step;
            step *= 2;
            ++looked_;
        }
        for (; step >= 1; step /= 2) {
            if (edge(at + step) <= t)
                at += step;
            ++looked_;
        }
        at += 1;
    }

    const RaceStairs& side_;
    double at_from_;
    double ending_ = 0, starting_ = 0;
    double looked_ = 0;
};

struct Bracket {
    // The cells' share between lower and upper; past them `rest` (the
    // chance that both go on there) in which X's share is unknown.
    double lower = 0, upper = 0, rest = 0;
};

// P(from < D_X < D_Y): X's presses in cells cut between its spans, each
// cell's chance against Y's chance of going on at either end of the span
// within it: only where Y's spans meet it is the order unknown.
Bracket first_of(const RaceStairs& x, double x_longer, const RaceStairs& y, double y_longer,
                 double from, double budget)
{
    Bracket out;
    Survival other(y, y_longer);
    double g = x.bump_ending_after(from);
    double s = from, x_at_s = x_longer;
    double looked = 0;
    constexpr double settled = 1e-17;
    for (;;) {
        const double y_at_s = other.upper(s);
        if (x_at_s * y_at_s <= settled || looked + other.looked() > budget) {
            out.rest = x_at_s * y_at_s;
            break;
        }
        // The bumps whose spans chain together make one cell; X's presses
        // in it lie in [u, e] (but for the leak).
        const double u = std::max(s, x.span_low(g));
        double e = x.span_high(g);
        while (x.span_low(g + 1) <= e && x.from_bump(g + 1) * y_at_s > settled &&
               looked + other.looked() <= budget) {
            ++g, ++looked;
            e = x.span_high(g);
        }
        ++g, ++looked;
        const double x_at_e = std::min(x_at_s, x.from_bump(g));
        const double mass = x_at_s - x_at_e;
        out.upper += mass * other.upper(u);
        out.lower += mass * other.lower(e);
        s = e, x_at_s = x_at_e;
    }
    return out;
}

} // namespace

RaceTail race_tail_geometric(const RaceStairs& a, double a_longer, double log_rho, double b_longer,
                             double from)
{
    // B goes on past t with b_longer rho^(t - from), ends at t with that
    // times (1 - rho) / rho: both sums are E[rho^(D_A - from); D_A > from].
    const RaceStairs::Sum tilted = a.tilted_beyond(log_rho, from);
    const double rho = std::exp(log_rho);
    const double end_ratio = -std::expm1(log_rho) / rho;
    RaceTail out;
    const double both = a_longer * b_longer;
    out.a_first = std::min(both, b_longer * tilted.value);
    out.same = std::min(both - out.a_first, out.a_first * end_ratio);
    out.b_first = std::max(0.0, both - out.a_first - out.same);
    out.error = b_longer * tilted.error * (1 + end_ratio);
    return out;
}

RaceTail race_tail_stairs(const StairsSide& a, const StairsSide& b, double from, double budget)
{
    RaceTail out;
    const double both = a.longer_at_from * b.longer_at_from;
    const double da = -std::expm1(a.log_rho), db = -std::expm1(b.log_rho);
    const double denominator = da + db - da * db;
    const double share_a = denominator > 0 ? da * (1 - db) / denominator : 0.5;
    const double share_b = denominator > 0 ? db * (1 - da) / denominator : 0.5;
    const double share_same = denominator > 0 ? da * db / denominator : 0.0;
    // Past where both staircases have gone, both tails are geometric.
    const double smooth = std::max({from, a.stairs.stairs_gone(), b.stairs.stairs_gone()});
    if (smooth < std::numeric_limits<double>::infinity()) {
        // Where neither side can end before that but for a negligible
        // chance, all of it is that closed form.
        const double a_there = a.smooth_longer(smooth), b_there = b.smooth_longer(smooth);
        const double a_ends = a.longer_at_from - a_there, b_ends = b.longer_at_from - b_there;
        if (a_ends + b_ends <= 1e-10) {
            const double rest = a_there * b_there;
            out.a_first = rest * share_a;
            out.b_first = rest * share_b;
            out.same = rest * share_same;
            // What ends before it goes to neither figure, and what the
            // tie takes from that.
            out.error = std::max(0.0, a_ends) + std::max(0.0, b_ends);
            const double left = both - out.a_first - out.b_first - out.same;
            out.same += std::max(0.0, left);
            return out;
        }
    }
    // Where both keep going for far more attempts than the budget, the
    // cells could not settle anything: all of it is the rest at once.
    const double ending = (1 - a.stairs.keep()) + (1 - b.stairs.keep());
    const bool hopeless = ending * budget < 10;
    const Bracket a_first = hopeless ? Bracket{0, 0, both}
                                     : first_of(a.stairs, a.longer_at_from, b.stairs,
                                                b.longer_at_from, from, budget / 2);
    const Bracket b_first = hopeless ? Bracket{0, 0, both}
                                     : first_of(b.stairs, b.longer_at_from, a.stairs,
                                                a.longer_at_from, from, budget / 2);
    // Past the cells: each side's share as if both tails were geometric.
    out.a_first = 0.5 * (a_first.lower + a_first.upper) + a_first.rest * share_a;
    out.b_first = 0.5 * (b_first.lower + b_first.upper) + b_first.rest * share_b;
    // Every chance read between spans is off by at most the leak: X's
    // cells' chances, summed against Y's falling chances, by at most twice
    // it, X's presses outside its spans and Y's chances once more each.
    const double leak = 4 * stairs_leak;
    const double a_off = 0.5 * (a_first.upper - a_first.lower) +
                         a_first.rest * std::max(share_a, 1 - share_a) + leak;
    const double b_off = 0.5 * (b_first.upper - b_first.lower) +
                         b_first.rest * std::max(share_b, 1 - share_b) + leak;
    // The tie takes the rest; where the middles leave less than none, both
    // give up their share of the excess (the truth leaves at least none).
    out.same = both - out.a_first - out.b_first;
    if (out.same < 0) {
        out.a_first += 0.5 * out.same;
        out.b_first += 0.5 * out.same;
    }
    out.a_first = std::clamp(out.a_first, 0.0, both);
    out.b_first = std::clamp(out.b_first, 0.0, both - out.a_first);
    out.same = std::max(0.0, both - out.a_first - out.b_first);
    out.error = std::min(1.0, a_off + b_off);
    return out;
}

} // namespace korvex::detail
