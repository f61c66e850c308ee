#pragma once
// Independent references for the odds: the item's level, press by press,
// from a start level to a target, in long double. They know nothing of
// climbs, attempts, recurrences or tails.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvex {

// P(D <= k) and P(D > k), k = 0 .. presses: the chance of every level after
// each press from +start, the item's arrival at +target kept apart. Knows
// nothing of climbs, attempts or tails.
struct Reference {
    std::vector<long double> within, longer;
};

inline Reference level_walk(int rate, int safe, int max, int target, int start, int presses)
{
    const long double p = rate / 100.0L;
    const int top = target == 0 ? max : target;
    std::vector<long double> at(static_cast<std::size_t>(top) + 1, 0.0L);
    at[static_cast<std::size_t>(start)] = 1;
    Reference out;
    long double done = start == top ? 1.0L : 0.0L;
    at[static_cast<std::size_t>(top)] = 0;
    out.within.push_back(done);
    out.longer.push_back(1 - done);
    for (int k = 1; k <= presses; ++k) {
        std::vector<long double> next(at.size(), 0.0L);
        for (int level = 0; level < top; ++level) {
            const long double win = level < safe ? 1.0L : p;
            next[static_cast<std::size_t>(level) + 1] += at[static_cast<std::size_t>(level)] * win;
            next[0] += at[static_cast<std::size_t>(level)] * (1 - win);
        }
        done += next[static_cast<std::size_t>(top)];
        next[static_cast<std::size_t>(top)] = 0;
        long double going_on = 0;
        for (long double mass : next)
            going_on += mass;
        at = next;
        out.within.push_back(done);
        out.longer.push_back(going_on);
    }
    return out;
}

// P(D > k) far out: the chain of levels below the target raised to the
// k-th power by squaring, from the start level, in long double.
inline long double chain_longer(int rate, int safe, int target, int start, double presses)
{
    using Matrix = std::vector<std::vector<long double>>;
    const auto size = static_cast<std::size_t>(target);
    const long double p = rate / 100.0L;
    Matrix step(size, std::vector<long double>(size, 0.0L));
    for (std::size_t level = 0; level < size; ++level) {
        const long double win = static_cast<int>(level) < safe ? 1.0L : p;
        if (level + 1 < size)
            step[level][level + 1] += win;
        step[level][0] += 1 - win;
    }
    auto times = [&](const Matrix& a, const Matrix& b) {
        Matrix c(size, std::vector<long double>(size, 0.0L));
        for (std::size_t i = 0; i < size; ++i)
            for (std::size_t k = 0; k < size; ++k)
                for (std::size_t j = 0; j < size; ++j)
                    c[i][j] += a[i][k] * b[k][j];
        return c;
    };
    std::vector<long double> row(size, 0.0L);
    row[static_cast<std::size_t>(start)] = 1;
    auto k = static_cast<std::uint64_t>(presses);
    for (Matrix power = step; k > 0; k >>= 1, power = times(power, power)) {
        if (k & 1) {
            std::vector<long double> next(size, 0.0L);
            for (std::size_t i = 0; i < size; ++i)
                for (std::size_t j = 0; j < size; ++j)
                    next[j] += row[i] * power[i][j];
            row = next;
        }
    }
    long double sum = 0;
    for (long double mass : row)
        sum += mass;
    return sum;
}

} // namespace korvex
