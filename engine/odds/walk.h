#pragma once
// The walk over r[u] that the odds of a climb are read from (see
// engine/odds/odds.h), for the odds and the plans built on them.

#include "engine/odds/scratch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace korvex::detail {

// The largest chance a climb with a risky step shows after finitely many
// presses: 1 would say it has surely ended, which it never has.
inline constexpr double almost_one = 1 - 0x1p-53;
// Where the chance of going on is this small, chance_within is almost_one
// from then on.
inline constexpr double longer_decided = 0x1p-53;

// chance_within from the chance of having finished and that of going on:
// each where it is the smaller, and so the precise one. Rises with the first
// and falls with the second, so a walk that keeps both monotone gives a
// curve that never goes down.
// Near 1 the chance is 1 - longer rounded down, not to nearest: doubles
// there are far apart next to the chance of going on, and rounding up would
// say a chance is reached some presses before it is. Rounded down, "the
// chance after K presses is at least c" says exactly "the chance of going
// on is at most 1 - c" (which a double holds exactly for c >= 0.5).
[[gnu::always_inline]] inline double within_of(double finished, double longer)
{
    if (longer <= 0.5) {
        double within = 1 - longer;
        if (1 - within < longer) // exact: within is in [0.5, 1]
            within = std::nextafter(within, 0.0);
        return std::min(within, almost_one);
    }
    return std::min(finished, 0.5);
}

// within_of(finished, longer) < chance, mostly without forming it: where
// the chance of going on is above one half the answer is at most finished.
[[gnu::always_inline]] inline bool below_chance(double finished, double longer, double chance)
{
    if (longer > 0.5 && finished < chance)
        return true;
    return within_of(finished, longer) < chance;
}

// The walk over r[u] (see the header), one press at a time. After the walk
// has reached t presses it knows r up to u = t + 1, the running sum of r up
// to there, and the two chances at t: of having finished, p^n times the sum
// of r up to t - M, and of going on, r[t+1]/(1-p) plus the sum of the last
// S values of r. Both are kept monotone (a running maximum and minimum), so
// rounding never turns the curve down. Every walk starts at the first press
// and does the same arithmetic in the same order, so any two walks to the
// same t give the same figures to the last bit.
// What a construction walk keeps: chance_within and chance_longer at every
// `stride`-th press, and the first press where each of the noted chances
// (given sorted, NaN last) is reached. visit() takes every press of the
// walk; it answers whether the chance is still undecided.
struct WalkRecord {
    std::vector<std::pair<double, double>> checkpoints;
    std::vector<std::pair<double, double>> noted; // chance, first press (+inf: none)
    std::size_t next_note = 0;
    bool decided = false;

    explicit WalkRecord(std::vector<double> chances)
    {
        std::sort(chances.begin(), chances.end(),
                  [](double a, double b) { return std::isnan(b) ? !std::isnan(a) : a < b; });
        for (double chance : chances)
            if (chance > 0 && chance <= almost_one)
                noted.emplace_back(chance, std::numeric_limits<double>::infinity());
    }
    bool visit(std::int64_t t, std::int64_t stride, double finished, double longer)
    {
        if (t % stride == 0)
            checkpoints.emplace_back(within_of(finished, longer), longer);
        while (next_note < noted.size() && !below_chance(finished, longer, noted[next_note].first))
            noted[next_note++].second = static_cast<double>(t);
        decided = longer <= longer_decided;
        return !decided;
    }
};

// Where exactly this chance was noted (+inf: not noted, or not reached).
inline double noted_presses(const std::vector<std::pair<double, double>>& noted, double chance)
{
    for (const auto& [noted_chance, presses] : noted)
        if (noted_chance == chance)
            return presses;
    return std::numeric_limits<double>::infinity();
}

// Walks on to each of the presses asked ({presses, index}, sorted), writing
// the chance there to out[index].
template <typename Walk>
void walk_to_presses(Walk& walk, const std::vector<std::pair<std::int64_t, std::size_t>>& asked,
                     std::vector<double>& out)
{
    if (asked.empty())
        return;
    std::size_t next = 0;
    walk.run(asked.back().first, [&](std::int64_t t, double finished, double longer) {
        while (next < asked.size() && asked[next].first == t)
            out[asked[next++].second] = within_of(finished, longer);
        return next < asked.size();
    });
}

// Walks on, up to `last`, until each of the chances asked ({chance, index},
// sorted) is reached, writing the first press that reaches it to out[index].
template <typename Walk>
void walk_to_chances(Walk& walk, std::int64_t last,
                     const std::vector<std::pair<double, std::size_t>>& asked,
                     std::vector<double>& out)
{
    if (asked.empty())
        return;
    std::size_t next = 0;
    walk.run(last, [&](std::int64_t t, double finished, double longer) {
        while (next < asked.size() && !below_chance(finished, longer, asked[next].first))
            out[asked[next++].second] = static_cast<double>(t);
        return next < asked.size();
    });
}

