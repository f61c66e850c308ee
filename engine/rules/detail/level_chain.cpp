/*
 * Models a climb as a Markov chain over (level, failures in a row) and answers how likely it is to
 * finish, how long it takes and what it costs. The constructor lays out the moves, marks the
 * states that can still reach the target, then calls factor and solve_far, whose results each
 * later solve reuses. Expectations and the chance of finishing come from that linear solve. The
 * distribution of presses comes from walk, which pushes probability forward press by press until
 * the rest can be handed over as a geometric tail.
 */
#include "engine/rules/detail/level_chain.h"

#include "engine/rules/detail/geometric_tail.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace korvex::detail {

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// About a second of walking, whatever the number of states.
constexpr double walk_budget = 3e8;
// How still the share of the unfinished chance that ends each press must
// stand, over a stretch longer than any one-level cycle, before the rest
// of the tail is taken as geometric.
constexpr double settled_spread = 1e-13;
// Unfinished chance below this changes no figure a double holds.
constexpr long double negligible = 1e-18L;
// The most work the elimination may take (states times band squared), and
// the most counts of failures in a row a growing pity may need.
constexpr double most_elimination = 4e8;
constexpr double most_counts = 1e5;

// The chance of success after `count` failures in a row, and the share the
// other outcomes keep to make room for it.
struct Pitied {
    double success, others;
};
// Growing pity with success 0.25, step 0.125 and cap 0.5 gives, at a count of 2, success 0.5 and
// others 0.5 / 0.75, so a 0.6 chance to stay becomes 0.4 and the outcomes keep their sum. The
// divisor can't be zero, since that branch needs a success below a cap that rules_error holds to 1
// at most.
Pitied pitied(const TPity& pity, double success, std::size_t count)
{
    switch (pity.kind) {
    case TPityKind::none:
        break;
    case TPityKind::forced:
        if (count >= pity.failures)
            return {1, 0};
        break;
    case TPityKind::growing:
        if (success < pity.cap) {
            const double raised = std::min(pity.cap, success + static_cast<double>(count) * pity.step);
            return {raised, (1 - raised) / (1 - success)};
        }
        break;
    }
    return {success, 1};
}

// Counts of failures in a row past which no level's chance grows further.
double growing_counts(const TRulebook& rules)
{
    double most = 0;
    for (const TLevelRule& rule : rules.levels) {
        if (!(rule.success < rules.pity.cap))
            continue;
        // The rounded quotient is a first guess that can be one off. The loops below settle it
        // with the same sum pitied computes, so the count kept is the first at which that sum
        // reaches the cap: 2 for success 0.25, step 0.125 and cap 0.5.
        double count = std::ceil((rules.pity.cap - rule.success) / rules.pity.step);
        // A quotient that overflows ends here too, before the loops. The infinity then fails the
        // constructor's work test, and the chain gives no answers.
        if (!(count <= most_counts))
            return inf;
        while (count > 0 && rule.success + (count - 1) * rules.pity.step >= rules.pity.cap)
            count -= 1;
        while (rule.success + count * rules.pity.step < rules.pity.cap)
            count += 1;
        // One count has to serve all levels, so the largest wins. A level that reaches the cap
        // sooner just repeats its capped chance at the higher counts.
        most = std::max(most, count);
    }
    return most;
}

} // namespace

struct LevelChain::Walk {
    double t = 0;
    long double done = 0; // finished within t presses
    long double live = 1; // unfinished, and able to finish
    double out = 0;       // share of `live` that leaves it per press, once settled
    double finish = 0;    // share of `live` that finishes per press, once settled
    bool settled = false;
    std::vector<double> mass, next;

    // These figures stand as of press t, so whoever uses the tail must count further presses from
    // t, not from the start of the climb.
    GeometricTail tail() const { return {done, live, out, finish}; }
};

