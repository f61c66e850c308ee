#include "engine/records/failure_runs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace korvex {
namespace {

// Every sequence of n tries written out (bit set: a failure), in long
// double: by[r] is the chance that the longest run of failures is r.
std::vector<long double> longest_run_law(int n, long double q)
{
    std::vector<long double> by(static_cast<std::size_t>(n) + 1, 0.0L);
    std::vector<long double> weight; // of a sequence with f failures
    for (int f = 0; f <= n; ++f)
        weight.push_back(std::pow(q, f) * std::pow(1 - q, n - f));
    for (unsigned sequence = 0; sequence < (1u << n); ++sequence) {
        int longest = 0;
        int current = 0;
        int failures = 0;
        for (int i = 0; i < n; ++i) {
            const bool failed = (sequence >> i) & 1u;
            current = failed ? current + 1 : 0;
            failures += failed;
            longest = std::max(longest, current);
        }
        by[static_cast<std::size_t>(longest)] += weight[static_cast<std::size_t>(failures)];
    }
    return by;
}

TEST(FailureRuns, ShortRecordsMatchEverySequence)
{
    for (const double q : {0.1, 0.5, 0.67, 0.9}) {
        for (int n = 1; n <= 14; ++n) {
            const auto law = longest_run_law(n, q);
            long double expected = 0; // P(longest >= run), summed from the top
            for (int run = n + 1; run >= 1; --run) {
                if (run <= n)
                    expected += law[static_cast<std::size_t>(run)];
                SCOPED_TRACE(testing::Message() << "q " << q << " n " << n << " run " << run);
                const TSignificance chance = chance_of_failure_run(
                    static_cast<std::uint64_t>(n), static_cast<std::uint64_t>(run), q);
                EXPECT_NEAR(chance.p_value, static_cast<double>(expected), 1e-14);
                if (expected > 0) {
                    EXPECT_NEAR(chance.log_p, static_cast<double>(std::log(expected)), 1e-11);
                }
            }
        }
    }
}

// Past the exact recurrence the root's formula answers; here against the
// chances of each current run length carried try by try (long double).
TEST(FailureRuns, LongRecordsMatchTheRunLengthChain)
{
    constexpr std::uint64_t n = 250'000;
    constexpr long double q = 0.6L;
    for (const int run : {20, 25, 35}) {
        SCOPED_TRACE(run);
        std::vector<long double> at(static_cast<std::size_t>(run),
                                    0.0L); // no run yet, current length i
        at[0] = 1;
        long double reached = 0;
        for (std::uint64_t t = 0; t < n; ++t) {
            long double still = 0;
            for (const long double chance : at)
                still += chance;
            reached += at.back() * q;
            for (std::size_t i = at.size() - 1; i > 0; --i)
                at[i] = at[i - 1] * q;
            at[0] = still * (1 - q);
        }
        const TSignificance chance = chance_of_failure_run(n, static_cast<std::uint64_t>(run), 0.6);
        EXPECT_NEAR(chance.log_p, static_cast<double>(std::log(reached)), 1e-9);
    }
}

TEST(FailureRuns, Edges)
{
    EXPECT_EQ(chance_of_failure_run(10, 0, 0.5).p_value, 1);
    EXPECT_EQ(chance_of_failure_run(10, 11, 0.5).p_value, 0);
    EXPECT_EQ(chance_of_failure_run(10, 3, 0.0).p_value, 0);
    EXPECT_EQ(chance_of_failure_run(10, 10, 1.0).p_value, 1);
    EXPECT_NEAR(chance_of_failure_run(1'000'000'000, 40, 0.6).p_value,
                -std::expm1(-1e9 * 0.4 * std::pow(0.6, 40)), 1e-6);
}

} // namespace
} // namespace korvex
