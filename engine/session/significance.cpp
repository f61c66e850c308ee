#include "engine/session/significance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace korvex {
namespace {

constexpr double minus_infinity = -std::numeric_limits<double>::infinity();

// ln n! - ln(sqrt(2 pi n) (n/e)^n) for a whole n >= 1. The series is good to
// double precision from 16 on; below, lgamma of a small number loses nothing.
double stirling_remainder(double n)
{
    if (n <= 15)
        return std::lgamma(n + 1) - (n + 0.5) * std::log(n) + n -
               0.5 * std::log(2 * std::numbers::pi);
    constexpr double s0 = 1.0 / 12, s1 = 1.0 / 360, s2 = 1.0 / 1260, s3 = 1.0 / 1680,
                     s4 = 1.0 / 1188;
    const double nn = n * n;
    if (n > 500)
        return (s0 - s1 / nn) / n;
    if (n > 80)
        return (s0 - (s1 - s2 / nn) / nn) / n;
    if (n > 35)
        return (s0 - (s1 - (s2 - s3 / nn) / nn) / nn) / n;
    return (s0 - (s1 - (s2 - (s3 - s4 / nn) / nn) / nn) / nn) / n;
}

// x ln(x / m) + m - x, the deviance of x from its mean m, without the
// cancellation of the plain form where x is close to m.
double deviance(double x, double m)
{
    if (std::fabs(x - m) < 0.1 * (x + m)) {
        double v = (x - m) / (x + m);
        double sum = (x - m) * v;
        double term = 2 * x * v;
        v *= v;
        for (int j = 1; j < 1000; ++j) {
            term *= v;
            const double next = sum + term / (2 * j + 1);
            if (next == sum)
                return next;
            sum = next;
        }
        return sum;
    }
    return x * std::log(x / m) + m - x;
}

// ln of the sum of two chances given by their logarithms.
double log_add(double a, double b)
{
    if (a == minus_infinity)
        return b;
    if (b == minus_infinity)
        return a;
    const double hi = std::max(a, b);
    return hi + std::log1p(std::exp(std::min(a, b) - hi));
}

// ln Phi(-w) for w >= 0, the normal law's upper tail, finite where erfc
// underflows: past w = 30 from the density and Mills' ratio by its series,
// good to 1e-12 there.
double log_normal_density(double w) { return -w * w / 2 - 0.5 * std::log(2 * std::numbers::pi); }
double mills_ratio_far(double w)
{
    const double v = 1 / (w * w);
    return (1 - v * (1 - v * (3 - v * (15 - v * 105)))) / w;
}

// ln(Phi(-w) + density(w) * correction): the saddle-point tail forms, for
// w >= 0 (the Lugannani-Rice correction term is small beside the tail).
double log_tail_with_correction(double w, double correction)
{
    if (w < 30)
        return std::log(0.5 * std::erfc(w / std::numbers::sqrt2) +
                        std::exp(log_normal_density(w)) * correction);
    return log_normal_density(w) + std::log(mills_ratio_far(w) + correction);
}

struct Binomial {
    std::uint64_t n;
    double p;
    double q;

    double log_pmf(std::uint64_t k) const
    {
        const double dn = static_cast<double>(n);
        if (k == 0)
            return p < 0.1 ? -deviance(dn, dn * q) - dn * p : dn * std::log(q);
        if (k == n)
            return q < 0.1 ? -deviance(dn, dn * p) - dn * q : dn * std::log(p);
        const double dk = static_cast<double>(k);
        const double rest = static_cast<double>(n - k);
        const double core = stirling_remainder(dn) - stirling_remainder(dk) -
                            stirling_remainder(rest) - deviance(dk, dn * p) -
                            deviance(rest, dn * q);
        return core - 0.5 * (std::log(2 * std::numbers::pi) + std::log(dk) + std::log1p(-dk / dn));
    }

    // P(X = x - 1) / P(X = x) and P(X = x + 1) / P(X = x).
    double down_ratio(std::uint64_t x) const
    {
        return static_cast<double>(x) / static_cast<double>(n - x + 1) * (q / p);
    }
    double up_ratio(std::uint64_t x) const
    {
        return static_cast<double>(n - x) / static_cast<double>(x + 1) * (p / q);
    }