// The order matters: counts_ must be known before index is used, live_ before the moves are laid
// flat, and both before the elimination.
LevelChain::LevelChain(const TRulebook& rules, std::uint16_t start, std::uint16_t target,
                       std::uint32_t failures)
    : start_(start), target_(target), top_(rules.levels.size())
{
    // With failures = 3 the counts run from 0 to 3. At 3 pitied makes success certain, so no
    // higher count has to be told apart.
    if (rules.pity.kind == TPityKind::forced)
        counts_ = std::size_t{rules.pity.failures} + 1;
    else if (rules.pity.kind == TPityKind::growing) {
        const double counts = growing_counts(rules) + 1;
        const double states = counts * static_cast<double>(top_ + 1);
        // This is the band squared times the states. With a maximum of 20 there are 21 levels, so
        // 267 counts pass (about 3.997e8) and 268 do not (about 4.04e8). On refusal the arrays
        // stay empty, which is why the queries test answers_ before they index anything.
        if (!(counts * counts * states <= most_elimination)) {
            answers_ = false;
            return;
        }
        counts_ = static_cast<std::size_t>(counts);
    }
    // A success moves counts_ - count places up, a drop counts_ - 1 or counts_ places down, and a
    // stay at most one, so these fit in the band. With 5 counts, level 2 at count 3 is state 13:
    // success leads to 15, a stay to 14 and a drop to 9. Destruction and crystallization can reach
    // further.
    band_ = counts_;
    // A longer run of failures than the chain tells apart behaves like its last count.
    first_ = index(start_, std::min<std::size_t>(failures, counts_ - 1));
    const std::size_t n = (top_ + 1) * counts_;
    moves_.resize(n);
    press_cost_.assign(n, 0);
    press_least_.assign(n, 0);
    press_most_.assign(n, 0);
    destroyed_.assign(n, 0);
    crystallized_.assign(n, 0);
    live_.assign(n, false);
    const std::size_t back = rules.after_destroy;
    for (std::size_t level = 0; level <= top_; ++level)
        for (std::size_t count = 0; count < counts_; ++count) {
            const std::size_t from = index(level, count);
            std::vector<StateMove>& moves = moves_[from];
            auto add = [&](std::size_t to, double chance) {
                // Impossible outcomes are left out, so the searches below follow just the moves
                // that can happen.
                if (!(chance > 0))
                    return;
                // Outcomes can share a destination, as a stay and a drop at +0 do. Their chances
                // are merged, so a state lists each destination once.
                for (StateMove& move : moves)
                    if (move.to == to) {
                        move.chance += chance;
                        return;
                    }
                moves.push_back({static_cast<std::uint32_t>(to), chance});
            };
            if (level == top_) { // no rule at the maximum: the item stays there
                add(from, 1.0);
                continue;
            }
            const TLevelRule& rule = rules.levels[level];
            const Pitied chance = pitied(rules.pity, rule.success, count);
            double stay = rule.stay * chance.others, down = rule.down * chance.others;
            double destroy = rule.destroy * chance.others;
            double crystallize = crystallize_chance(rule) * chance.others;
            double cost = rule.price;
            // With stay 0.3, destroy 0.1 and crystallize 0.05, protection that keeps the item
            // makes stay 0.45. Setting the other two to 0 also keeps the replacement price out of
            // the costs below. The protection price is added even where the level had nothing to
            // protect against.
            if (rules.protection.on && level >= rules.protection.from) {
                (rules.protection.becomes == TProtectedFailure::stays ? stay : down) +=
                    destroy + crystallize;
                destroy = crystallize = 0;
                cost += rules.protection.price;
            }
            // The least cost includes a replacement only where destruction is certain, the most
            // wherever it is possible, and the expected cost weighs it by its chance. At price 10,
            // replacement 100 and destroy 0.1 they are 10, 110 and 20.
            press_least_[from] = cost + (destroy >= 1 ? rules.destroy_price : 0);
            press_most_[from] = cost + (destroy > 0 ? rules.destroy_price : 0);
            press_cost_[from] = cost + destroy * rules.destroy_price;
            destroyed_[from] = destroy;
            crystallized_[from] = crystallize;
            // The last count leads to itself, standing for any longer run. Without pity counts_ is
            // 1 and this is always 0.
            const std::size_t failed = std::min(count + 1, counts_ - 1);
            add(index(level + 1, 0), chance.success);
            add(index(level, failed), stay);
            add(index(level == 0 ? 0 : level - 1, failed), down);
            add(index(back, failed), destroy);
            add(index(0, failed), crystallize);
        }

    // Backwards from the target: the states it can be reached from.
    std::vector<std::vector<std::uint32_t>> from(n);
    for (std::size_t state = 0; state < n; ++state)
        for (const StateMove& move : moves_[state])
            from[move.to].push_back(static_cast<std::uint32_t>(state));
    std::deque<std::size_t> queue;
    // Arriving with any count is arriving, so each of the target's states seeds the search. The
    // loop below skips them when marking, so they stay out of live_, which makes the target
    // absorbing.
    for (std::size_t count = 0; count < counts_; ++count)
        queue.push_back(index(target_, count));
    auto is_target = [&](std::size_t state) { return state / counts_ == target_; };
    while (!queue.empty()) {
        const std::size_t state = queue.front();
        queue.pop_front();
        for (const std::uint32_t before : from[state])
            if (!is_target(before) && !live_[before]) {
                live_[before] = true;
                queue.push_back(before);
            }
    }

    // Forwards from the start: whether it can stray where the target is out
    // of reach, and what a press on the way can cost.
    if (start_ != target_) {
        std::vector<bool> seen(n, false);
        seen[first_] = true;
        queue.assign(1, first_);
        least_cost_ = inf;
        while (!queue.empty()) {
            const std::size_t state = queue.front();
            queue.pop_front();
            // The climb can get stuck here, for instance when after_destroy lies above the target
            // and nothing leads back down. Costs are gathered from live states alone.
            if (!live_[state])
                trap_reachable_ = true;
            else {
                least_cost_ = std::min(least_cost_, press_least_[state]);
                most_cost_ = std::max(most_cost_, press_most_[state]);
            }
            for (const StateMove& move : moves_[state])
                if (!is_target(move.to) && !seen[move.to]) {
                    seen[move.to] = true;
                    queue.push_back(move.to);
                }
        }
        // No live state was met, so the start itself is a dead end and there is no press to price.
        if (std::isinf(least_cost_))
            least_cost_ = 0;
    }
    for (std::size_t state = 0; state < n; ++state) {
        if (!live_[state])
            continue;
        // Row r has its moves from flat_begin_[r] up to flat_begin_[r + 1], and flat_from_[r]
        // tells which state it stands for.
        flat_begin_.push_back(static_cast<std::uint32_t>(flat_to_.size()));
        flat_from_.push_back(static_cast<std::uint32_t>(state));
        for (const StateMove& move : moves_[state]) {
            flat_to_.push_back(move.to);
            flat_chance_.push_back(move.chance);
            flat_kind_.push_back(live_[move.to] ? 0 : is_target(move.to) ? 1 : 2);
        }
    }
    // The closing entry gives the last row its end, since walk reads one place past each row.
    flat_begin_.push_back(static_cast<std::uint32_t>(flat_to_.size()));
    // factor must run first: it fills far_ and the band that solve_far uses through solve_near.
    factor();
    solve_far();
}

