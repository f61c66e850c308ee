// The attempt-by-attempt count against computations that know nothing of
// contour integrals or bounds: each bump against the plain convolution of
// the attempts' successes, and the chances themselves against the chain of
// the item's levels raised to the number of presses, both in long double.

#include "engine/odds/detail/staircase_attempts.h"
#include "level_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace korvex {
namespace {

using detail::StaircaseAttempts;

// The distribution of J' + J_1 + ... + J_g: J' on 0 .. first-1 and each J
// on 0 .. risky-1, each with chances in the ratio p, added one at a time.
std::vector<long double> successes(double p, int risky, int first, int attempts)
{
    auto truncated = [&](int steps) {
        std::vector<long double> out;
        long double weight = 1, total = 0;
        for (int j = 0; j < steps; ++j, weight *= p) {
            out.push_back(weight);
            total += weight;
        }
        for (long double& chance : out)
            chance /= total;
        return out;
    };
    const std::vector<long double> cycle = truncated(risky);
    std::vector<long double> sum = truncated(first);
    for (int g = 0; g < attempts; ++g) {
        std::vector<long double> next(sum.size() + cycle.size() - 1, 0.0L);
        for (std::size_t i = 0; i < sum.size(); ++i)
            for (std::size_t j = 0; j < cycle.size(); ++j)
                next[i + j] += sum[i] * cycle[j];
        sum = std::move(next);
    }
    return sum;
}

struct BumpRow {
    double p;
    int risky, first, attempts;
};

void PrintTo(const BumpRow& row, std::ostream* os)
{
    *os << "p " << row.p << " n " << row.risky << " m " << row.first << " g " << row.attempts;
}

class Bump : public testing::TestWithParam<BumpRow> {};

// Every x from before the support to past it, each tail summed from its own
// end so that both keep their relative precision however small.
TEST_P(Bump, BothTailsAgainstTheConvolution)
{
    const BumpRow row = GetParam();
    const StaircaseAttempts sum{row.p, 100000, row.risky, row.first, 0, 0};
    const std::vector<long double> mass = successes(row.p, row.risky, row.first, row.attempts);
    const auto top = static_cast<int>(mass.size()) - 1;
    std::vector<long double> below(mass.size()), above(mass.size());
    long double running = 0;
    for (int x = 0; x <= top; ++x)
        below[static_cast<std::size_t>(x)] = running += mass[static_cast<std::size_t>(x)];
    running = 0;
    for (int x = top; x >= 0; --x) {
        above[static_cast<std::size_t>(x)] = running;
        running += mass[static_cast<std::size_t>(x)];
    }
    auto expect_close = [](double got, long double want, int x) {
        if (want < 1e-290L) { // past what a double holds
            EXPECT_LE(got, 1e-280) << x;
            return;
        }
        EXPECT_NEAR(got, static_cast<double>(want), 1e-10 * static_cast<double>(want)) << x;
    };
    for (int x = -2; x <= top + 2; ++x) {
        const auto [within, longer] = sum.bump(row.attempts, x);
        if (x < 0) {
            EXPECT_EQ(within, 0) << x;
            EXPECT_EQ(longer, 1) << x;
        } else if (x >= top) {
            EXPECT_EQ(within, 1) << x;
            EXPECT_EQ(longer, 0) << x;
        } else {
            expect_close(within, below[static_cast<std::size_t>(x)], x);
            expect_close(longer, above[static_cast<std::size_t>(x)], x);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Bump,
                         testing::Values(BumpRow{0.01, 2, 2, 300}, BumpRow{0.01, 2, 1, 2000},
                                         BumpRow{0.5, 10, 5, 200}, BumpRow{0.5, 10, 10, 0},
                                         BumpRow{0.3, 3, 1, 1000}, BumpRow{0.9, 40, 40, 50},
                                         BumpRow{0.99, 535, 435, 8}, BumpRow{0.97, 3, 2, 400}));

struct StairRow {
    int rate, safe, target, start;
};

void PrintTo(const StairRow& row, std::ostream* os)
{
    *os << "R" << row.rate << " S" << row.safe << " to +" << row.target << " from +" << row.start;
}

class Stairs : public testing::TestWithParam<StairRow> {};

// From the first chance of reaching the target to where the stairs give
// way, on the stairs and between them, out to chances of going on far
// below a double's resolution next to 1: both chances against the chain.
TEST_P(Stairs, BothChancesAgainstTheChain)
{
    const StairRow row = GetParam();
    const double p = row.rate / 100.0;
    const int lead = std::max(0, row.safe - row.start);
    const int first = row.target - std::max(row.start, row.safe);
    const StaircaseAttempts sum{
        p, row.safe, row.target - row.safe, first, static_cast<double>(lead), std::pow(p, first)};
    const double straight = row.target - row.start;
    const double end = sum.stairs_end();
    ASSERT_GT(end, 100 * (row.safe + 1));
    std::vector<double> presses;
    for (double k = straight; k < end; k *= 2.5)
        for (double step : {0.0, 1.0, 0.5 * row.safe})
            presses.push_back(std::floor(k) + step);
    for (double k : presses) {
        if (!sum.stairs_at(k))
            continue;
        const auto [within, longer] = sum.within_longer(k);
        const long double want = chain_longer(row.rate, row.safe, row.target, row.start, k);
        EXPECT_NEAR(longer, static_cast<double>(want), 1e-9 * static_cast<double>(want)) << k;
        EXPECT_NEAR(within, static_cast<double>(1 - want), 1e-9 * static_cast<double>(1 - want))
            << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Stairs,
                         testing::Values(StairRow{30, 40, 44, 0}, StairRow{30, 40, 44, 20},
                                         StairRow{30, 40, 44, 42}, StairRow{50, 40, 50, 0},
                                         StairRow{50, 40, 50, 45}, StairRow{1, 30, 32, 31},
                                         StairRow{90, 60, 66, 0}));

// stairs_end: past it the stairs have gone, a little short of it they stand.
TEST(Stairs, TheirEnd)
{
    for (const StaircaseAttempts& sum :
         {StaircaseAttempts{0.3, 40, 4, 4, 40, 0}, StaircaseAttempts{0.01, 65533, 2, 1, 0, 0},
          StaircaseAttempts{0.99, 65000, 535, 435, 0, 0}}) {
        const double end = sum.stairs_end();
        EXPECT_FALSE(sum.stairs_at(end));
        EXPECT_FALSE(sum.stairs_at(2 * end));
        EXPECT_TRUE(sum.stairs_at(end * (1 - 1e-6) - 10));
    }
    // The first attempt alone spreads over many periods: no stairs at all.
    const StaircaseAttempts wide{0.99, 3, 535, 535, 3, 0};
    EXPECT_EQ(wide.stairs_end(), -std::numeric_limits<double>::infinity());
    EXPECT_FALSE(wide.stairs_at(600));
}

} // namespace
} // namespace korvex