    // ln P(X <= from) or ln P(X >= from): terms walked outward until what is
    // left cannot reach the 17th digit. Past the mode the ratio of neighbours
    // only falls (the law is log-concave), so term / (1 - ratio) bounds the
    // rest.
    double log_tail(std::uint64_t from, bool downward) const
    {
        double sum = 1;
        double term = 1;
        std::uint64_t x = from;
        while (downward ? x > 0 : x < n) {
            const double ratio = downward ? down_ratio(x) : up_ratio(x);
            term *= ratio;
            sum += term;
            x = downward ? x - 1 : x + 1;
            if (ratio < 1 && term < 1e-17 * sum * (1 - ratio))
                break;
        }
        return log_pmf(from) + std::log(sum);
    }

    // P(first <= X < end), every term summed: used only where it is short.
    double between(std::uint64_t first, std::uint64_t end) const
    {
        std::uint64_t x = first;
        const double log_first = log_pmf(x);
        double sum = 1;
        double term = 1;
        for (; x + 1 < end; ++x) {
            term *= up_ratio(x);
            sum += term;
        }
        return std::exp(log_first) * sum;
    }
};

} // namespace

// The saddle point with Daniels' continuity correction for a whole-number
// law: relative error O(1/n) in the middle and far out alike. w^2 / 2 is the
// deviance of k, already free of cancellation.
double binomial_log_upper_tail_saddle(std::uint64_t n, std::uint64_t k, double p, double q)
{
    const double dn = static_cast<double>(n);
    const double dk = static_cast<double>(k);
    const double rest = static_cast<double>(n - k);
    const double w = std::sqrt(2 * (deviance(dk, dn * p) + deviance(rest, dn * q)));
    const double t = std::log(dk / rest) + std::log(q / p);
    const double u = -std::expm1(-t) * std::sqrt(dk * rest / dn);
    return log_tail_with_correction(w, 1 / u - 1 / w);
}

double binomial_log_pmf(std::uint64_t n, std::uint64_t k, double p)
{
    if (k > n)
        return minus_infinity;
    if (p <= 0)
        return k == 0 ? 0 : minus_infinity;
    if (p >= 1)
        return k == n ? 0 : minus_infinity;
    return Binomial{n, p, 1 - p}.log_pmf(k);
}

namespace {

// The first x in [first, last] where `holds` fails, for a predicate that
// holds on [first, t) and fails from t on (at `last` it is taken to fail
// without asking). Galloping out from a guess, then bisecting: O(log of
// the guess's error) calls, so a good guess costs two.
template <typename Predicate>
std::uint64_t first_failing(const Predicate& holds, std::uint64_t first, std::uint64_t last,
                            std::uint64_t guess)
{
    guess = std::clamp(guess, first, last);
    std::uint64_t a = first; // holds below a
    std::uint64_t b = last;  // fails at b
    std::uint64_t step = 1;
    if (guess < last && holds(guess)) {
        a = guess + 1;
        while (true) {
            const std::uint64_t x = last - a > step ? a + step : last;
            if (x == last || !holds(x)) {
                b = x;
                break;
            }
            a = x + 1;
            step *= 2;
        }
    } else {
        b = guess;
        while (b > first) {
            const std::uint64_t x = b - first > step ? b - step : first;
            if (holds(x)) {
                a = x + 1;
                break;
            }
            b = x;
            step *= 2;
        }
    }
    while (a < b) {
        const std::uint64_t mid = a + (b - a) / 2;
        if (holds(mid))
            a = mid + 1;
        else
            b = mid;
    }
    return a;
}

} // namespace

TUnlikelyOutcomes binomial_unlikely_outcomes(std::uint64_t n, std::uint64_t k, double p)
{
    const Binomial law{n, p, 1 - p};
    const double dn = static_cast<double>(n);
    const auto mode = std::min(n, static_cast<std::uint64_t>(std::floor((dn + 1) * p)));
    const double limit = law.log_pmf(k) + 1e-7; // ln(1 + 1e-7), the tie allowance
    TUnlikelyOutcomes ends{false, 0, n + 1};
    if (law.log_pmf(mode) <= limit) {
        ends.every = true;
        return ends;
    }
    // The chance rises to the mode and falls after it. On k's side the end
    // is at k but for ties; the other end starts from k's mirror image
    // about the mean.
    const auto unlikely = [&](std::uint64_t x) { return law.log_pmf(x) <= limit; };
    const auto likely = [&](std::uint64_t x) { return !unlikely(x); };
    const double mirror = std::clamp(std::round(2 * dn * p - static_cast<double>(k)), 0.0, dn + 1);
    const auto mirrored = static_cast<std::uint64_t>(mirror);
    ends.low_end = first_failing(unlikely, 0, mode, k < mode ? k + 1 : mirrored);
    ends.high = first_failing(likely, mode + 1, n + 1, k > mode ? k : mirrored);
    return ends;
}