void LevelChain::factor()
{
    // Gaussian elimination within the band, each pivot taken as what its
    // row leaves the band with plus what it still leads to above it (never
    // 1 minus the chance of staying), so nothing cancels however close to 1
    // the chance of going on is.
    const std::size_t n = live_.size(), w = band_;
    // Take no pity and target 2, with level 0 at success 0.5 and stay 0.5, and level 1 at success
    // 0.5 and down 0.5. Row 0 gets 0.5 above the diagonal and pivot 0.5. Row 1 has 0.5 below it
    // and excess 0.5, so its multiplier is 0.5 / 0.5 = 1 and its pivot 0.5.
    lower_.assign(n * w, 0);
    upper_.assign(n * w, 0);
    pivot_.assign(n, 1);
    std::vector<long double> excess(n, 0), low(w + 1);
    std::vector<bool> is_far(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        if (!live_[i])
            continue;
        std::fill(low.begin(), low.end(), 0.0L);
        long double* up = &upper_[i * w];
        for (const StateMove& move : moves_[i]) {
            // Staying put is the diagonal, which the pivot already covers by being summed from the
            // chances of leaving.
            if (move.to == i)
                continue;
            const std::size_t to = move.to;
            const std::size_t reach = to > i ? to - i : i - to;
            if (!live_[to]) {
                excess[i] += move.chance;
            } else if (reach > w) {
                // The near system treats a far move as leaving, and solve adds its value back
                // later. The state is noted once, however many moves lead to it.
                excess[i] += move.chance;
                if (!is_far[to]) {
                    is_far[to] = true;
                    far_.push_back(to);
                }
            } else if (to > i) {
                up[reach - 1] += move.chance;
            } else {
                low[reach] += move.chance;
            }
        }
        // The farthest state goes first, because removing state j can add weight to states between
        // j and i. In the other order that weight would land on entries already passed.
        for (std::size_t d = std::min(w, i); d >= 1; --d) {
            const std::size_t j = i - d;
            if (low[d] == 0 || !live_[j])
                continue;
            const long double m = low[d] / pivot_[j];
            lower_[i * w + d - 1] = m;
            const long double* above = &upper_[j * w];
            for (std::size_t dd = 1; dd <= w; ++dd) {
                if (above[dd - 1] == 0)
                    continue;
                const std::size_t k = j + dd;
                // When k equals i neither branch applies: that weight is a return to row i, again
                // covered by the pivot.
                if (k < i)
                    low[i - k] += m * above[dd - 1];
                else if (k > i)
                    up[k - i - 1] += m * above[dd - 1];
            }
            // The climb can also leave for good by way of j, and that share has to reach this
            // row's pivot.
            excess[i] += m * excess[j];
        }
        long double pivot = excess[i];
        for (std::size_t d = 0; d < w; ++d)
            pivot += up[d];
        pivot_[i] = pivot;
    }
    // solve_far finds a far state by binary search, and its position here is also its index in
    // far_worth_.
    std::sort(far_.begin(), far_.end());
}

