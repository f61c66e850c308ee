#pragma once
// The walk over r[u], the chance that an unfinished climb stands at +0
// after u presses (see engine/odds/climb_odds.h for the recurrence), that
// the odds of a climb are read from, and the plans built on them.

#include "engine/odds/detail/chances.h"
#include "engine/odds/detail/scratch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace korvex::detail {

// The walk over r[u] (see the header), one press at a time. After the walk
// has reached t presses it knows r up to u = t + 1, the running sum of r up
// to there, and the two chances at t: of having finished, p^n times the sum
// of r up to t - M, and of going on, r[t+1]/(1-p) plus the sum of the last
// S values of r. Both are kept monotone (a running maximum and minimum), so
// rounding never turns the curve down. Every walk starts at the first press
// and does the same arithmetic in the same order, so any two walks to the
// same t give the same figures to the last bit.
class RenewalWalk {
public:
    RenewalWalk(double p, int safe, int max, double q, double log_rho)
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