TSignificance binomial_two_sided(std::uint64_t n, std::uint64_t k, double p)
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
    const Binomial law{n, p, 1 - p};
    const double dn = static_cast<double>(n);
    const std::uint64_t lo_end = ends.low_end;
    const std::uint64_t hi = ends.high;

    // Near the middle the more likely outcomes are few and their total is
    // far from 1, so 1 minus it keeps every digit; elsewhere the tails are
    // summed themselves and stay exact however small.
    const double sigma = std::sqrt(dn * p * (1 - p));
    const auto more_likely = static_cast<double>(hi - lo_end);
    if (more_likely <= 2 * sigma + 2 && more_likely <= 20'000) {
        const double inside = law.between(lo_end, hi);
        const double p_value = std::clamp(1 - inside, 0.0, 1.0);
        return {p_value, std::log1p(-std::min(inside, 1.0))};
    }
    // Summed exactly up to a standard deviation of 10^4 (some 4 * 10^8
    // presses, at most 90,000 terms a side); past that the saddle point,
    // whose error has fallen below 1e-8 by then, keeps the cost flat.
    const bool summed = sigma <= 1e4;
    double log_p = minus_infinity;
    if (lo_end == 1)
        log_p = law.log_pmf(0);
    else if (lo_end > 1)
        log_p = summed ? law.log_tail(lo_end - 1, true)
                       : binomial_log_upper_tail_saddle(n, n - (lo_end - 1), law.q, law.p);
    if (hi == n)
        log_p = log_add(log_p, law.log_pmf(n));
    else if (hi < n)
        log_p = log_add(log_p, summed ? law.log_tail(hi, false)
                                      : binomial_log_upper_tail_saddle(n, hi, law.p, law.q));
    log_p = std::min(log_p, 0.0);
    return {std::exp(log_p), log_p};
}

double regularized_gamma_q(double a, double x)
{
    return std::min(1.0, std::exp(log_regularized_gamma_q(a, x)));
}

TSignificance chi_square_tail(double statistic, int degrees_of_freedom)
{
    const double log_p = std::min(0.0, log_regularized_gamma_q(degrees_of_freedom / 2.0, statistic / 2));
    return {std::exp(log_p), log_p};
}

double log_regularized_gamma_q(double a, double x)
{
    if (!(x > 0))
        return 0;
    const double log_front = -x + a * std::log(x) - std::lgamma(a);
    if (x < a + 1) {
        // The series of the lower function: its terms shrink from the start.
        double term = 1 / a;
        double sum = term;
        for (int i = 1; i < 10000; ++i) {
            term *= x / (a + i);
            sum += term;
            if (term < sum * 1e-17)
                break;
        }
        // Q is not small on this side (x < a + 1), so 1 - P loses nothing.
        return std::log1p(-std::min(sum * std::exp(log_front), 1.0));
    }
    // The continued fraction of the upper function (modified Lentz).
    constexpr double tiny = 1e-300;
    double b = x + 1 - a;
    double c = 1 / tiny;
    double d = 1 / b;
    double h = d;
    for (int i = 1; i < 10000; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::fabs(d) < tiny)
            d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny)
            c = tiny;
        d = 1 / d;
        const double step = d * c;
        h *= step;
        if (std::fabs(step - 1) < 1e-16)
            break;
    }
    return std::min(0.0, log_front + std::log(h));
}