std::vector<long double> LevelChain::solve_near(std::vector<long double> r) const
{
    // Going on with the example in factor and a right side of 1 per press, the first pass turns
    // (1, 1) into (1, 2). The second gives level 1 the value 2 / 0.5 = 4 and level 0 the value (1
    // + 0.5 * 4) / 0.5 = 6 expected presses.
    const std::size_t n = live_.size(), w = band_;
    for (std::size_t i = 0; i < n; ++i) {
        // With zeros in the entries that are not live, the sums below can run across them without
        // effect.
        if (!live_[i]) {
            r[i] = 0;
            continue;
        }
        for (std::size_t d = 1; d <= std::min(w, i); ++d)
            r[i] += lower_[i * w + d - 1] * r[i - d];
    }
    // Running downwards means each r[i + d] read here is already a solution and no longer a right
    // side.
    for (std::size_t i = n; i-- > 0;) {
        if (!live_[i])
            continue;
        long double x = r[i];
        for (std::size_t d = 1; d <= w && i + d < n; ++d)
            x += upper_[i * w + d - 1] * r[i + d];
        // The negated test catches a NaN pivot as well as zero. The whole result becomes NaN, so
        // no caller can pick out a half-solved entry.
        if (!(pivot_[i] > 0))
            return std::vector<long double>(n, nan);
        r[i] = x / pivot_[i];
    }
    return r;
}

void LevelChain::solve_far()
{
    // What reaching each far state is worth from every state, and the chance
    // of leaving the live states without passing one: the same for every
    // solve, so worked once here rather than in each.
    const std::size_t n = live_.size(), f = far_.size();
    if (f == 0)
        return;
    std::vector<long double> end(n, 0);
    std::vector<std::vector<long double>> to_far(f, std::vector<long double>(n, 0));
    for (std::size_t i = 0; i < n; ++i) {
        if (!live_[i])
            continue;
        for (const StateMove& move : moves_[i]) {
            // This has to be the same near or far test as in factor. A move judged differently in
            // the two places would be counted twice or dropped.
            const std::size_t reach = move.to > i ? move.to - i : i - move.to;
            if (!live_[move.to])
                end[i] += move.chance;
            else if (reach > band_) {
                const auto at = std::lower_bound(far_.begin(), far_.end(), move.to) - far_.begin();
                to_far[static_cast<std::size_t>(at)][i] += move.chance;
            }
        }
    }
    far_ends_ = solve_near(std::move(end));
    far_worth_.resize(f);
    for (std::size_t g = 0; g < f; ++g)
        far_worth_[g] = solve_near(std::move(to_far[g]));
}

