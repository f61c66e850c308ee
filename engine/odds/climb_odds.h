#pragma once
// The odds of one climb: from +0, every press until the press that first
// brings the item to the maximum (failures included, that last press
// included). T is the number of presses of a climb.
//
// The model reads only the rate R (p = R/100), the safe level S and the
// maximum M of a state: below S a press always succeeds; from S to M-1 it
// succeeds with p and otherwise returns the item to +0. With n = M - S risky
// steps, E[T] = S*p^-n + (p^-n - 1)/(1 - p). Rows of their own: S >= M or
// p = 1 gives T = M exactly, M = 0 gives T = 0, p = 0 with S < M never ends.
//
// How the distribution is computed. r[u], the chance that an unfinished climb
// stands at +0 after u presses, obeys the sparse recurrence
//   r[u] = p*r[u-1] + (1-p)*(r[u-S-1] - p^n * r[u-M-1])   (minus p at u = 1)
// Walking it costs O(1) per press and keeps only the last M + 2 values. After
// K presses two figures come out of it: the chance of having finished,
// p^n * (r[0] + ... + r[K-M]), and the chance of going on, the sum over the
// levels below M of what stands there, r[K+1]/(1-p) + r[K-S+1] + ... + r[K].
// Each is a sum of positive terms, so each keeps its relative precision:
// the first answers where the chance is below one half, the second (as
// 1 - it) above, so that chances near 1 never level off below it. Both are
// kept monotone along the walk, so the curve never goes down, and every
// query, its inverse and the free functions read the same walk: a chance
// and the presses for that chance agree exactly.
// The walk goes at most `walk_horizon` presses (or until the chance is the
// largest double below 1); past that the tail is geometric: r[u] -> c*rho^u
// with rho the dominant root of the renewal equation
// 1 = (1-p) * sum_{j<n} p^j x^-(S+1+j), solved for delta = 1 - rho directly
// so that astronomically long climbs keep their precision. Small chances
// are carried in logarithms there, so they stay accurate in relative terms
// wherever a double can hold them.
//
// Where nearly every failed cycle has the same length (a large safe level
// with few risky steps), the distribution keeps a staircase, one step per
// cycle, long after the walk horizon, and no smooth tail follows it. There
// the presses past the walk are counted attempt by attempt instead (see
// engine/odds/detail/staircase_attempts.h): only the few attempt counts whose
// spread covers K are summed, each exactly, and the smooth tail takes over
// only once one count's spread covers several cycles and the stairs have gone.
// With one risky step (n = 1) every failed cycle lasts S + 1 presses and the
// whole distribution has a closed form, which is used instead.

#include "engine/odds/detail/staircase_attempts.h"
#include "engine/odds/detail/walked_distribution.h"
#include "engine/press/state.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace korvex {

namespace detail {
class RenewalWalk;
}

// The three settings a climb depends on.
struct TClimbParams {
    std::uint8_t rate = 0; // percent
    std::uint16_t safe = 0;
    std::uint16_t max = 0;

    static TClimbParams of(const TEnchantState& state)
    {
        return {state.enchant_rate, state.safe_enchant, state.max_enchant};
    }
    friend bool operator==(const TClimbParams&, const TClimbParams&) = default;
};

// Everything about one climb's length for one set of settings. Construction
// solves the tail and walks the distribution once (at most a few
// milliseconds); the queries afterwards are O(1) past the walk and O(K)
// below it.
class TClimbOdds {
public:
    // Presses walked exactly before the geometric tail takes over.
    static constexpr double default_walk_horizon = 1'000'000;
    // A longer horizon is cut to this (NaN or less than 1 reads as 1): a walk
    // of about a second and a few MB of checkpoints.
    static constexpr double max_walk_horizon = 100'000'000;
    // Every this many presses the walk keeps its running sum (see cdf_samples).
    static constexpr std::int64_t checkpoint_stride = detail::WalkedDistribution::checkpoint_stride;

    explicit TClimbOdds(TClimbParams params, double walk_horizon = default_walk_horizon);
    // Also notes, during its own walk, where each of `chances` is reached,
    // so that presses_for_chance of exactly those needs no second walk.
    TClimbOdds(TClimbParams params, std::vector<double> chances,
               double walk_horizon = default_walk_horizon);
    explicit TClimbOdds(const TEnchantState& state) : TClimbOdds(TClimbParams::of(state)) {}

    const TClimbParams& params() const { return params_; }

    // Whether the maximum can be reached at all (false: R 0 with S < M).
    bool reachable() const { return kind_ != Kind::never; }
    // Whether every climb takes exactly M presses (S >= M, R 100, M 0).
    bool certain() const { return kind_ == Kind::fixed; }

    double expected_presses() const;                // +inf where unreachable or too large
    double expected_presses_log10() const;          // finite wherever reachable (M > 0)
    double expected_crystallizations() const;       // p^-n - 1
    double expected_crystallizations_log10() const; // -inf where none are expected

