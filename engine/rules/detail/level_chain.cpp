#include "engine/rules/detail/level_chain.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace korvex::detail {

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// About a second of walking, whatever the number of levels.
constexpr double walk_budget = 3e8;
// How still the share of the unfinished chance that ends each press must
// stand, over a stretch longer than any one-level cycle, before the rest
// of the tail is taken as geometric.
constexpr double settled_spread = 1e-13;

} // namespace

struct LevelChain::Walk {
    double t = 0;
    long double done = 0; // finished within t presses
    long double live = 1; // unfinished, and able to finish
    double out = 0;       // share of `live` that leaves it per press, once settled
    double finish = 0;    // share of `live` that finishes per press, once settled
    bool settled = false;
    std::vector<double> mass, next;
};

LevelChain::LevelChain(const TRulebook& rules, std::uint16_t start, std::uint16_t target)
    : start_(start), target_(target), top_(rules.levels.size()), destroyed_(rules.after_destroy),
      moves_(top_ + 1), live_(top_ + 1, false)
{
    for (std::size_t level = 0; level <= top_; ++level) {
        std::vector<Move>& moves = moves_[level];
        auto add = [&](std::size_t to, double chance) {
            if (!(chance > 0))
                return;
            for (Move& move : moves)
                if (move.to == to) {
                    move.chance += chance;
                    return;
                }
            moves.push_back({static_cast<std::uint32_t>(to), chance});
        };
        if (level == top_) { // no rule at the maximum: the item stays there
            add(level, 1.0);
            continue;
        }
        const TLevelRule& rule = rules.levels[level];
        add(level + 1, rule.success);
        add(level, rule.stay);
        add(level == 0 ? 0 : level - 1, rule.down);
        add(destroyed_, rule.destroy);
        add(0, crystallize_chance(rule));
    }

    // Backwards from the target: the levels it can be reached from.
    std::vector<std::vector<std::uint32_t>> from(top_ + 1);
    for (std::size_t level = 0; level <= top_; ++level)
        for (const Move& move : moves_[level])
            from[move.to].push_back(static_cast<std::uint32_t>(level));
    std::deque<std::size_t> queue{target_};
    while (!queue.empty()) {
        const std::size_t level = queue.front();
        queue.pop_front();
        for (const std::uint32_t before : from[level])
            if (before != target_ && !live_[before]) {
                live_[before] = true;
                queue.push_back(before);
            }
    }

    // Forwards from the start: whether it can stray where the target is out
    // of reach.
    if (start_ != target_) {
        std::vector<bool> seen(top_ + 1, false);
        seen[start_] = true;
        queue.assign(1, start_);
        while (!queue.empty()) {
            const std::size_t level = queue.front();
            queue.pop_front();
            if (!live_[level])
                trap_reachable_ = true;
            for (const Move& move : moves_[level])
                if (move.to != target_ && !seen[move.to]) {
                    seen[move.to] = true;
                    queue.push_back(move.to);
                }
        }
    }
}

std::vector<long double> LevelChain::solve_near(const std::vector<long double>& rhs) const
{
    // Thomas' elimination over the moves to a neighbouring level, every
    // other move (far, or out of the live levels) kept as the row's excess.
    // Pivots and the running 1 - c' are sums of positive terms, so nothing
    // cancels however close to 1 a level's chance of going on is.
    const std::size_t n = top_ + 1;
    std::vector<long double> cp(n, 0), rp(n, 0);
    long double rr_before = 1;
    for (std::size_t level = 0; level < n; ++level) {
        if (!live_[level]) {
            rr_before = 1;
            continue;
        }
        long double down = 0, up = 0, excess = 0;
        for (const Move& move : moves_[level]) {
            if (move.to == level)
                continue;
            const bool near = move.to + 1 == level || move.to == level + 1;
            if (near && live_[move.to])
                (move.to < level ? down : up) += move.chance;
            else
                excess += move.chance;
        }
        const long double pivot = excess + up + down * rr_before;
        if (!(pivot > 0))
            return std::vector<long double>(n, nan);
        cp[level] = up / pivot;
        rp[level] = (rhs[level] + down * (level > 0 ? rp[level - 1] : 0)) / pivot;
        rr_before = (excess + down * rr_before) / pivot;
    }
    std::vector<long double> x(n, 0);
    for (std::size_t level = n; level-- > 0;)
        if (live_[level])
            x[level] = rp[level] + cp[level] * (level + 1 < n ? x[level + 1] : 0);
    return x;
}