std::vector<long double> LevelChain::solve(const std::vector<long double>& rhs) const
{
    // The far moves lead to few states: +0 and the level a destroyed item
    // comes back at, each with its count of failures. Each solution is the
    // near one plus those states' values times what reaching them is worth.
    const std::size_t n = live_.size(), f = far_.size();
    // This counts what is gathered before the first far move, as if such a move were worth nothing
    // afterwards.
    std::vector<long double> result = solve_near(rhs);
    if (f == 0)
        return result;
    const std::vector<long double>& ends = far_ends_;
    const std::vector<std::vector<long double>>& v = far_worth_;
    // Among the far states: x_a = u_a + sum over b of v_b(a) x_b, whose
    // row leaves the far states with ends(a). The same elimination as the
    // band's, dense.
    std::vector<std::vector<long double>> a(f, std::vector<long double>(f, 0));
    std::vector<long double> excess(f), b(f), pivot(f), x(f);
    for (std::size_t r = 0; r < f; ++r) {
        excess[r] = ends[far_[r]];
        b[r] = result[far_[r]];
        // Coming back to the same far state is the diagonal and is left to the pivot, as in
        // factor.
        for (std::size_t g = 0; g < f; ++g)
            if (g != r)
                a[r][g] = v[g][far_[r]];
    }
    for (std::size_t r = 0; r < f; ++r) {
        for (std::size_t g = 0; g < r; ++g) {
            if (a[r][g] == 0)
                continue;
            const long double m = a[r][g] / pivot[g];
            for (std::size_t h = g + 1; h < f; ++h)
                if (h != r)
                    a[r][h] += m * a[g][h];
            excess[r] += m * excess[g];
            b[r] += m * b[g];
            a[r][g] = 0;
        }
        pivot[r] = excess[r];
        for (std::size_t h = r + 1; h < f; ++h)
            pivot[r] += a[r][h];
        if (!(pivot[r] > 0))
            return std::vector<long double>(n, nan);
    }
    for (std::size_t r = f; r-- > 0;) {
        long double sum = b[r];
        for (std::size_t h = r + 1; h < f; ++h)
            sum += a[r][h] * x[h];
        x[r] = sum / pivot[r];
    }
    // Each live state gains the chance that its first far move lands on state g, times the value
    // just found for g.
    for (std::size_t g = 0; g < f; ++g) {
        const std::vector<long double>& worth = v[g];
        for (std::size_t i = 0; i < n; ++i)
            if (live_[i])
                result[i] += worth[i] * x[g];
    }
    return result;
}

double LevelChain::chance_to_finish() const
{
    if (!answers_)
        return nan;
    if (start_ == target_)
        return 1;
    if (!live_[first_])
        return 0;
    // The target stays within reach of each state the climb can visit, and a finite chain of that
    // kind arrives with probability 1, so no solve is needed.
    if (!trap_reachable_)
        return 1;
    // The right side is the chance of finishing on the very next press. Solving adds it up over
    // the presses of the climb.
    std::vector<long double> rhs(live_.size(), 0);
    for (std::size_t state = 0; state < live_.size(); ++state)
        if (live_[state])
            for (const StateMove& move : moves_[state])
                if (move.to / counts_ == target_)
                    rhs[state] += move.chance;
    const double chance = static_cast<double>(solve(rhs)[first_]);
    // Rounding in the solve can put the result a hair outside the range of a chance.
    return std::clamp(chance, 0.0, 1.0);
}

double LevelChain::expected_sum(const std::vector<double>& per_press) const
{
    if (!answers_)
        return nan;
    if (start_ == target_)
        return 0;
    // A climb that may never arrive gets infinity whatever is being summed, even a quantity that
    // is 0 on each press.
    if (trap_reachable_ || !live_[first_])
        return inf;
    std::vector<long double> rhs(live_.size(), 0);
    for (std::size_t state = 0; state < live_.size(); ++state)
        rhs[state] = live_[state] ? per_press[state] : 0;
    return static_cast<double>(solve(rhs)[first_]);
}

double LevelChain::expected_presses() const
{
    return expected_sum(std::vector<double>(live_.size(), 1.0));
}

double LevelChain::expected_cost() const
{
    return expected_sum(press_cost_);
}

double LevelChain::expected_destructions() const
{
    return expected_sum(destroyed_);
}

double LevelChain::expected_crystallizations() const
{
    return expected_sum(crystallized_);
}

