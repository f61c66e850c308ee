#include "engine/records/exact_binomial.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace korvex {
namespace {

constexpr double minus_infinity = -std::numeric_limits<double>::infinity();
// Past this variance (a standard deviation of 1,000) the saddle point
// answers: its error is below 1e-6 there, and the fraction would need
// about as many terms as a standard deviation has outcomes.
constexpr double saddle_variance = 1e6;

double log_add(double a, double b)
{
    if (a == minus_infinity)
        return b;
    if (b == minus_infinity)
        return a;
    const double hi = std::max(a, b);
    return hi + std::log1p(std::exp(std::min(a, b) - hi));
}

// The continued fraction of I_x(a, b) (the even and odd steps of the usual
// form taken together), by the modified Lentz method. None where it has not
// settled within `budget` terms.
std::optional<double> beta_fraction(double a, double b, double x, int budget)
{
    constexpr double tiny = 1e-300;
    const auto guard = [](double v) { return std::fabs(v) < tiny ? tiny : v; };
    double c = 1;
    double d = 1 / guard(1 - (a + b) * x / (a + 1));
    double h = d;
    for (int m = 1; m <= budget; ++m) {
        const double m2 = 2.0 * m;
        const double even = m * (b - m) * x / ((a - 1 + m2) * (a + m2));
        d = 1 / guard(1 + even * d);
        c = guard(1 + even / c);
        h *= d * c;
        const double odd = -(a + m) * (a + b + m) * x / ((a + m2) * (a + 1 + m2));
        d = 1 / guard(1 + odd * d);
        c = guard(1 + odd / c);
        const double step = d * c;
        h *= step;
        if (std::fabs(step - 1) < 1e-15)
            return h;
    }
    return std::nullopt;
}

// ln P(X >= k) for 0 < k <= n where p < (k + 1) / (n + 3), the side on which
// the fraction converges. The front factor x^a (1-x)^b / (a B(a, b)) of
// I_p(k, n - k + 1) is exactly P(X = k) * q.
double log_tail_far_side(std::uint64_t n, std::uint64_t k, double p, double q)
{
    const double dn = static_cast<double>(n);
    const double dk = static_cast<double>(k);
    if (dn * p * q < saddle_variance) {
        if (const auto fraction = beta_fraction(dk, dn - dk + 1, p, 1'000'000))
            return binomial_log_pmf(n, k, p) + std::log(q) + std::log(*fraction);
    }
    if (dk > dn * p)
        return binomial_log_upper_tail_saddle(n, k, p, q);
    // At or just below the mean: 1 minus the other side, which is above it.
    return std::log1p(-std::exp(binomial_log_upper_tail_saddle(n, n - k + 1, q, p)));
}

} // namespace

double binomial_log_upper_tail(std::uint64_t n, std::uint64_t k, double p)
{
    if (k == 0)
        return 0;
    if (k > n || p <= 0)
        return minus_infinity;
    if (p >= 1)
        return 0;
    const double q = 1 - p;
    if (p * (static_cast<double>(n) + 3) < static_cast<double>(k) + 1)
        return std::min(0.0, log_tail_far_side(n, k, p, q));
    // P(X <= k - 1) = P(n - X >= n - k + 1), on its own converging side.
    const double below = log_tail_far_side(n, n - k + 1, q, p);
    return std::log1p(-std::min(1.0, std::exp(below)));
}

double binomial_log_lower_tail(std::uint64_t n, std::uint64_t k, double p)
{
    if (k >= n)
        return 0;
    return binomial_log_upper_tail(n, n - k, 1 - p);
}

TSignificance binomial_exact_two_sided(std::uint64_t n, std::uint64_t k, double p)
{
    const TSignificance certain{1, 0};
    const TSignificance impossible{0, minus_infinity};
    if (k > n)
        return impossible;
    if (p <= 0)
        return k == 0 ? certain : impossible;
    if (p >= 1)
        return k == n ? certain : impossible;

    const TUnlikelyOutcomes ends = binomial_unlikely_outcomes(n, k, p);
    if (ends.every)
        return certain;
    double log_p = minus_infinity;
    if (ends.low_end > 0)
        log_p = binomial_log_lower_tail(n, ends.low_end - 1, p);
    if (ends.high <= n)
        log_p = log_add(log_p, binomial_log_upper_tail(n, ends.high, p));
    log_p = std::min(log_p, 0.0);
    return {std::exp(log_p), log_p};
}

namespace {

// The rate at which k or more successes in n tries has chance e^log_alpha
// (0 < k <= n): ln P(X >= k) rises with the rate, and its slope is
// (k / rate) P(X = k) / P(X >= k), so Newton's method, kept inside a
// shrinking bracket, settles in a handful of steps.
double rate_for_upper_tail(std::uint64_t n, std::uint64_t k, double log_alpha)
{
    const double dk = static_cast<double>(k);
    double lo = 0;
    double hi = 1;
    double rate = dk / static_cast<double>(n);
    for (int i = 0; i < 200; ++i) {
        const double log_tail = binomial_log_upper_tail(n, k, rate);
        const double gap = log_tail - log_alpha;
        (gap > 0 ? hi : lo) = rate;
        const double slope = dk / rate * std::exp(binomial_log_pmf(n, k, rate) - log_tail);
        double next = rate - gap / slope;
        // Settled (the tail's own rounding is about 1e-15): checked before
        // the bracket, which a step of the last digit may touch.
        if (std::fabs(next - rate) <= 1e-14 * rate || hi - lo <= 1e-15 * hi)
            return next;
        if (!(next > lo && next < hi))
            next = lo + (hi - lo) / 2;
        rate = next;
    }
    return rate;
}

} // namespace

TRateInterval clopper_pearson(std::uint64_t n, std::uint64_t k, double confidence)
{
    if (n == 0 || k > n)
        return {};
    const double log_alpha = std::log((1 - confidence) / 2);
    TRateInterval interval;
    if (k > 0)
        interval.low = rate_for_upper_tail(n, k, log_alpha);
    // k or fewer successes at rate r is n - k or more failures at 1 - r.
    if (k < n)
        interval.high = 1 - rate_for_upper_tail(n, n - k, log_alpha);
    return interval;
}

} // namespace korvex