namespace {

// The mean of N uniforms through its saddle point (Lugannani and Rice):
// relative error O(N^-3/2) even far out in the tail, where the normal law
// overstates the chance many times over (the uniforms' sum has lighter
// tails). Per uniform, M(t) = (e^t - 1) / t; the low side has t < 0.
struct UniformSaddle {
    static double log_m(double t) // ln M(t)
    {
        return std::fabs(t) < 1e-3 ? t / 2 + t * t / 24 : std::log(std::expm1(t) / t);
    }
    static double mean_at(double t) // (ln M)'(t)
    {
        return std::fabs(t) < 1e-3 ? 0.5 + t / 12 : -1 / std::expm1(-t) - 1 / t;
    }
    static double variance_at(double t) // (ln M)''(t)
    {
        if (std::fabs(t) < 0.05)
            return 1.0 / 12 - t * t / 240 + t * t * t * t / 6048;
        const double half = std::sinh(t / 2);
        return 1 / (t * t) - 1 / (4 * half * half);
    }
};

double normal_low_tail(double w) { return 0.5 * std::erfc(-w / std::numbers::sqrt2); }

// ln P(mean <= x) for x below 1/2, by the saddle point.
double log_uniform_mean_low_tail(double count, double x)
{
    // (ln M)' rises from 0 to 1, and at -(1/x + 1) it is below x.
    double lo = -(1 / x + 1);
    double hi = 0;
    for (int i = 0; i < 200 && hi - lo > 1e-15 * std::fabs(lo); ++i) {
        const double mid = (lo + hi) / 2;
        (UniformSaddle::mean_at(mid) < x ? lo : hi) = mid;
    }
    const double t = (lo + hi) / 2;
    const double w = -std::sqrt(2 * count * (t * x - UniformSaddle::log_m(t)));
    const double u = t * std::sqrt(count * UniformSaddle::variance_at(t));
    return log_tail_with_correction(-w, 1 / w - 1 / u);
}

} // namespace

TSignificance uniform_mean_two_sided(std::uint64_t count, double mean)
{
    const auto doubled = [](double log_low_tail) {
        const double log_p = std::min(0.0, std::log(2.0) + log_low_tail);
        return TSignificance{std::exp(log_p), log_p};
    };
    if (count == 0)
        return {};
    const double distance = std::fabs(mean - 0.5);
    const double n = static_cast<double>(count);
    if (count > 20) {
        const double z = distance * std::sqrt(12 * n);
        if (distance >= 0.5)
            return {0, minus_infinity}; // every percentile at 0 or every one at 1
        // Close to the middle the saddle point's two terms cancel; there the
        // normal law with its 1/N kurtosis term is exact to O(1/N^2).
        if (z < 0.5)
            return doubled(std::log(normal_low_tail(-z) -
                                    std::exp(log_normal_density(z)) * (z * z * z - 3 * z) / (20 * n)));
        return doubled(log_uniform_mean_low_tail(n, 0.5 - distance));
    }
    // The Irwin-Hall law of the sum S, P(S <= s), on the low side, doubled.
    // Its alternating sum loses at most (e/2)^20, three of long double's
    // nineteen digits, at N = 20.
    const auto whole = static_cast<int>(count);
    const long double s = static_cast<long double>(whole) * (0.5L - distance);
    long double total = 0;
    long double binomial = 1; // C(N, j)
    for (int j = 0; j <= whole && j <= s; ++j) {
        const long double term = binomial * std::pow(s - j, static_cast<long double>(whole));
        total += j % 2 == 0 ? term : -term;
        binomial = binomial * (whole - j) / (j + 1);
    }
    total /= std::tgamma(static_cast<long double>(whole) + 1);
    return doubled(static_cast<double>(std::log(std::max(total, 0.0L))));
}