// The first whole t in (lo, hi] with within(t) >= chance, given
// within(lo) < chance <= within(hi).
template <typename Within> double halve(double lo, double hi, double chance, Within& within)
{
    for (;;) {
        const double mid = std::floor(lo + (hi - lo) / 2);
        if (mid <= lo || mid >= hi)
            return hi;
        (within(mid) >= chance ? hi : lo) = mid;
    }
}

// The smallest whole t past `from` with within(t) >= chance (within rising
// with t, below chance at `from`), found by doubling a step and halving the
// bracket: no inverse formula of its own that could round the other way.
// +inf where it lies past 1e300.
template <typename Within> double first_reaching(double from, double chance, Within&& within)
{
    double lo = from;
    double step = 1;
    double hi = lo + step;
    while (within(hi) < chance) {
        lo = hi;
        step *= 2;
        hi = lo + step;
        if (!(hi < 1e300))
            return std::numeric_limits<double>::infinity();
    }
    return halve(lo, hi, chance, within);
}

// The same, from a guess that is off by about `off` presses at most: the
// bracket around it widens until it holds the answer, then halves.
template <typename Within>
double first_reaching_near(double guess, double off, double from, double chance, Within&& within)
{
    if (!(guess < 1e300) || !(off < 1e300))
        return first_reaching(from, chance, within);
    off = std::max(off, 1.0);
    double lo = std::max(from, std::floor(guess - off));
    while (lo > from && within(lo) >= chance) {
        off *= 2;
        lo = std::max(from, std::floor(guess - off));
    }
    double hi = std::max(lo + 1, std::ceil(guess + off));
    while (within(hi) < chance) {
        lo = hi;
        off *= 2;
        hi = std::ceil(guess + off);
        if (!(hi < 1e300))
            return std::numeric_limits<double>::infinity();
    }
    return halve(lo, hi, chance, within);
}

class ClimbWalk {
public:
    ClimbWalk(double p, int safe, int max, double q, double log_rho)
        : p_(p), fail_(1 - p), fail_q_((1 - p) * q), inv_fail_(1 / (1 - p)), q_(q), safe_(safe),
          max_(max)
    {
        // The recurrence is the definition of r telescoped, which adds a
        // root at p: where a climb is short (rho < p) rounding grows along
        // it by p/rho a press, faster than r shrinks. There r is summed from
        // its definition often enough that this growth stays below 2;
        // elsewhere what rounding puts on that root dies away by itself.
        const double growth = std::log(p) - log_rho;
        every_ = growth > 0 ? std::max<std::int64_t>(1, static_cast<std::int64_t>(
                                                            std::min(std::log(2.0) / growth, 4e18)))
                            : std::numeric_limits<std::int64_t>::max();
        std::size_t size = 1;
        while (size < static_cast<std::size_t>(max) + 2)
            size <<= 1;
        r_.assign(size, 0.0);
        mask_ = size - 1;
        std::size_t suffix_size = 1;
        while (suffix_size < static_cast<std::size_t>(safe))
            suffix_size <<= 1;
        suffix_.assign(safe > 0 ? suffix_size : 0, 0.0);
        suffix_mask_ = suffix_size - 1;
        start();
    }

    // Back to before the first press.
    void restart()
    {
        const std::size_t used = std::min(r_.size(), static_cast<std::size_t>(u_) + 1);
        std::fill_n(r_.begin(), used, 0.0);
        std::fill(suffix_.begin(), suffix_.end(), 0.0);
        start();
    }

    // Presses walked so far (-1 before the first step).
    std::int64_t time() const { return u_ - 1; }
    double finished() const { return q_ * cum_max_; }
    double longer() const { return longer_; }
    double within() const { return within_of(finished(), longer_); }
    // r[0] + ... + r[t - M] as finished() reads it.
    double lagged_cum() const { return cum_max_; }
    double r_at(std::int64_t u) const
    {
        return u < 0 || u > u_ ? 0.0 : r_[static_cast<std::size_t>(u) & mask_];
    }
    // r[u] for one of the last M + 2 values walked, also from inside run.
    double recent(std::int64_t u) const
    {
        return u < 0 ? 0.0 : r_[static_cast<std::size_t>(u) & mask_];
    }