std::vector<long double> LevelChain::solve(const std::vector<long double>& rhs) const
{
    // The far moves lead to two levels only: +0 (crystallized) and the
    // level a destroyed item comes back at. Each solution is the near one
    // plus those two levels' values times what reaching them is worth.
    const std::size_t n = top_ + 1;
    const std::size_t zero = 0, back = destroyed_;
    std::vector<long double> to_zero(n, 0), to_back(n, 0), to_end(n, 0);
    bool via_zero = false, via_back = false;
    for (std::size_t level = 0; level < n; ++level) {
        if (!live_[level])
            continue;
        for (const Move& move : moves_[level]) {
            if (move.to == level || (live_[move.to] && (move.to + 1 == level || move.to == level + 1)))
                continue;
            if (!live_[move.to])
                to_end[level] += move.chance;
            else if (move.to == zero)
                to_zero[level] += move.chance, via_zero = true;
            else if (move.to == back)
                to_back[level] += move.chance, via_back = true;
        }
    }
    const std::vector<long double> u = solve_near(rhs);
    if (!via_zero && !via_back)
        return u;
    const std::vector<long double> end = solve_near(to_end);
    const std::vector<long double> v = via_zero ? solve_near(to_zero) : std::vector<long double>(n, 0);
    const std::vector<long double> w = via_back ? solve_near(to_back) : std::vector<long double>(n, 0);
    // x0 = u0 + v0 x0 + w0 xb and xb = ub + vb x0 + wb xb, with 1 - v0 =
    // w0 + end0 and 1 - wb = vb + endb (the near solution of a row's far
    // and outward moves): Cramer's rule with a determinant of positive terms.
    long double x_zero = 0, x_back = 0;
    if (via_zero && via_back) {
        const long double det = w[zero] * end[back] + end[zero] * v[back] + end[zero] * end[back];
        x_zero = (u[zero] * (v[back] + end[back]) + w[zero] * u[back]) / det;
        x_back = (u[back] * (w[zero] + end[zero]) + v[back] * u[zero]) / det;
    } else if (via_zero) {
        x_zero = u[zero] / end[zero];
    } else {
        x_back = u[back] / end[back];
    }
    std::vector<long double> x(n, 0);
    for (std::size_t level = 0; level < n; ++level)
        if (live_[level])
            x[level] = u[level] + v[level] * x_zero + w[level] * x_back;
    return x;
}

double LevelChain::chance_to_finish() const
{
    if (start_ == target_)
        return 1;
    if (!live_[start_])
        return 0;
    if (!trap_reachable_)
        return 1;
    std::vector<long double> rhs(top_ + 1, 0);
    for (std::size_t level = 0; level <= top_; ++level)
        if (live_[level])
            for (const Move& move : moves_[level])
                if (move.to == target_)
                    rhs[level] += move.chance;
    const double chance = static_cast<double>(solve(rhs)[start_]);
    return std::clamp(chance, 0.0, 1.0);
}

double LevelChain::expected_presses() const
{
    if (start_ == target_)
        return 0;
    if (trap_reachable_ || !live_[start_])
        return inf;
    std::vector<long double> rhs(top_ + 1, 0);
    for (std::size_t level = 0; level <= top_; ++level)
        rhs[level] = live_[level] ? 1 : 0;
    return static_cast<double>(solve(rhs)[start_]);
}

template <class Stop>
bool LevelChain::walk(Walk& walk, Stop stop) const
{
    const std::size_t n = top_ + 1;
    walk.mass.assign(n, 0);
    walk.next.assign(n, 0);
    walk.mass[start_] = 1;
    walk.live = live_[start_] ? 1 : 0;
    const double most_presses = std::max(1.0, walk_budget / static_cast<double>(n));
    // The shares of the last `span` presses, longer than a cycle through
    // every level, so that a tail that cycles is not taken as settled.
    const std::size_t span = n + 2;
    std::vector<double> outs(span), finishes(span);
    for (;;) {
        if (stop(walk))
            return true;
        if (walk.t >= most_presses)
            return false;
        long double finished = 0, lost = 0;
        std::fill(walk.next.begin(), walk.next.end(), 0.0);
        for (std::size_t level = 0; level < n; ++level) {
            const double here = walk.mass[level];
            if (here == 0 || !live_[level])
                continue;
            for (const Move& move : moves_[level]) {
                const double moved = here * move.chance;
                if (move.to == target_)
                    finished += moved;
                else if (live_[move.to])
                    walk.next[move.to] += moved;
                else
                    lost += moved;
            }
        }
        std::swap(walk.mass, walk.next);
        long double live = 0;
        for (const double here : walk.mass)
            live += here;
        const std::size_t slot = static_cast<std::size_t>(std::fmod(walk.t, static_cast<double>(span)));
        outs[slot] = walk.live > 0 ? static_cast<double>((finished + lost) / walk.live) : 0;
        finishes[slot] = walk.live > 0 ? static_cast<double>(finished / walk.live) : 0;
        walk.done += finished;
        walk.live = live;
        walk.t += 1;
        if (walk.t >= static_cast<double>(span)) {
            const auto [out_low, out_high] = std::minmax_element(outs.begin(), outs.end());
            const auto [fin_low, fin_high] = std::minmax_element(finishes.begin(), finishes.end());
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
    if (start_ == target_)
        return 1;
    Walk state;
    if (!walk(state, [&](const Walk& w) { return w.t >= presses || w.live == 0 || w.settled; }))
        return nan;
    if (state.t >= presses || state.live == 0)
        return std::min(1.0, static_cast<double>(state.done));
    // Past the walk the unfinished chance falls by the share `out` a press,
    // and the share `finish` of it finishes.
    const double left = presses - state.t;
    const long double gone = -std::expm1(left * std::log1p(-state.out)); // 1 - (1 - out)^left
    const long double done = state.done + state.live * state.finish / state.out * gone;
    return std::min(1.0, static_cast<double>(done));
}

double LevelChain::presses_for_chance(double chance) const
{
    if (start_ == target_ || !(chance > 0))
        return 0;
    Walk state;
    if (!walk(state, [&](const Walk& w) { return w.done >= chance || w.live == 0 || w.settled; }))
        return nan;
    if (state.done >= chance)
        return state.t;
    if (state.live == 0)
        return inf;
    // (1 - out)^k <= 1 - (chance - done) out / (finish live)
    const long double wanted = chance - state.done;
    const long double reachable = state.live * state.finish / state.out;
    if (wanted > reachable)
        return inf;
    const double rest = static_cast<double>(1 - wanted / reachable);
    if (!(rest > 0))
        return inf;
    return state.t + std::max(1.0, std::ceil(std::log(rest) / std::log1p(-state.out)));
}

} // namespace korvex::detail
