#include "engine/records/exact_multinomial.h"

#include "engine/records/exact_binomial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace korvex {
namespace {

// The chance of one table by the textbook formula, n! / prod x! * prod p^x,
// multiplied out term by term in long double.
long double table_chance(const std::vector<std::uint64_t>& x, const std::vector<double>& p)
{
    long double chance = 1;
    std::uint64_t placed = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        for (std::uint64_t k = 1; k <= x[i]; ++k) {
            ++placed;
            chance *= static_cast<long double>(placed) / k * p[i];
        }
    return chance;
}

// Every table of n tries among p.size() outcomes, by counting up in a
// mixed radix and keeping those that add to n.
long double no_likelier_sum(const std::vector<std::uint64_t>& observed,
                            const std::vector<double>& p)
{
    std::uint64_t n = 0;
    for (const std::uint64_t x : observed)
        n += x;
    const long double bar = table_chance(observed, p) * (1 + 1e-7L);
    std::vector<std::uint64_t> x(p.size(), 0);
    long double sum = 0;
    while (true) {
        std::uint64_t total = 0;
        for (const std::uint64_t k : x)
            total += k;
        if (total == n && table_chance(x, p) <= bar)
            sum += table_chance(x, p);
        std::size_t digit = 0;
        while (digit < x.size() && x[digit] == n)
            x[digit++] = 0;
        if (digit == x.size())
            return sum;
        ++x[digit];
    }
}

struct SmallCase {
    std::vector<std::uint64_t> counts;
    std::vector<double> chances;
};

// Small records walked exactly, against a sum over every table made apart:
// middling and lopsided, a tie-rich symmetric case, an outcome that is
// possible but never came, four outcomes.
TEST(ExactMultinomial, SumsEveryTableNoLikelier)
{
    const std::vector<SmallCase> cases{
        {{3, 1, 1}, {0.5, 0.3, 0.2}},
        {{0, 0, 5}, {0.6, 0.3, 0.1}},
        {{2, 2, 2}, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
        {{12, 0, 3}, {0.7, 0.2, 0.1}},
        {{2, 2, 2, 0}, {0.4, 0.3, 0.2, 0.1}},
        {{6, 1, 0, 3}, {0.5, 0.25, 0.2, 0.05}},
    };
    for (const SmallCase& c : cases) {
        const TMultinomialTest test = multinomial_two_sided(c.counts, c.chances);
        const double expected = static_cast<double>(no_likelier_sum(c.counts, c.chances));
        EXPECT_TRUE(test.exact);
        EXPECT_NEAR(test.test.p_value, expected, 1e-12 * expected) << c.counts[0];
        EXPECT_NEAR(test.test.log_p, std::log(expected), 1e-10);
    }
    // Two outcomes are the binomial test, found there by tails instead.
    const std::vector<std::uint64_t> two{14, 26};
    const std::vector<double> rate{0.4, 0.6};
    EXPECT_NEAR(multinomial_two_sided(two, rate).test.p_value,
                binomial_exact_two_sided(40, 14, 0.4).p_value, 1e-9);
}

// Past the tables that can be walked, the G statistic against chi-square:
// with 2 degrees of freedom the tail is exp(-G/2), with 3 it is
// erfc(sqrt(G/2)) + sqrt(2G/pi) exp(-G/2); G worked out apart.
TEST(ExactMultinomial, ManyTriesTakeTheGTest)
{
    const std::vector<std::uint64_t> three{270, 230, 500};
    const TMultinomialTest middle =
        multinomial_two_sided(three, std::vector<double>{0.25, 0.25, 0.5});
    EXPECT_FALSE(middle.exact);
    EXPECT_NEAR(middle.test.p_value, 0.2015513581786831, 1e-12);

    const std::vector<std::uint64_t> four{500, 300, 150, 50};
    const TMultinomialTest far =
        multinomial_two_sided(four, std::vector<double>{0.5, 0.25, 0.2, 0.05});
    EXPECT_FALSE(far.exact);
    EXPECT_NEAR(far.test.p_value, 3.8707038028440084e-05, 1e-15);

    EXPECT_EQ(multinomial_tables(445, 3), 99681);
    EXPECT_EQ(multinomial_tables(0, 4), 1);
}

// An outcome the rules rule out, seen once, is impossible; one never seen
// is no outcome at all.
TEST(ExactMultinomial, OutcomesOfChanceZero)
{
    const std::vector<double> no_drops{0.5, 0, 0.5};
    const TMultinomialTest seen =
        multinomial_two_sided(std::vector<std::uint64_t>{3, 1, 2}, no_drops);
    EXPECT_EQ(seen.test.p_value, 0);
    EXPECT_TRUE(std::isinf(seen.test.log_p));
    const TMultinomialTest unseen =
        multinomial_two_sided(std::vector<std::uint64_t>{3, 0, 2}, no_drops);
    EXPECT_NEAR(unseen.test.p_value, binomial_exact_two_sided(5, 3, 0.5).p_value, 1e-12);
}

} // namespace
} // namespace korvex
