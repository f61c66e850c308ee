#include "engine/odds.h"

#include "engine/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>

namespace korvex {
namespace {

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

// The walk over r[u] (see the header), u = 0, 1, ..., up to `last` or until
// `visit(u, cum)` answers false; cum = r[0] + ... + r[u], summed with a
// compensation term so that millions of steps lose nothing to rounding.
// Returns the last u visited. `ring` keeps the last M + 2 values of r, in a
// power-of-two buffer so that an index is a mask.
struct Walker {
    double p;
    int safe;
    int max;
    double q; // p^n, 0 where it underflows
    std::vector<double> ring;
    std::size_t mask = 0;
    double cum = 0; // the sum at the last u visited

    Walker(double p_, int safe_, int max_, double q_) : p(p_), safe(safe_), max(max_), q(q_)
    {
        std::size_t size = 1;
        while (size < static_cast<std::size_t>(max) + 2)
            size <<= 1;
        ring.assign(size, 0.0);
        mask = size - 1;
    }

    double at(std::int64_t u) const
    {
        return u < 0 ? 0.0 : ring[static_cast<std::size_t>(u) & mask];
    }

    template <typename Visit> std::int64_t run(std::int64_t last, Visit&& visit)
    {
        // Locals only in the loop: the visitor may read the walker, and a
        // member written every step would have to go through memory.
        const double fail = 1 - p;
        const double fail_q = fail * q;
        const auto lag_safe = static_cast<std::size_t>(safe) + 1;
        const auto lag_max = static_cast<std::size_t>(max) + 1;
        double* const r_at = ring.data();
        const std::size_t m = mask;
        double r = 1;
        r_at[0] = r;
        // Summed in blocks of 256 values, the blocks into a compensated
        // total: a compensated add every press would put four dependent
        // additions on the loop's critical path.
        double total = r;
        double compensation = 0;
        double block = 0;
        std::int64_t u = 0;
        bool more = visit(u, total);
        while (more && u < last) {
            ++u;
            // Slots of negative indices still hold the zeros they started with.
            // Only p * r depends on the step before: one multiply and one add
            // on the critical path.
            const auto at = static_cast<std::size_t>(u);
            double rest = fail * r_at[(at - lag_safe) & m] - fail_q * r_at[(at - lag_max) & m];
            if (u == 1) [[unlikely]]
                rest -= p;
            r = p * r + rest;
            r_at[at & m] = r;
            block += r;
            more = visit(u, total + block);
            if ((u & 255) == 255) {
                const double y = block - compensation;
                const double t = total + y;
                compensation = (t - total) - y;
                total = t;
                block = 0;
            }
        }
        cum = total + block;
        return u;
    }
};

struct Sorted {
    std::vector<std::size_t> order;
    explicit Sorted(std::span<const double> values) : order(values.size())
    {
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
    }
};

} // namespace

TClimbOdds::TClimbOdds(TClimbParams params, double walk_horizon)
    : TClimbOdds(params, {}, walk_horizon)
{}

TClimbOdds::TClimbOdds(TClimbParams params, std::vector<double> chances, double walk_horizon)
    : params_(params), horizon_(std::max(1.0, std::floor(walk_horizon)))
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
    log_q_ = n_ * std::log(p_);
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
    if (log_q_ + std::log(horizon_ + 1) < log_underflow) {
        walk_end_ = -1;
        log_cum_end_ = -inf;
        return;
    }

