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
// engine/odds/cycles.h): only the few attempt counts whose spread covers K
// are summed, each exactly, and the smooth tail takes over only once one
// count's spread covers several cycles and the stairs have gone.
// With one risky step (n = 1) every failed cycle lasts S + 1 presses and the
// whole distribution has a closed form, which is used instead.

#include "engine/odds/cycles.h"
#include "engine/press/state.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace korvex {

namespace detail {
class ClimbWalk;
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
    static constexpr std::int64_t checkpoint_stride = 256;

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
    bool tail_settled() const { return settled_ || walk_decided_; }
    // Whether the answers past the walk count attempts (the stairs stand).
    bool counts_attempts() const { return staircase_; }
    // Presses walked exactly, past which the tail answers (-1 where a
    // formula answers everything).
    double walk_end() const { return kind_ == Kind::general ? walk_end_ : -1; }
    // ln of the ratio by which the chance of going on shrinks a press far
    // out (0 where no risky step is left).
    double tail_log_ratio() const { return log_rho_; }
    // Where the tail keeps a staircase, a first guess at the presses for a
    // chance from its smooth middle (off by a stair or so).
    double tail_guess(double chance) const { return smooth_presses_for(chance); }

private:
    friend class TClimbWalk;
    enum class Kind { never, fixed, one_risky_step, general };

    // Past the walk: the chance of going on after t presses, the chance of
    // having finished (where it is small) and chance_within from them.
    double tail_longer(double t) const;
    double tail_finished(double t) const;
    double tail_within(double t) const;
    double one_step_within(double t) const;
    double tail_presses_for(double chance) const;
    double smooth_presses_for(double chance) const;
    // Whether chance_within(t) needs a walk (not a formula or the end of one).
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
    // End of the walk, after walk_end_ presses: ln of the running sum of r
    // that the chance of having finished read there, that chance, the
    // chance of going on, and whether the chance had reached its largest
    // value before the horizon.
    double walk_end_ = 0;
    double log_cum_end_ = 0;
    double finished_end_ = 0;
    double longer_end_ = 1;
    bool walk_decided_ = false;
    bool settled_ = true;
    // Whether the tail's chance of going on continues the walk's own (it
    // does where the walk ended settled) or follows c rho^u from the start.
    bool tail_from_walk_ = false;
    // Where the staircase outlasts the walk: the attempt-by-attempt count.
    bool staircase_ = false;
    detail::CycleSum cycles_;
    // Past this many presses the stairs have gone: the smooth tail answers
    // without asking the count.
    double stairs_end_ = 0;
    // chance_within and chance_longer at every checkpoint_stride-th press of
    // the walk, so that chart points placed there cost nothing: a few tens
    // of KB at the default horizon.
    std::vector<std::pair<double, double>> checkpoints_;
    // Chances noted during the construction walk, sorted, and the presses
    // where each was first reached (+inf: not within the walk).
    std::vector<std::pair<double, double>> noted_;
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
    std::unique_ptr<detail::ClimbWalk> walk_;
};

// The free forms, each reading only rate, safe level and maximum.
double expected_presses(const TEnchantState& state);
double expected_presses_log10(const TEnchantState& state);
double chance_within(const TEnchantState& state, double presses);
double presses_for_chance(const TEnchantState& state, double chance);

// Points of the chart of P(T <= K): `points` values of K spread evenly from
// 0 to `x_max` (the 99.9th percentile suits), on the walk's checkpoints
// where the range is wide enough. Where x_max does not fit a double,
// K is counted in means instead (x = K / E[T], from 0 to 7): so far past the
// start the chance is 1 - e^-x to double precision. Empty where the maximum
// can't be reached.
struct TCdfSamples {
    std::vector<double> x;
    std::vector<double> chance;
    bool in_means = false;
};
TCdfSamples cdf_samples(const TClimbOdds& odds, int points, double x_max);

// A climb planned from where the item stands: the presses from an item now
// at +start until it first stands at +target (target 0: the maximum). Only
// the top matters about the maximum, so reaching +N is a climb whose
// maximum is N (and whose safe level is at most N). From +start the item
// either passes every risky step left, or fails once and from then on
// makes whole climbs from +0.
struct TClimbPlan {
    TClimbParams params;
    std::uint16_t target = 0; // 0: the maximum
    std::uint16_t start = 0;
    friend bool operator==(const TClimbPlan&, const TClimbPlan&) = default;
};

// The level the plan climbs to (target 0 read as the maximum).
std::uint16_t target_level(const TClimbPlan& plan);
// Whether the plan makes sense: a target at most the maximum, a start at
// most the target. Every query on a plan that doesn't answers NaN.
bool valid(const TClimbPlan& plan);
// The climb from +0 to the plan's target, as a climb of its own.
TClimbParams target_climb(const TClimbPlan& plan);

struct TRaceFigures;

// Everything about a plan's number of presses D. Built once (at most a
// few milliseconds); the queries afterwards are cheap. Invalid plans answer
// NaN to every query (and false to the questions).
class TPlanOdds {
public:
    // Also notes during its walk where each of `chances` is reached, like
    // TClimbOdds.
    explicit TPlanOdds(const TClimbPlan& plan, std::vector<double> chances = {});

    const TClimbPlan& plan() const { return plan_; }
    bool valid() const { return valid_; }
    // Whether the target can be reached (false where invalid).
    bool reachable() const;
    // Whether D is one number of presses for sure (no risky step left).
    bool certain() const;
    // The climb from +0 to the target that follows every failure.
    const TClimbOdds& climb() const { return *climb_; }