// Returns true once stop accepts the state and false when the budget is spent. stop is asked at t
// = 0 and again after each press, in order, which curve relies on to record its points. The
// walk_budget of 3e8 over 21 states allows about 14.3 million presses.
template <class Stop>
bool LevelChain::walk(Walk& walk, double budget, Stop stop) const
{
    const std::size_t n = live_.size();
    walk.mass.assign(n, 0);
    walk.next.assign(n, 0);
    walk.mass[first_] = 1;
    walk.live = live_[first_] ? 1 : 0;
    const double most_presses = std::max(1.0, budget / static_cast<double>(n));
    // The shares of the last `span` presses, longer than a cycle through
    // every level and every count, so that a tail that cycles is not taken
    // as settled.
    const std::size_t span = top_ + counts_ + 2;
    std::vector<double> outs(span), finishes(span);
    for (;;) {
        if (stop(walk))
            return true;
        if (walk.t >= most_presses)
            return false;
        long double finished = 0, lost = 0;
        std::fill(walk.next.begin(), walk.next.end(), 0.0);
        const std::size_t rows = flat_from_.size();
        for (std::size_t row = 0; row < rows; ++row) {
            const double here = walk.mass[flat_from_[row]];
            if (here == 0)
                continue;
            for (std::uint32_t m = flat_begin_[row]; m < flat_begin_[row + 1]; ++m) {
                const double moved = here * flat_chance_[m];
                if (flat_kind_[m] == 0)
                    walk.next[flat_to_[m]] += moved;
                else if (flat_kind_[m] == 1)
                    finished += moved;
                else
                    lost += moved;
            }
        }
        std::swap(walk.mass, walk.next);
        // Summed afresh instead of subtracted from the old value, so a tiny remainder keeps its
        // relative precision. Lost chance ends up in neither done nor live.
        long double live = 0;
        for (std::size_t row = 0; row < rows; ++row)
            live += walk.mass[flat_from_[row]];
        // The last span shares sit in a ring, the newest overwriting the oldest. They must be
        // taken before live and t move on, since they are shares of what was unfinished before
        // this press.
        const std::size_t slot = static_cast<std::size_t>(std::fmod(walk.t, static_cast<double>(span)));
        outs[slot] = walk.live > 0 ? static_cast<double>((finished + lost) / walk.live) : 0;
        finishes[slot] = walk.live > 0 ? static_cast<double>(finished / walk.live) : 0;
        walk.done += finished;
        walk.live = live;
        walk.t += 1;
        // Before this some slots are still unfilled. With a maximum of 20 and no pity, span is 23,
        // so a walk can't settle before press 23.
        if (walk.t >= static_cast<double>(span)) {
            const auto [out_low, out_high] = std::minmax_element(outs.begin(), outs.end());
            const auto [fin_low, fin_high] = std::minmax_element(finishes.begin(), finishes.end());
            // Both spreads are relative to the highest share. The leaving share must be above 0,
            // while a finishing share of 0 throughout passes.
            if (*out_low > 0 && *out_high - *out_low <= settled_spread * *out_high &&
                *fin_high - *fin_low <= settled_spread * *fin_high) {
                walk.settled = true;
                walk.out = outs[slot];
                walk.finish = finishes[slot];
            }
        }
    }
}

double LevelChain::chance_within(double presses) const
{
    if (!answers_)
        return nan;
    if (start_ == target_)
        return 1;
    Walk state;
    if (!walk(state, walk_budget,
              [&](const Walk& w) { return w.t >= presses || w.live == 0 || w.settled; }))
        return nan;
    // The walk itself got far enough, or nothing unfinished is left to change the figure, so no
    // tail is needed.
    if (state.t >= presses || state.live == 0)
        return std::min(1.0, static_cast<double>(state.done));
    // The tail starts at press state.t, so just the presses beyond it are passed on.
    const long double done = done_after(state.tail(), presses - state.t);
    return std::min(1.0, static_cast<double>(done));
}

double LevelChain::presses_for_chance(double chance) const
{
    if (!answers_)
        return nan;
    // The negated test sends a NaN chance here too, along with zero and negative ones.
    if (start_ == target_ || !(chance > 0))
        return 0;
    Walk state;
    if (!walk(state, walk_budget,
              [&](const Walk& w) { return w.done >= chance || w.live == 0 || w.settled; }))
        return nan;
    // done never falls and is tested after each press, so the first t that passes is the smallest.
    if (state.done >= chance)
        return state.t;
    // Nothing unfinished remains, so no number of presses can bring the chance this high.
    if (state.live == 0)
        return inf;
    return state.t + presses_until(state.tail(), chance);
}

WalkedCurve LevelChain::curve(double budget) const
{
    WalkedCurve curve;
    if (!answers_)
        return curve;
    if (start_ == target_) {
        curve.done = {1.0};
        curve.complete = true;
        return curve;
    }
    Walk state;
    curve.done.push_back(0);
    // The result of walk is not needed: if the budget runs out, settled and complete are both
    // false unless the last state meets them.
    walk(state, budget, [&](const Walk& w) {
        // The point for t = 0 was stored before the walk. Skipping it here keeps done[t] at index
        // t.
        if (w.t > 0)
            curve.done.push_back(std::min(1.0, static_cast<double>(w.done)));
        return w.live <= negligible || w.settled;
    });
    curve.live = state.live;
    curve.settled = state.settled;
    curve.complete = state.live <= negligible;
    curve.out = state.out;
    curve.finish = state.finish;
    return curve;
}

} // namespace korvex::detail