    // Walk to the horizon, or until the climb has surely ended.
    Walker walker(p_, safe, max, std::exp(log_q_));
    const auto last = static_cast<std::int64_t>(horizon_);
    // The chance of going on past M + u is at most the sum of the last M
    // values of r (every unfinished climb stands at some level l < M with
    // chance at most r[u - l]); below a double's resolution of 1 the climb
    // has surely ended.
    // Checked every few M presses, so the check costs at most a fraction of
    // the walk.
    bool ended = false;
    const std::int64_t stride = 4 * (static_cast<std::int64_t>(max) + 1024);
    std::int64_t countdown = stride;
    checkpoints_.reserve(static_cast<std::size_t>(last / checkpoint_stride) + 1);
    std::sort(chances.begin(), chances.end());
    std::vector<double> sums; // each chance as a running sum, p^-n * chance
    for (double chance : chances) {
        if (chance > 0 && chance < 1) {
            noted_.emplace_back(chance, inf);
            sums.push_back(std::exp(std::log(chance) - log_q_));
        }
    }
    std::size_t next_note = 0;
    const std::int64_t end = walker.run(last, [&](std::int64_t u, double cum) {
        if (u % checkpoint_stride == 0)
            checkpoints_.push_back(cum);
        while (next_note < sums.size() && cum >= sums[next_note])
            noted_[next_note++].second = max + static_cast<double>(u);
        if (--countdown > 0)
            return true;
        countdown = stride;
        double rest = 0;
        for (std::int64_t l = 0; l < max; ++l)
            rest += walker.at(u - l);
        ended = rest < 1e-18;
        return !ended;
    });
    walk_end_ = static_cast<double>(end);
    log_cum_end_ = std::log(walker.cum);
    walk_decided_ = ended;