    double expected_presses() const;       // +inf where unreachable or too large
    double expected_presses_log10() const; // finite wherever reachable (-inf for D = 0)
    // P(D <= presses), presses rounded down; 0 below 0 presses, NaN for NaN,
    // 1 for +inf where reachable. Never goes down as presses grow.
    double chance_within(double presses) const;
    // P(D > presses), accurate in relative terms where small.
    double chance_longer(double presses) const;
    // The smallest whole K with chance_within(K) >= chance; 0 for a chance
    // of 0 or less, +inf where no finite K reaches it, NaN for NaN.
    double presses_for_chance(double chance) const;
    std::vector<double> chances_within(std::span<const double> presses) const;
    std::vector<double> presses_for_chances(std::span<const double> chances) const;

private:
    friend TRaceFigures race_figures(const TPlanOdds& a, const TPlanOdds& b);
    // Past the plan's own walk.
    double tail_within(double t) const;
    double tail_longer(double t) const;
    double tail_presses_for(double chance) const;
    // The chances from the climb's, failure by failure (finished, longer).
    std::pair<double, double> mixed(double t) const;
    // Whether the plan walks its own curve (a start above +0 with risky
    // steps left); otherwise the climb's odds or a formula answer.
    bool own() const { return own_; }

    TClimbPlan plan_;
    bool valid_ = false;
    // From +0 to the target: what follows every failure. Plans from other
    // start levels to the same target share it (it does not read the start).
    std::shared_ptr<const TClimbOdds> climb_;
    double p_ = 0;
    // Presses that surely succeed before the first risky one, risky steps
    // left, and presses of the run without a failure (start to target).
    double lead_ = 0;
    int risky_ = 0;
    double straight_ = 0;
    double pass_ = 1; // p^risky_: the chance of no failure
    // The plan's own walk: how far, its figures at the end, whether the
    // chance was decided by then, its checkpoints and noted chances.
    bool own_ = false;
    double end_ = -1;
    double finished_end_ = 0, longer_end_ = 1;
    bool decided_ = false;
    std::vector<std::pair<double, double>> checkpoints_;
    std::vector<std::pair<double, double>> noted_;
    // Past the walk: the climb's tail ratio, or the attempt count where
    // the climb keeps its staircase.
    bool staircase_ = false;
    bool one_step_ = false; // the climb has one risky step: a closed form
    detail::CycleSum cycles_;
};

// Two plans' numbers of presses compared, as independent counts: how often
// A needs fewer presses than B, how often more, how often the same. NaN in
// every field where either plan is invalid.
struct TRace {
    double a_first = 0, b_first = 0, same = 0;
};
TRace race(const TPlanOdds& a, const TPlanOdds& b);
// The race with how far off its figures can be: every figure is within
// `error` of the truth. It is 0 where both plans' tails are geometric past
// their walks, or either has as good as surely ended by then, and far
// below 1e-9 where one as good as surely can't end before both walks have
// (no walk is needed then). A plan that
// keeps a staircase or a one-step period far out is counted attempt by
// attempt: exactly against a geometric tail, a staircase of the same safe
// level or one whose stairs blur before either plan can end (error far
// below 1e-9); bracketed against a staircase of another safe level, or of
// the same one where the two plans' attempts drift thousands of periods
// apart before either is likely to end, with the error where their stairs
// overlap or the count runs out.
struct TRaceFigures {
    TRace race;
    double error = 0;
};
TRaceFigures race_figures(const TPlanOdds& a, const TPlanOdds& b);

// The pinned free forms for a plan (each builds its odds).
double expected_presses(const TClimbPlan& plan);
double chance_within(const TClimbPlan& plan, double presses);
double presses_for_chance(const TClimbPlan& plan, double chance);
TRace race(const TClimbPlan& a, const TClimbPlan& b);

// Money. A price per press must be finite and at least 0, else every
// answer is NaN. cost = price * presses (+inf presses cost +inf at any
// price, "never" stays never). A budget buys floor(budget / price) presses,
// every whole press it pays for, with 0 / 0 read as +inf: at a price of 0
// any budget of 0 or more suffices wherever the target is reachable, and a
// negative budget buys less than no press (chance 0). NaN gives NaN.
double cost_of(double presses, double price);
double presses_in_budget(double budget, double price);
double expected_cost(const TPlanOdds& odds, double price);
double chance_within_budget(const TPlanOdds& odds, double budget, double price);
// The cost of presses_for_chance(chance): the smallest budget that reaches
// the chance.
double cost_for_chance(const TPlanOdds& odds, double chance, double price);

TCdfSamples cdf_samples(const TPlanOdds& odds, int points, double x_max);

// How the odds window writes its figures: below ten million in full, with
// one decimal where the value rounded to one decimal is not whole ("41.6",
// "173", 41.96 as "42"); from there on "≈ 3.2 × 10^45"; "never" for
// +infinity, "–" for NaN and negative values. The log10 form writes values
// that do not fit a double, from their logarithm; past an exponent of 10^12
// (where a double no longer holds the mantissa) the exponent itself is
// written that way: "≈ 10^(1.0 × 10^30)".
std::u16string format_presses(double value);
std::u16string format_presses_log10(double value_log10);
// A chance as a percentage: "34.34 %", "< 0.01 %" and "> 99.99 %" near the
// ends, "0 %" and "100 %" only where exact.
std::u16string format_percent(double chance);

} // namespace korvex