namespace {

// ln of 1 - Phi(w) over phi(w) (Mills' ratio) for w >= 0, without the
// overflow of exp(w^2 / 2) far out, where its series takes over.
double mills_ratio(double w)
{
    if (w < 30)
        return 0.5 * std::erfc(w / std::numbers::sqrt2) * std::sqrt(2 * std::numbers::pi) *
               std::exp(w * w / 2);
    const double w2 = w * w;
    return (1 - 1 / w2 + 3 / (w2 * w2) - 15 / (w2 * w2 * w2)) / w;
}

// ln P(X >= k) for X the sum of the groups, every chance strictly between
// 0 and 1, the mean below k - 1/2 and k at most the trials: the saddle point.
double groups_log_upper_tail(const std::vector<TBinomialGroup>& groups, std::uint64_t k)
{
    const double x = static_cast<double>(k) - 0.5;
    // q(s) = p e^s / (1 - p + p e^s), the chance tilted by s.
    const auto tilted = [](double p, double s) { return 1 / (1 + (1 - p) / p * std::exp(-s)); };
    const auto slope = [&](double s) { // K'(s)
        double sum = 0;
        for (const TBinomialGroup& g : groups)
            sum += static_cast<double>(g.n) * tilted(g.p, s);
        return sum;
    };
    double low = 0;
    double high = 1;
    while (slope(high) < x)
        high *= 2;
    double s = high / 2;
    for (int step = 0; step < 200 && high - low > 1e-15 * high; ++step) {
        double curvature = 0;
        double value = 0;
        for (const TBinomialGroup& g : groups) {
            const double q = tilted(g.p, s);
            value += static_cast<double>(g.n) * q;
            curvature += static_cast<double>(g.n) * q * (1 - q);
        }
        if (std::abs(value - x) < 1e-12 * x)
            break;
        (value < x ? low : high) = s;
        const double next = s - (value - x) / curvature;
        s = next > low && next < high ? next : (low + high) / 2; // Newton, kept in the bracket
    }
    double cgf = 0; // K(s), written as s n + n ln(p + (1 - p) e^-s) to stay finite
    double curvature = 0;
    for (const TBinomialGroup& g : groups) {
        const auto n = static_cast<double>(g.n);
        cgf += n * (s + std::log(g.p + (1 - g.p) * std::exp(-s)));
        const double q = tilted(g.p, s);
        curvature += n * q * (1 - q);
    }
    const double w = std::sqrt(std::max(0.0, 2 * (s * x - cgf)));
    const double u = 2 * std::sinh(s / 2) * std::sqrt(curvature);
    const double log_phi = -w * w / 2 - 0.5 * std::log(2 * std::numbers::pi);
    const double bracket = mills_ratio(w) + 1 / u - 1 / w;
    return log_phi + std::log(bracket > 0 ? bracket : mills_ratio(w));
}

TSignificance from_log(double log_p)
{
    log_p = std::min(0.0, log_p);
    return {std::exp(log_p), log_p};
}

} // namespace

TSignificance binomial_groups_two_sided(const std::vector<TBinomialGroup>& groups,
                                        std::uint64_t k)
{
    // Chances of 0 or 1 add a fixed number of successes; the rest is random.
    std::uint64_t fixed = 0;
    std::uint64_t trials = 0;
    std::vector<TBinomialGroup> random;
    for (const TBinomialGroup& g : groups) {
        if (g.n == 0 || g.p <= 0)
            continue;
        if (g.p >= 1) {
            fixed += g.n;
            continue;
        }
        random.push_back(g);
        trials += g.n;
    }
    constexpr TSignificance impossible{0, -std::numeric_limits<double>::infinity()};
    if (k < fixed || k - fixed > trials)
        return impossible;
    k -= fixed;
    if (random.empty())
        return {};
    if (random.size() == 1)
        return binomial_two_sided(random.front().n, k, random.front().p);

    if (trials <= exact_group_trials) {
        std::vector<long double> law{1.0L};
        for (const TBinomialGroup& g : random) {
            const long double p = g.p;
            for (std::uint64_t t = 0; t < g.n; ++t) {
                law.push_back(0);
                for (std::size_t j = law.size() - 1; j > 0; --j)
                    law[j] = law[j] * (1 - p) + law[j - 1] * p;
                law[0] *= 1 - p;
            }
        }
        long double below = 0;
        long double above = 0;
        for (std::size_t j = 0; j < law.size(); ++j) {
            if (j <= k)
                below += law[j];
            if (j >= k)
                above += law[j];
        }
        const long double tail = std::min(below, above);
        return from_log(static_cast<double>(std::log(2 * tail)));
    }

    double mean = 0;
    for (const TBinomialGroup& g : random)
        mean += static_cast<double>(g.n) * g.p;
    // The side of k the tail lies on; the lower tail is the upper one of the
    // failures. At either end the tail is one outcome, exact.
    const bool upper = static_cast<double>(k) >= mean;
    std::vector<TBinomialGroup> side = random;
    std::uint64_t at = k;
    if (!upper) {
        for (TBinomialGroup& g : side)
            g.p = 1 - g.p;
        at = trials - k;
    }
    double log_tail = 0;
    if (at == trials) {
        for (const TBinomialGroup& g : side)
            log_tail += static_cast<double>(g.n) * std::log(g.p);
    } else {
        double side_mean = 0;
        for (const TBinomialGroup& g : side)
            side_mean += static_cast<double>(g.n) * g.p;
        if (static_cast<double>(at) - 0.5 <= side_mean)
            return {}; // within half an outcome of the mean
        log_tail = groups_log_upper_tail(side, at);
    }
    return from_log(log_tail + std::numbers::ln2);
}

} // namespace korvex
