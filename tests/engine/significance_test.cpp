#include "engine/session/significance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <tuple>
#include <vector>

namespace korvex {
namespace {

// Every outcome's chance written out in long double: a binomial coefficient
// built up by multiplication and powers of p and q, nothing shared with the
// saddle-point form under test. Chances far below a double's range stay
// representable (long double reaches 10^-4951).
std::vector<long double> enumerated_pmf(int n, double p)
{
    std::vector<long double> pmf(static_cast<std::size_t>(n) + 1);
    const long double lp = p;
    const long double lq = 1.0L - lp;
    long double coefficient = 1;
    for (int k = 0; k <= n; ++k) {
        pmf[static_cast<std::size_t>(k)] = coefficient * std::pow(lp, k) * std::pow(lq, n - k);
        coefficient = coefficient * (n - k) / (k + 1);
    }
    return pmf;
}

// The definition itself: the total chance of every outcome no more likely
// than the observed one, ties within the same 1e-7 allowance.
long double minimum_likelihood_p(const std::vector<long double>& pmf, std::size_t k)
{
    long double total = 0;
    for (const long double chance : pmf)
        if (chance <= pmf[k] * (1 + 1e-7L))
            total += chance;
    return std::min(total, 1.0L);
}

class BinomialSmall : public testing::TestWithParam<std::tuple<int, int>> {};

// Every outcome of small sessions, at rates from nearly never to nearly
// always (where one side's chances underflow a double): the logarithm is
// compared, so those keep their digits too.
TEST_P(BinomialSmall, EveryOutcomeMatchesTheEnumeration)
{
    const auto [n, rate] = GetParam();
    const double p = rate / 100.0;
    const auto pmf = enumerated_pmf(n, p);
    for (int k = 0; k <= n; ++k) {
        SCOPED_TRACE("k = " + std::to_string(k));
        const auto uk = static_cast<std::uint64_t>(k);
        const auto nk = static_cast<std::uint64_t>(n);
        EXPECT_NEAR(binomial_log_pmf(nk, uk, p),
                    static_cast<double>(std::log(pmf[static_cast<std::size_t>(k)])),
                    1e-10 * (1 + std::fabs(static_cast<double>(std::log(pmf[static_cast<std::size_t>(k)])))));
        const long double expected = minimum_likelihood_p(pmf, static_cast<std::size_t>(k));
        const TSignificance test = binomial_two_sided(nk, uk, p);
        EXPECT_NEAR(test.log_p, static_cast<double>(std::log(expected)),
                    1e-9 * (1 + std::fabs(static_cast<double>(std::log(expected)))));
        EXPECT_NEAR(test.p_value, static_cast<double>(expected), 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, BinomialSmall,
                         testing::Combine(testing::Values(1, 2, 7, 40, 199, 400),
                                          testing::Values(1, 10, 33, 50, 67, 99)));

// Long sessions against the same definition summed over all n + 1 outcomes
// with lgammal: from the observed rate right at the expected one to 40
// standard deviations off, where only the logarithm is left.
TEST(Binomial, LongSessionsMatchTheFullSum)
{
    constexpr std::uint64_t n = 300'000;
    constexpr double p = 0.67;
    const long double lp = std::log(static_cast<long double>(p));
    const long double lq = std::log1p(-static_cast<long double>(p));
    std::vector<long double> log_pmf(n + 1);
    for (std::uint64_t x = 0; x <= n; ++x) {
        const auto k = static_cast<long double>(x);
        log_pmf[x] = std::lgamma(n + 1.0L) - std::lgamma(k + 1) - std::lgamma(n - k + 1) +
                     k * lp + (n - k) * lq;
    }
    const double sigma = std::sqrt(n * p * (1 - p));
    for (const double off : {0.0, 0.3, -0.7, 1.5, -2.5, 5.0, -40.0}) {
        SCOPED_TRACE("standard deviations off: " + std::to_string(off));
        const auto k = static_cast<std::uint64_t>(std::llround(n * p + off * sigma));
        const long double limit = log_pmf[k] + 1e-7L;
        // ln of the sum, scaled by the largest term so nothing underflows.
        long double top = -INFINITY;
        for (const long double l : log_pmf)
            if (l <= limit)
                top = std::max(top, l);
        long double scaled = 0;
        for (const long double l : log_pmf)
            if (l <= limit)
                scaled += std::exp(l - top);
        const double expected_log = static_cast<double>(std::min(top + std::log(scaled), 0.0L));
        EXPECT_NEAR(binomial_two_sided(n, k, p).log_p, expected_log,
                    1e-8 * (1 + std::fabs(expected_log)));
    }
}

// At rate 50 the chance of k or fewer successes in n = 10^8 presses is the
// normal law's with the half-step correction to within O(1/n), and the test
// is twice that (the 1/n term reaches 1e-6 at six deviations): a check at the size of a long session that shares nothing
// with the code, not even a sum.
TEST(Binomial, AHundredMillionPressesAtRateFifty)
{
    constexpr std::uint64_t n = 100'000'000;
    const double sigma = std::sqrt(n * 0.25);
    for (const double off : {-0.5, -1.0, -3.0, -6.0}) {
        const auto k = static_cast<std::uint64_t>(n / 2 + off * sigma);
        const double z = (static_cast<double>(k) + 0.5 - n / 2.0) / sigma;
        const double expected = std::erfc(-z / std::numbers::sqrt2);
        EXPECT_NEAR(binomial_two_sided(n, k, 0.5).p_value / expected, 1.0, 2e-5) << off;
    }
}

// Past some 4 * 10^8 presses the tails come from the saddle point: against
// the definition worked out in long double, the two ends of the "no more
// likely" set found by bisection and each tail summed term by term.
TEST(Binomial, BillionsOfPressesMatchTheTermByTermSum)
{
    constexpr std::uint64_t n = 2'000'000'000;
    for (const double p : {0.5, 0.67, 0.03}) {
        const long double lp = std::log(static_cast<long double>(p));
        const long double lq = std::log1p(-static_cast<long double>(p));
        const auto log_pmf = [&](std::uint64_t x) {
            const auto k = static_cast<long double>(x);
            return std::lgamma(n + 1.0L) - std::lgamma(k + 1) - std::lgamma(n - k + 1) + k * lp +
                   (n - k) * lq;
        };
        // ln of the tail from `from` outward, scaled by its first term.
        const auto log_tail = [&](std::uint64_t from, int step) {
            long double sum = 1, term = 1;
            for (std::uint64_t x = from; term > 1e-21L * sum; x += static_cast<std::uint64_t>(step)) {
                term *= step > 0 ? (n - x) / (x + 1.0L) * (p / (1.0L - p))
                                 : x / (n - x + 1.0L) * ((1.0L - p) / p);
                sum += term;
            }
            return log_pmf(from) + std::log(sum);
        };
        const double sigma = std::sqrt(n * p * (1 - p));
        const auto mode = static_cast<std::uint64_t>((n + 1) * p);
        for (const double off : {-40.0, -6.0, -2.0, 1.5, 3.0, 12.0}) {
            SCOPED_TRACE("rate " + std::to_string(p) + ", " + std::to_string(off) + " sd off");
            const auto k = static_cast<std::uint64_t>(std::llround(n * p + off * sigma));
            const long double limit = log_pmf(k) + 1e-7L;
            // lo: the last outcome of the low set; hi: the first of the high one.
            std::uint64_t lo = 0, hi = n;
            for (std::uint64_t a = 0, b = mode; a < b;) {
                const std::uint64_t mid = a + (b - a) / 2;
                if (log_pmf(mid) <= limit) {
                    lo = mid;
                    a = mid + 1;
                } else {
                    b = mid;
                }
            }
            for (std::uint64_t a = mode + 1, b = n + 1; a < b;) {
                const std::uint64_t mid = a + (b - a) / 2;
                if (log_pmf(mid) <= limit) {
                    hi = mid;
                    b = mid;
                } else {
                    a = mid + 1;
                }
            }
            const long double low = log_tail(lo, -1);
            const long double high = log_tail(hi, +1);
            const long double top = std::max(low, high);
            const double expected = static_cast<double>(top + std::log(std::exp(low - top) + std::exp(high - top)));
            // lgammal of 2 * 10^9 itself is good to about 4e-9.
            EXPECT_NEAR(binomial_two_sided(n, k, p).log_p, expected, 2e-8);
        }
    }
}

struct Edge {
    std::uint64_t n;
    std::uint64_t k;
    double p;
    double p_value;
};

class BinomialEdges : public testing::TestWithParam<Edge> {};

// No press, rates that leave nothing to chance, outcomes those rates rule
// out, and the mode itself: plain answers, never NaN.
TEST_P(BinomialEdges, AnswerPlainly)
{
    const Edge e = GetParam();
    const TSignificance test = binomial_two_sided(e.n, e.k, e.p);
    EXPECT_EQ(test.p_value, e.p_value);
    EXPECT_EQ(test.log_p, e.p_value == 0 ? -INFINITY : std::log(e.p_value));
}

INSTANTIATE_TEST_SUITE_P(Cases, BinomialEdges,
                         testing::Values(Edge{0, 0, 0.67, 1}, Edge{0, 0, 0.0, 1},
                                         Edge{0, 0, 1.0, 1}, Edge{12, 0, 0.0, 1},
                                         Edge{12, 1, 0.0, 0}, Edge{12, 12, 1.0, 1},
                                         Edge{12, 11, 1.0, 0}, Edge{12, 13, 0.5, 0},
                                         Edge{100, 67, 0.67, 1}, Edge{100'000'000, 67'000'000, 0.67, 1}));

// Against the closed forms: for whole a, Q(a, x) = e^-x * sum_{j<a} x^j / j!;
// for a = m + 1/2, Q = erfc(sqrt x) + e^-x * sum_{j=1..m} x^(j-1/2) / Gamma(j+1/2).
// Those half-whole values are the chi-square tails of 1, 9 and 19 degrees
// of freedom.
TEST(RegularizedGamma, MatchesTheClosedForms)
{
    const auto closed = [](double a, double x) {
        long double sum = 0;
        if (a == std::floor(a)) {
            long double term = 1;
            for (int j = 0; j < a; ++j) {
                sum += term;
                term *= x / (j + 1);
            }
            return static_cast<double>(std::exp(-static_cast<long double>(x)) * sum);
        }
        for (int j = 1; j + 0.5 <= a; ++j)
            sum += std::pow(static_cast<long double>(x), j - 0.5L) / std::tgamma(j + 0.5L);
        return static_cast<double>(std::erfc(std::sqrt(static_cast<long double>(x))) +
                                   std::exp(-static_cast<long double>(x)) * sum);
    };
    for (const double a : {0.5, 1.0, 2.0, 4.5, 9.5, 30.0})
        for (const double x : {1e-3, 0.4, 1.0, 2.5, 4.5, 9.5, 10.5, 25.0, 80.0}) {
            const double expected = closed(a, x);
            EXPECT_NEAR(regularized_gamma_q(a, x), expected, 1e-13 + 1e-11 * expected)
                << "a " << a << " x " << x;
        }
    EXPECT_EQ(regularized_gamma_q(9.5, 0), 1);
}

// Far past a double's range the logarithm goes on: Q(1, y) = e^-y and
// Q(2, y) = e^-y (1 + y), the chi-square tails of 2 and 4 degrees.
TEST(RegularizedGamma, KeepsItsLogarithmWhereTheChanceUnderflows)
{
    for (const double y : {800.0, 1500.0, 1e6}) {
        EXPECT_NEAR(chi_square_tail(2 * y, 2).log_p, -y, 1e-9 * y);
        EXPECT_NEAR(chi_square_tail(2 * y, 4).log_p, -y + std::log1p(y), 1e-9 * y);
        EXPECT_EQ(chi_square_tail(2 * y, 4).p_value, 0);
    }
    const TSignificance none = chi_square_tail(0, 19);
    EXPECT_EQ(none.p_value, 1);
    EXPECT_EQ(none.log_p, 0);
}

// The mean of one uniform is the uniform itself; the sum of two has the
// triangle law (P(S <= s) = s^2 / 2 below 1), of three s^3 / 6.
TEST(UniformMean, MatchesTheIrwinHallLawAndTheNormalOne)
{
    for (const double m : {0.0, 0.1, 0.25, 0.4, 0.5, 0.9}) {
        const double low = std::min(m, 1 - m);
        EXPECT_NEAR(uniform_mean_two_sided(1, m).p_value, 2 * low, 1e-15) << m;
        EXPECT_NEAR(uniform_mean_two_sided(2, m).p_value, std::min(1.0, std::pow(2 * low, 2)), 1e-15) << m;
    }
    for (const double m : {0.0, 0.1, 0.25, 0.9}) // sums within [0, 1]
        EXPECT_NEAR(uniform_mean_two_sided(3, m).p_value, std::pow(3 * std::min(m, 1 - m), 3) / 3, 1e-15)
            << m;
    // Past 20 values, against the Irwin-Hall sum written out in long double
    // (at 30 values it still keeps a dozen digits): the approximation must
    // hold far into the tail, where the plain normal law is out by far.
    const auto irwin_hall_two_sided = [](int n, double m) {
        const long double s = n * std::min(m, 1 - m);
        long double total = 0;
        long double binomial = 1;
        for (int j = 0; j <= n && j <= s; ++j) {
            const long double term = binomial * std::pow(s - j, static_cast<long double>(n));
            total += j % 2 == 0 ? term : -term;
            binomial = binomial * (n - j) / (j + 1);
        }
        return static_cast<double>(std::min(1.0L, 2 * total / std::tgamma(n + 1.0L)));
    };
    for (const int n : {21, 30})
        for (const double m : {0.499, 0.48, 0.45, 0.4, 0.65, 0.25, 0.85, 0.1, 0.02}) {
            const double exact = irwin_hall_two_sided(n, m);
            EXPECT_NEAR(uniform_mean_two_sided(static_cast<std::uint64_t>(n), m).p_value / exact, 1.0, 0.01)
                << n << " values, mean " << m;
        }
    // Ten million climbs a few percent off the middle: a chance no double
    // holds, its logarithm near the normal law's -z^2/2 (z = 0.05 * sqrt(12 N))
    // and a little below it, the uniforms' sum having the lighter tails.
    const TSignificance far = uniform_mean_two_sided(10'000'000, 0.45);
    EXPECT_EQ(far.p_value, 0);
    EXPECT_LT(far.log_p, -0.5 * 0.0025 * 12e7);
    EXPECT_GT(far.log_p, -0.5 * 0.0025 * 12e7 * 1.01);
    EXPECT_EQ(uniform_mean_two_sided(0, 0.2).p_value, 1);
    EXPECT_EQ(uniform_mean_two_sided(10'000'000, 0.5).p_value, 1);
}

} // namespace
} // namespace korvex