    // Walks on until `last` presses, or until `visit(t, finished, longer)`
    // answers false; within_of(finished, longer) is the chance at t, left
    // to the visitor, which mostly needs only to know that it is below
    // some chance (see below_chance).
    template <typename Visit> void run(std::int64_t last, Visit&& visit)
    {
        // Locals only in the loop, written back at the end: a member written
        // every step would have to go through memory.
        const double p = p_;
        const double fail = fail_;
        const double fail_q = fail_q_;
        const double inv_fail = inv_fail_;
        const double q = q_;
        const std::int64_t safe = safe_;
        const auto lag_safe = static_cast<std::size_t>(safe_) + 1;
        const auto lag_max = static_cast<std::size_t>(max_) + 1;
        double* const r_at = r_.data();
        double* const suffix_at = suffix_.data();
        const std::size_t m = mask_;
        const std::size_t suffix_m = suffix_mask_;
        std::int64_t u = u_;
        double r = r_last_;
        double total = total_;
        double compensation = compensation_;
        double block = block_;
        double cum = cum_max_;
        double back = back_;
        std::int64_t front_end = front_end_;
        double longer = longer_;
        bool tracking = tracking_;
        // Suffix sums of r from `last` down to `first`, the new front block;
        // returns the sum of them all.
        auto suffix_sums = [&](std::int64_t last_index, std::int64_t first) {
            double sum = 0;
            for (std::int64_t i = last_index; i >= first; --i) {
                sum += r_at[static_cast<std::size_t>(i) & m];
                suffix_at[static_cast<std::size_t>(i) & suffix_m] = sum;
            }
            return sum;
        };
        const std::int64_t every = every_;
        const auto risky = static_cast<std::size_t>(max_ - safe_);
        std::int64_t countdown = countdown_;
        while (u - 1 < last) {
            ++u;
            // Slots of negative indices still hold the zeros they started
            // with. Only p * r depends on the step before.
            const auto at = static_cast<std::size_t>(u);
            // r[u - M - 1] is also the value the chance of having finished
            // takes in at t = u - 1.
            const double oldest = r_at[(at - lag_max) & m];
            double rest = fail * r_at[(at - lag_safe) & m] - fail_q * oldest;
            if (u == 1) [[unlikely]]
                rest -= p;
            r = p * r + rest;
            // From the definition, which has no root at p (see above).
            if (--countdown == 0) [[unlikely]] {
                countdown = every;
                double sum = 0;
                double weight = 1;
                for (std::size_t j = 0; j < risky; ++j, weight *= p)
                    sum += r_at[(at - lag_safe - j) & m] * weight;
                r = fail * sum;
            }
            r_at[at & m] = r;
            // r[0] + ... + r[t - M], summed in blocks of 256 values, the
            // blocks into a compensated total: a compensated add every press
            // would put four dependent additions on the loop's critical path.
            block += oldest;
            cum = std::max(cum, total + block);
            if ((u & 255) == 255) {
                const double y = block - compensation;
                const double t = total + y;
                compensation = (t - total) - y;
                total = t;
                block = 0;
            }

            const std::int64_t t = u - 1;
            const double finished = q * cum;
            if (tracking) {
                // The last S values of r, summed without subtracting: a front
                // block's suffix sums, made once per S presses, plus the
                // values since. A sliding sum would lose the small values to
                // the rounding of the large ones that left the window.
                double safe_part = 0;
                if (safe > 0) {
                    back += r_at[static_cast<std::size_t>(t) & m];
                    const std::int64_t first = t - safe + 1;
                    if (first == front_end) {
                        front_end = t + 1;
                        back = 0;
                        safe_part = suffix_sums(t, first);
                    } else {
                        safe_part = suffix_at[static_cast<std::size_t>(first) & suffix_m] + back;
                    }
                }
                longer = std::min(longer, std::max(0.0, r * inv_fail + safe_part));
            } else {
                // While the chance of having finished is small, 1 minus it is
                // the chance of going on to double precision, at no cost.
                // From a quarter on the chance of going on is summed; from
                // then on it decides the answers near and above one half.
                longer = std::min(longer, 1 - finished);
                if (finished >= 0.25) [[unlikely]] {
                    tracking = true;
                    double safe_part = 0;
                    if (safe > 0) {
                        front_end = t + 1;
                        back = 0;
                        safe_part = suffix_sums(t, t - safe + 1);
                    }
                    longer = std::min(longer, std::max(0.0, r * inv_fail + safe_part));
                }
            }
            if (!visit(t, finished, longer))
                break;
        }
        u_ = u;
        r_last_ = r;
        total_ = total;
        compensation_ = compensation;
        block_ = block;
        cum_max_ = cum;
        back_ = back;
        front_end_ = front_end;
        longer_ = longer;
        tracking_ = tracking;
        countdown_ = countdown;
    }

private:
    void start()
    {
        r_[0] = 1;
        u_ = 0;
        r_last_ = 1;
        total_ = 0;
        compensation_ = 0;
        block_ = 0;
        cum_max_ = 0;
        back_ = 0;
        front_end_ = 0;
        longer_ = 1;
        tracking_ = false;
        countdown_ = every_;
    }

    double p_, fail_, fail_q_, inv_fail_, q_;
    std::int64_t safe_, max_;
    // r in a power-of-two ring of at least M + 2 values, and the front
    // block's suffix sums in one of at least S, so that an index is a mask.
    Scratch r_, suffix_;
    std::size_t mask_ = 0, suffix_mask_ = 0;
    std::int64_t u_ = 0; // the last r index walked
    double r_last_ = 1;
    double total_ = 1, compensation_ = 0, block_ = 0;
    double cum_max_ = 0;         // r[0] + ... + r[t - M], kept monotone
    double back_ = 0;            // r since the front block
    std::int64_t front_end_ = 0; // one past the front block
    double longer_ = 1;
    bool tracking_ = false;      // whether the chance of going on is summed (see run)
    std::int64_t every_;         // presses from one sum of r from its definition to the next
    std::int64_t countdown_ = 0; // presses to the next
};

} // namespace korvex::detail
