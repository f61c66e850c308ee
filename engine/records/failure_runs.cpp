#include "engine/records/failure_runs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace korvex {
namespace {

constexpr std::uint64_t recurrence_limit = 200'000;

TSignificance of_log(double log_p)
{
    log_p = std::min(log_p, 0.0);
    return {std::exp(log_p), log_p};
}

// v_i, the chance of a run within i tries: v_run = q^run, and each later
// try can end a first run only if it is the last of `run` failures after a
// success that followed no run: v_i = v_(i-1) + (1 - q) q^run (1 - v_(i-run-1)).
double log_run_by_recurrence(std::uint64_t n, std::uint64_t run, double q)
{
    const double log_all_fail = static_cast<double>(run) * std::log(q);
    const double start = std::exp(log_all_fail);
    if (start == 0)
        return -std::numeric_limits<double>::infinity();
    const double step = (1 - q) * start;
    // The last run + 1 values of v, v_(i - run - 1) the oldest.
    std::vector<double> window(static_cast<std::size_t>(run) + 1, 0.0);
    window[static_cast<std::size_t>(run % (run + 1))] = start;
    double v = start;
    for (std::uint64_t i = run + 1; i <= n; ++i) {
        const std::size_t slot = static_cast<std::size_t>(i % (run + 1));
        v += step * (1 - window[slot]); // window[slot] holds v_(i - run - 1)
        window[slot] = v;
    }
    return std::log(v);
}

// Feller: the chance of no run is (1 - q x) / ((run + 1 - run x)(1 - q))
// x^-(n+1), with x = 1 + d the root near 1, d = (1 - q) q^run (1 + d)^(run+1).
double log_run_by_root(std::uint64_t n, std::uint64_t run, double q)
{
    const double r = static_cast<double>(run);
    const double c = std::exp(std::log1p(-q) + r * std::log(q));
    double d = c;
    for (int i = 0; i < 200; ++i) {
        const double next = c * std::exp((r + 1) * std::log1p(d));
        if (std::fabs(next - d) <= 1e-16 * next)
            break;
        d = next;
    }
    const double log_none = std::log1p(-q * d / (1 - q)) - std::log1p(-r * d) -
                            (static_cast<double>(n) + 1) * std::log1p(d);
    return std::log(-std::expm1(std::min(log_none, 0.0)));
}

} // namespace

TSignificance chance_of_failure_run(std::uint64_t n, std::uint64_t run, double q)
{
    if (run == 0)
        return {1, 0};
    if (run > n || q <= 0)
        return {0, -std::numeric_limits<double>::infinity()};
    if (q >= 1)
        return {1, 0};
    return of_log(n <= recurrence_limit ? log_run_by_recurrence(n, run, q)
                                        : log_run_by_root(n, run, q));
}

} // namespace korvex
