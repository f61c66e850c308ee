#include "engine/records/exact_binomial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace korvex {
namespace {

// Every outcome's chance in long double, the coefficient built by
// multiplication: nothing shared with the incomplete beta under test.
std::vector<long double> enumerated_pmf(int n, long double p)
{
    std::vector<long double> pmf(static_cast<std::size_t>(n) + 1);
    long double coefficient = 1;
    for (int k = 0; k <= n; ++k) {
        pmf[static_cast<std::size_t>(k)] = coefficient * std::pow(p, k) * std::pow(1 - p, n - k);
        coefficient = coefficient * (n - k) / (k + 1);
    }
    return pmf;
}

long double sum_from(const std::vector<long double>& pmf, std::size_t first, std::size_t end)
{
    long double total = 0;
    for (std::size_t x = first; x < end; ++x)
        total += pmf[x];
    return total;
}

void expect_log_near(double actual, long double expected, double relative)
{
    const auto log_expected = static_cast<double>(std::log(expected));
    EXPECT_NEAR(actual, log_expected, relative * (1 + std::fabs(log_expected)));
}

// Tails and the two-sided test for every outcome of small records, at rates
// from nearly never to nearly always, compared in logarithms so that chances
// far below a double's range keep their digits.
TEST(ExactBinomial, SmallRecordsMatchTheEnumeration)
{
    for (const int n : {1, 2, 7, 40, 199}) {
        for (const double p : {0.01, 0.1, 0.33, 0.5, 0.67, 0.99}) {
            const auto pmf = enumerated_pmf(n, p);
            const auto nk = static_cast<std::uint64_t>(n);
            for (int k = 0; k <= n; ++k) {
                SCOPED_TRACE(testing::Message() << "n " << n << " p " << p << " k " << k);
                const auto uk = static_cast<std::size_t>(k);
                expect_log_near(binomial_log_upper_tail(nk, uk, p), sum_from(pmf, uk, pmf.size()),
                                1e-11);
                expect_log_near(binomial_log_lower_tail(nk, uk, p), sum_from(pmf, 0, uk + 1),
                                1e-11);
                long double expected = 0;
                for (const long double chance : pmf)
                    if (chance <= pmf[uk] * (1 + 1e-7L))
                        expected += chance;
                expected = std::min(expected, 1.0L);
                const TSignificance test = binomial_exact_two_sided(nk, uk, p);
                EXPECT_NEAR(test.p_value, static_cast<double>(expected), 1e-12);
                expect_log_near(test.log_p, expected, 1e-10);
            }
        }
    }
}

TEST(ExactBinomial, EdgesOfTheRate)
{
    EXPECT_EQ(binomial_exact_two_sided(10, 10, 1.0).p_value, 1);
    EXPECT_EQ(binomial_exact_two_sided(10, 9, 1.0).p_value, 0);
    EXPECT_EQ(binomial_exact_two_sided(10, 0, 0.0).p_value, 1);
    EXPECT_EQ(binomial_exact_two_sided(10, 1, 0.0).p_value, 0);
    EXPECT_EQ(binomial_exact_two_sided(0, 0, 0.4).p_value, 1);
}

// A standard deviation of 15,811 outcomes: by the symmetry at one half the
// two tails are equal, and the normal law with the half-outcome correction
// is within O(1/n) of them. Out to 8 standard deviations, at 10^-15.
TEST(ExactBinomial, BillionTriesAtOneHalfFollowTheNormalLaw)
{
    constexpr std::uint64_t n = 1'000'000'000;
    const double sigma = std::sqrt(n * 0.25);
    for (const double z : {0.3, 1.0, 1.96, 3.0, 5.0, 8.0}) {
        SCOPED_TRACE(z);
        const auto d = static_cast<std::uint64_t>(std::llround(z * sigma));
        const double expected =
            std::erfc((static_cast<double>(d) - 0.5) / sigma / std::numbers::sqrt2);
        const TSignificance low = binomial_exact_two_sided(n, n / 2 - d, 0.5);
        const TSignificance high = binomial_exact_two_sided(n, n / 2 + d, 0.5);
        EXPECT_NEAR(low.log_p, std::log(expected), 1e-5);
        EXPECT_NEAR(high.log_p, std::log(expected), 1e-5);
    }
}

// Away from one half the test's two ends are not mirror images; the sums of
// the session's own test (every term, outward from the observed outcome)
// are an independent method up to some 10^8 tries.
TEST(ExactBinomial, LargeRecordsMatchTheSummedTest)
{
    for (const std::uint64_t n : {50'000ULL, 3'000'000ULL, 100'000'000ULL}) {
        for (const double p : {0.02, 0.4, 0.67}) {
            const double mean = static_cast<double>(n) * p;
            const double sigma = std::sqrt(mean * (1 - p));
            for (const double z : {-12.0, -4.0, -2.0, -0.7, -0.05, 0.4, 1.5, 3.0, 9.0}) {
                SCOPED_TRACE(testing::Message() << "n " << n << " p " << p << " z " << z);
                const auto k =
                    static_cast<std::uint64_t>(std::max(0.0, std::round(mean + z * sigma)));
                const TSignificance summed = binomial_two_sided(n, k, p);
                const TSignificance exact = binomial_exact_two_sided(n, k, p);
                EXPECT_NEAR(exact.log_p, summed.log_p, 1e-6 * (1 + std::fabs(summed.log_p)));
            }
        }
    }
}

// The interval's ends are where the tails reach 2.5 %, summed outcome by
// outcome in long double.
TEST(ClopperPearson, EndsPutTwoAndAHalfPercentInEachTail)
{
    for (const int n : {1, 5, 40, 300}) {
        for (const int k : {0, 1, n / 3, n - 1, n}) {
            SCOPED_TRACE(testing::Message() << "n " << n << " k " << k);
            const auto uk = static_cast<std::size_t>(k);
            const TRateInterval interval = clopper_pearson(static_cast<std::uint64_t>(n), uk);
            const auto at_low = enumerated_pmf(n, interval.low);
            const auto at_high = enumerated_pmf(n, interval.high);
            if (k == 0)
                EXPECT_EQ(interval.low, 0);
            else
                EXPECT_NEAR(static_cast<double>(sum_from(at_low, uk, at_low.size())), 0.025, 1e-12);
            if (k == n)
                EXPECT_EQ(interval.high, 1);
            else
                EXPECT_NEAR(static_cast<double>(sum_from(at_high, 0, uk + 1)), 0.025, 1e-12);
        }
    }
}

// At 10^9 tries the exact interval is the normal law's to O(1/n).
TEST(ClopperPearson, BillionTriesGiveTheNormalInterval)
{
    constexpr std::uint64_t n = 1'000'000'000;
    constexpr std::uint64_t k = 400'000'000;
    const double half_width = 1.959963984540054 * std::sqrt(0.4 * 0.6 / 1e9);
    const TRateInterval interval = clopper_pearson(n, k);
    EXPECT_NEAR(interval.low, 0.4 - half_width, 1e-8);
    EXPECT_NEAR(interval.high, 0.4 + half_width, 1e-8);
    const TRateInterval none = clopper_pearson(0, 0);
    EXPECT_EQ(none.low, 0);
    EXPECT_EQ(none.high, 1);
}

} // namespace
} // namespace korvex
