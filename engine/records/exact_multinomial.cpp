#include "engine/records/exact_multinomial.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace korvex {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// Walks every table of `left` tries among the outcomes from `at` on, with
// `partial` the sum of the earlier outcomes' log weights.
class TableWalk {
public:
    TableWalk(std::vector<std::vector<double>> weights, double log_front, double bar, double scale)
        : weights_(std::move(weights)), log_front_(log_front), bar_(bar), scale_(scale)
    {}

    // At least two outcomes from `at` on.
    void walk(std::size_t at, std::size_t left, double partial)
    {
        if (at + 2 == weights_.size()) {
            // The last two in one loop: the second takes what is left.
            const double* first = weights_[at].data();
            const double* second = weights_[at + 1].data();
            const double base = log_front_ + partial - scale_;
            const double bar = bar_ - scale_;
            for (std::size_t x = 0; x <= left; ++x) {
                const double log_chance = base + first[x] + second[left - x];
                // The observed table alone adds 1 to the sum: a table below
                // e^-50 of it adds nothing a double keeps, even 10^5 of them.
                if (log_chance <= bar && log_chance > -50)
                    sum_ += std::exp(log_chance);
            }
            return;
        }
        for (std::size_t x = 0; x <= left; ++x)
            walk(at + 1, left - x, partial + weights_[at][x]);
    }

    long double sum() const { return sum_; }

private:
    std::vector<std::vector<double>> weights_; // x ln p - ln x!, per outcome and x
    double log_front_;                         // ln n!
    double bar_;                               // the observed table's ln chance, ties included
    double scale_;                             // sums kept relative to exp(scale_)
    long double sum_ = 0;
};

} // namespace

double multinomial_tables(std::uint64_t tries, std::size_t outcomes)
{
    if (outcomes == 0)
        return tries == 0 ? 1 : 0;
    double tables = 1;
    for (std::size_t i = 1; i < outcomes; ++i) {
        tables = tables * static_cast<double>(tries + i) / static_cast<double>(i);
        if (!std::isfinite(tables))
            return inf;
    }
    return std::round(tables);
}

TMultinomialTest multinomial_two_sided(std::span<const std::uint64_t> counts,
                                       std::span<const double> chances)
{
    std::vector<std::uint64_t> x;
    std::vector<double> p;
    for (std::size_t i = 0; i < counts.size() && i < chances.size(); ++i) {
        if (chances[i] > 0) {
            x.push_back(counts[i]);
            p.push_back(chances[i]);
        } else if (counts[i] > 0) {
            return {{0, -inf}, true}; // an outcome the rules rule out
        }
    }
    // Rounding in the stated chances (0.1 + 0.2 + 0.7) is not the player's.
    const double total = std::accumulate(p.begin(), p.end(), 0.0);
    for (double& chance : p)
        chance /= total;
    const std::uint64_t n = std::accumulate(x.begin(), x.end(), std::uint64_t{0});
    if (x.size() < 2 || n == 0)
        return {{1, 0}, true};

    if (multinomial_tables(n, x.size()) <= multinomial_exact_tables) {
        std::vector<double> log_factorial(n + 1, 0.0);
        for (std::uint64_t i = 1; i <= n; ++i)
            log_factorial[i] = log_factorial[i - 1] + std::log(static_cast<double>(i));
        std::vector<std::vector<double>> weights(x.size(), std::vector<double>(n + 1));
        double observed = log_factorial[n];
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double log_p = std::log(p[i]);
            for (std::uint64_t k = 0; k <= n; ++k)
                weights[i][k] = static_cast<double>(k) * log_p - log_factorial[k];
            observed += weights[i][x[i]];
        }
        TableWalk walk(std::move(weights), log_factorial[n], observed + std::log1p(1e-7),
                       observed);
        walk.walk(0, n, 0);
        const double log_p = std::min(0.0, observed + static_cast<double>(std::log(walk.sum())));
        return {{std::exp(log_p), log_p}, true};
    }

    double g = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (x[i] > 0) {
            const double count = static_cast<double>(x[i]);
            g += count * std::log(count / (static_cast<double>(n) * p[i]));
        }
    return {chi_square_tail(std::max(0.0, 2 * g), static_cast<int>(x.size()) - 1), false};
}

} // namespace korvex