    // P(T <= presses), presses rounded down to a whole number. Never goes
    // down as presses grow. Where a risky step is left, a finite number of
    // presses never makes the climb certain: the answer stops at the
    // largest double below 1, and only +inf presses give 1. NaN gives NaN.
    double chance_within(double presses) const;
    // P(T > presses), accurate in relative terms where it is small (below
    // about 1e-16, where chance_within stops rising, it is extrapolated).
    double chance_longer(double presses) const;
    // The smallest whole K with chance_within(K) >= chance: the exact inverse
    // of chance_within. 0 for a chance of 0 or less; +inf where no finite K
    // reaches it (a chance above 1, or of 1 with any risky step) or it does
    // not fit a double; NaN for NaN.
    double presses_for_chance(double chance) const;

    // The same queries for several arguments in one walk; arguments in any
    // order (NaN included), answers in the same order.
    std::vector<double> chances_within(std::span<const double> presses) const;
    std::vector<double> presses_for_chances(std::span<const double> chances) const;

    // True where the walked part ended in the geometric regime (or needed no
    // tail). False where the per-cycle staircase described above outlasts
    // the walk: the answers past it are counted attempt by attempt then
    // (or, where a stair is below 1e-30 high, follow the smooth middle).
    // Either way every answer is exact to about 1e-9.
    bool tail_settled() const { return settled_ || walked_.decided(); }
    // Whether the answers past the walk count attempts (the stairs stand).
    bool counts_attempts() const { return staircase_; }
    // Presses walked exactly, past which the tail answers (-1 where a
    // formula answers everything).
    double walk_end() const { return kind_ == Kind::general ? walked_.end() : -1; }
    // ln of the ratio by which the chance of going on shrinks a press far
    // out (0 where no risky step is left).
    double tail_log_ratio() const { return log_rho_; }
    // Where the tail keeps a staircase, a first guess at the presses for a
    // chance from its smooth middle (off by a stair or so).
    double tail_guess(double chance) const { return smooth_presses_for(chance); }

private:
    friend class TClimbWalk;
    // The queries are the walked distribution's, asking these.
    friend class detail::WalkedDistribution;
    enum class Kind { never, fixed, one_risky_step, general };

    // Where a formula answers (below the maximum's presses, a climb that
    // never or surely ends, one risky step): the answer, else none.
    std::optional<double> within_known(double t) const;
    std::optional<double> longer_known(double t) const;
    std::optional<double> presses_known(double chance) const;
    detail::RenewalWalk walk() const;
    // Past the walk: the chance of going on after t presses, the chance of
    // having finished (where it is small) and chance_within from them.
    double tail_longer(double t) const;
    double tail_finished(double t) const;
    double tail_within(double t) const;
    double one_step_within(double t) const;
    detail::TailGuess guess_past_walk(double chance) const;
    double smooth_presses_for(double chance) const;
    // Whether chance_within(t) needs a walk (not a formula or what the walk
    // kept).
    bool walked(double t) const;
    void count_attempts();

    TClimbParams params_;
    Kind kind_ = Kind::general;
    double p_ = 0;
    int n_ = 0;
    double log_q_ = 0;   // ln p^n
    double delta_ = 0;   // 1 - rho
    double log_rho_ = 0; // ln rho = log1p(-delta)
    double log_c_ = 0;   // ln c, r[u] -> c * rho^u
    double q_ = 0;       // p^n, 0 where it underflows
    double horizon_ = 0;
    // The walk: what it kept and where it ended.
    detail::WalkedDistribution walked_;
    // ln of the running sum of r that the chance of having finished read
    // at the end of the walk.
    double log_cum_end_ = 0;
    bool settled_ = true;
    // Whether the tail's chance of going on continues the walk's own (it
    // does where the walk ended settled) or follows c rho^u from the start.
    bool tail_from_walk_ = false;
    // Where the staircase outlasts the walk: the attempt-by-attempt count.
    bool staircase_ = false;
    detail::StaircaseAttempts attempts_;
    // Past this many presses the stairs have gone: the smooth tail answers
    // without asking the count.
    double stairs_end_ = 0;
};

// chance_within and chance_longer for a number of presses that grows a few
// presses at a time, as the climb in progress does: each answer walks on
// from the one before instead of from the first press, so a press costs
// O(1) and the memory is one walk's (a few MB at the largest maximum). The
// answers are exactly the odds' own. Going back starts the walk again.
// Holds a reference to the odds, which must outlive it.
class TClimbWalk {
public:
    explicit TClimbWalk(const TClimbOdds& odds);
    ~TClimbWalk();
    TClimbWalk(const TClimbWalk&) = delete;
    TClimbWalk& operator=(const TClimbWalk&) = delete;

    const TClimbOdds& odds() const { return odds_; }
    double chance_within(double presses);
    double chance_longer(double presses);

private:
    // Walks to `presses` where the odds answer from the walk; false where
    // they answer from a formula or a checkpoint.
    bool walk_to(double presses);

    const TClimbOdds& odds_;
    std::unique_ptr<detail::RenewalWalk> walk_;
};

// The free forms, each reading only rate, safe level and maximum.
double expected_presses(const TEnchantState& state);
double expected_presses_log10(const TEnchantState& state);
double chance_within(const TEnchantState& state, double presses);
double presses_for_chance(const TEnchantState& state, double chance);

} // namespace korvex