    // Settled: the last M + 1 values of r already follow c rho^u.
    if (!walk_decided_) {
        const std::int64_t from = std::max<std::int64_t>(0, end - max);
        double expected = std::exp(log_c_ + static_cast<double>(from) * log_rho_);
        const double rho = std::exp(log_rho_);
        for (std::int64_t u = from; u <= end; ++u, expected *= rho) {
            if (std::fabs(walker.at(u) - expected) > 1e-9 * expected) {
                settled_ = false;
                break;
            }
        }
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

double TClimbOdds::tail_log_cum(double u) const
{
    const double m = u - walk_end_;
    // sum of c rho^v for v = end+1 .. u = c rho^(end+1) (1 - rho^m) / delta
    const double log_span =
        delta_ == 0 ? std::log(m) : std::log(-std::expm1(m * log_rho_)) - std::log(delta_);
    return log_add(log_cum_end_, log_c_ + (walk_end_ + 1) * log_rho_ + log_span);
}

std::vector<double> TClimbOdds::chances_within(std::span<const double> presses) const
{
    std::vector<double> out(presses.size(), 0.0);
    const double max = params_.max;
    switch (kind_) {
    case Kind::never: return out;
    case Kind::fixed:
        for (std::size_t i = 0; i < presses.size(); ++i)
            out[i] = presses[i] >= max ? 1.0 : 0.0;
        return out;
    case Kind::one_risky_step:
        for (std::size_t i = 0; i < presses.size(); ++i) {
            if (!(presses[i] >= max))
                continue;
            // T = M + (S+1) N, N geometric: P(N <= m) = 1 - (1-p)^(m+1).
            const double m = std::floor((std::floor(presses[i]) - max) / (params_.safe + 1));
            out[i] = -std::expm1((m + 1) * std::log1p(-p_));
        }
        return out;
    case Kind::general: break;
    }

    // Past the walk: O(1) each. Within it: one walk for all of them.
    const Sorted sorted(presses);
    std::vector<std::pair<std::int64_t, std::size_t>> walked;
    for (std::size_t i : sorted.order) {
        const double u = std::floor(presses[i]) - max;
        if (!(u >= 0))
            continue;
        if (log_q_ + std::log(u + 1) < log_underflow) // r <= 1, so cum <= u + 1
            continue;
        if (u == walk_end_) {
            out[i] = std::min(1.0, std::exp(log_q_ + log_cum_end_));
        } else if (u < walk_end_) {
            const auto checkpoint = static_cast<std::size_t>(u) / checkpoint_stride;
            if (std::fmod(u, checkpoint_stride) == 0 && checkpoint < checkpoints_.size())
                out[i] = std::min(1.0, std::exp(log_q_ + std::log(checkpoints_[checkpoint])));
            else
                walked.emplace_back(static_cast<std::int64_t>(u), i);
        } else if (walk_decided_) {
            out[i] = 1.0;
        } else {
            out[i] = std::min(1.0, std::exp(log_q_ + tail_log_cum(u)));
        }
    }
    if (!walked.empty()) {
        Walker walker(p_, params_.safe, params_.max, std::exp(log_q_));
        std::size_t next = 0;
        walker.run(walked.back().first, [&](std::int64_t u, double cum) {
            while (next < walked.size() && walked[next].first == u)
                out[walked[next++].second] = std::min(1.0, std::exp(log_q_ + std::log(cum)));
            return next < walked.size();
        });
    }
    return out;
}

double TClimbOdds::chance_within(double presses) const
{
    return chances_within(std::span<const double>(&presses, 1)).front();
}

double TClimbOdds::chance_longer(double presses) const
{
    const double within = chance_within(presses);
    if (within < 0.5)
        return 1 - within;
    const double u = std::floor(presses) - params_.max;
    if (kind_ == Kind::one_risky_step) {
        const double m = std::floor(u / (params_.safe + 1));
        return std::exp((m + 1) * std::log1p(-p_));
    }
    // Far out the survival itself, c rho^(u+1) p^n / delta, keeps its
    // relative precision where 1 - within would be all rounding.
    if (kind_ == Kind::general && u > walk_end_ && !walk_decided_ && settled_ && delta_ > 0)
        return std::exp(log_q_ + log_c_ + (u + 1) * log_rho_ - std::log(delta_));
    return 1 - within;
}

std::vector<double> TClimbOdds::presses_for_chances(std::span<const double> chances) const
{
    std::vector<double> out(chances.size(), inf);
    const double max = params_.max;
    std::vector<std::pair<double, std::size_t>> walked; // ln threshold of cum, index
    for (std::size_t i : Sorted(chances).order) {
        const double chance = chances[i];
        if (std::isnan(chance)) {
            out[i] = chance;
            continue;
        }
        if (chance <= 0) {
            out[i] = 0;
            continue;
        }
        if (chance > 1)
            continue;
        switch (kind_) {
        case Kind::never: continue;
        case Kind::fixed: out[i] = max; continue;
        case Kind::one_risky_step: {
            if (chance >= 1)
                continue;
            // Smallest m with 1 - (1-p)^(m+1) >= chance, nudged past rounding.
            const double log_fail = std::log1p(-p_);
            double m = std::max(0.0, std::ceil(std::log1p(-chance) / log_fail) - 1);
            auto within = [&](double k) { return -std::expm1((k + 1) * log_fail); };
            while (m > 0 && within(m - 1) >= chance)
                --m;
            while (within(m) < chance)
                ++m;
            out[i] = max + (params_.safe + 1) * m;
            continue;
        }
        case Kind::general: break;
        }
        if (chance >= 1)
            continue; // a risky step always leaves some chance of going on
        const auto noted = std::find_if(noted_.begin(), noted_.end(),
                                        [&](const auto& note) { return note.first == chance; });
        if (noted != noted_.end() && noted->second < inf) {
            out[i] = noted->second;
            continue;
        }
        const double threshold = std::log(chance) - log_q_;
        if (threshold <= log_cum_end_) {
            walked.emplace_back(threshold, i);
            continue;
        }
        if (walk_decided_) {
            out[i] = max + walk_end_ + 1;
            continue;
        }
        // Past the walk: invert the geometric tail, then settle the last
        // press against the same formula chance_within uses.
        const double log_head = log_c_ + (walk_end_ + 1) * log_rho_;
        const double log_need = threshold + std::log1p(-std::exp(log_cum_end_ - threshold));
        double m;
        if (delta_ == 0) {
            m = std::ceil(std::exp(log_need - log_head));
        } else {
            const double y = std::exp(log_need - log_head + std::log(delta_));
            if (!(y < 1))
                continue;
            m = std::ceil(std::log1p(-y) / log_rho_);
        }
        if (!(m < 1e300))
            continue;
        double k = max + walk_end_ + std::max(1.0, m);
        if (k < 0x1p53) {
            auto within = [&](double presses) {
                return std::min(1.0, std::exp(log_q_ + tail_log_cum(presses - max)));
            };
            for (int step = 0; step < 4 && k - 1 > max + walk_end_ && within(k - 1) >= chance;
                 ++step)
                --k;
            for (int step = 0; step < 4 && within(k) < chance; ++step)
                ++k;
        }
        out[i] = k;
    }
    if (!walked.empty()) {
        Walker walker(p_, params_.safe, params_.max, std::exp(log_q_));
        std::size_t next = 0;
        walker.run(static_cast<std::int64_t>(walk_end_), [&](std::int64_t u, double cum) {
            const double log_cum = std::log(cum);
            while (next < walked.size() && walked[next].first <= log_cum)
                out[walked[next++].second] = max + static_cast<double>(u);
            return next < walked.size();
        });
        // Rounding may leave a threshold a hair above the end of the walk.
        for (; next < walked.size(); ++next)
            out[walked[next].second] = max + walk_end_ + (walk_decided_ ? 0 : 1);
    }
    return out;
}

double TClimbOdds::presses_for_chance(double chance) const
{
    return presses_for_chances(std::span<const double>(&chance, 1)).front();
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
    // A walk as far as the question needs, not to the full horizon.
    const double needed = std::floor(presses) - state.max_enchant;
    return TClimbOdds(TClimbParams::of(state),
                      std::clamp(needed, 1.0, TClimbOdds::default_walk_horizon))
        .chance_within(presses);
}

double presses_for_chance(const TEnchantState& state, double chance)
{
    return TClimbOdds(TClimbParams::of(state), std::vector<double>{chance})
        .presses_for_chance(chance);
}

TCdfSamples cdf_samples(const TClimbOdds& odds, int points, double x_max)
{
    TCdfSamples out;
    if (!odds.reachable() || points < 2)
        return out;
    const double last = points - 1;
    if (odds.certain())
        x_max = std::max(1.0, 2.0 * odds.params().max);
    if (!(x_max < 1e300)) {
        out.in_means = true;
        for (int i = 0; i < points; ++i) {
            out.x.push_back(7 * i / last);
            out.chance.push_back(-std::expm1(-out.x.back()));
        }
        return out;
    }
    x_max = std::max(x_max, 1.0);
    const double max = odds.params().max;
    const double stride = TClimbOdds::checkpoint_stride;
    const bool on_checkpoints = x_max - max > stride * points;
    for (int i = 0; i < points; ++i) {
        double x = std::round(x_max * i / last);
        if (on_checkpoints && x > max) // where the walk kept its sum
            x = max + stride * std::round((x - max) / stride);
        out.x.push_back(x);
    }
    out.chance = odds.chances_within(out.x);
    return out;
}

namespace {

std::u16string ascii(const char* text)
{
    std::u16string out;
    for (const char* c = text; *c; ++c)
        out.push_back(static_cast<char16_t>(*c));
    return out;
}

} // namespace

std::u16string format_presses_log10(double value_log10)
{
    if (value_log10 == inf || std::isnan(value_log10))
        return u"never";
    if (value_log10 < 7)
        return format_presses(std::pow(10.0, value_log10));
    double exponent = std::floor(value_log10);
    double mantissa = std::pow(10.0, value_log10 - exponent);
    if (std::round(mantissa * 10) >= 100) { // 9.96 reads 10.0: carry
        mantissa /= 10;
        exponent += 1;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", mantissa);
    std::u16string out = u"\u2248 ";
    out += ascii(buffer);
    out += u" \u00d7 10^";
    append_decimal(out, static_cast<std::uint64_t>(exponent));
    return out;
}

std::u16string format_presses(double value)
{
    if (value == inf || std::isnan(value))
        return u"never";
    if (value >= 1e7)
        return format_presses_log10(std::log10(value));
    char buffer[64];
    if (value == std::floor(value))
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
    else
        std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return ascii(buffer);
}

std::u16string format_percent(double chance)
{
    if (std::isnan(chance))
        return u"\u2013";
    if (chance <= 0)
        return u"0 %";
    if (chance >= 1)
        return u"100 %";
    if (chance < 0.0001)
        return u"< 0.01 %";
    if (chance > 0.9999)
        return u"> 99.99 %";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f %%", chance * 100);
    return ascii(buffer);
}

} // namespace korvex
