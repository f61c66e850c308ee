#include "engine/odds/detail/race_aligned.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace korvex::detail {
namespace {

using Complex = std::complex<double>;

constexpr double pi = 3.14159265358979323846;
// The most points on a circle (a few milliseconds), and the most bump
// offsets d, tried.
constexpr std::int64_t most_points = 1 << 14;
constexpr int most_offsets = 4096;
// Undecided chances below this are left out (and counted in the error).
constexpr double negligible = 1e-17;

// ln v. The library's complex logarithm works hard near |v| = 1 for
// digits these sums do not need, and costs most of their time there.
Complex log(Complex v)
{
    return {0.5 * std::log(v.real() * v.real() + v.imag() * v.imag()),
            std::atan2(v.imag(), v.real())};
}

// e^w - 1, precise near 0.
Complex expm1(Complex w)
{
    const double half = std::sin(0.5 * w.imag());
    return {std::expm1(w.real()) * std::cos(w.imag()) - 2 * half * half,
            std::exp(w.real()) * std::sin(w.imag())};
}

// ln(e^w - 1) on some branch (only ever exponentiated after whole
// multiples, so any branch does).
Complex log_expm1(Complex w)
{
    if (w.real() > 0.5)
        return w + log(-expm1(-w));
    return log(expm1(w));
}

// ln of the sum of e^(j w), j < k.
Complex log_power_sum(int k, Complex w)
{
    if (k == 1)
        return 0;
    if (std::abs(w) < 1e-7)
        return std::log(static_cast<double>(k)) + 0.5 * (k - 1) * w;
    return log_expm1(static_cast<double>(k) * w) - log_expm1(w);
}

// d/dw of log_power_sum(k, w) for real w: k / (1 - e^(-k w)) - 1 / (1 - e^(-w)).
double power_sum_slope(int k, double w)
{
    if (k == 1)
        return 0;
    if (std::fabs(w) * k < 1e-6)
        return 0.5 * (k - 1) + w * (static_cast<double>(k) * k - 1) / 12;
    return -k / std::expm1(-k * w) + 1 / std::expm1(-w);
}

// ln E[z^J], J the successes before a failure on 0 .. k-1, at z = e^u.
struct Successes {
    double log_p;
    int k;
    double at_one;
    Successes(double p, int steps)
        : log_p(std::log(p)), k(steps), at_one(log_power_sum(steps, log_p).real())
    {}
    Complex operator()(Complex u) const { return log_power_sum(k, log_p + u) - at_one; }
    double operator()(double u) const { return (*this)(Complex(u, 0)).real(); }
};

struct Side {
    Successes head, cycle;
    double log_weight; // ln((1 - pass) q)
    double log_keep;   // ln(1 - q)
    double base, straight, pass;
    Side(const StaircaseAttempts& c, double target)
        : head(c.p, c.first), cycle(c.p, c.risky),
          log_weight(std::log1p(-c.pass) + c.risky * std::log(c.p)),
          log_keep(std::log1p(-std::exp(c.risky * std::log(c.p)))), base(c.lead + 1 + target),
          straight(c.lead + c.first), pass(c.pass)
    {}
    // ln E[z^J'] and ln E[z^J] at z = e^u, sharing what they share.
    std::pair<Complex, Complex> at(Complex u) const
    {
        const Complex w = cycle.log_p + u;
        if (std::abs(w) < 1e-7 || head.k == 1 || cycle.k == 1)
            return {head(u), cycle(u)};
        const Complex below = log_expm1(w);
        const Complex c = log_expm1(static_cast<double>(cycle.k) * w) - below - cycle.at_one;
        if (head.k == cycle.k)
            return {c, c};
        return {log_expm1(static_cast<double>(head.k) * w) - below - head.at_one, c};
    }
};

// The three sums for one bump offset: Z below K, at K.
struct Split {
    double below = 0, at = 0;
};

} // namespace

std::optional<AlignedRace> race_aligned(const StaircaseAttempts& ca, double target_a,
                                        const StaircaseAttempts& cb, double target_b)
{
    const Side a(ca, target_a), b(cb, target_b);
    const double period = ca.safe + 1.0;
    const double offset = b.base - a.base;
    const double log_w = a.log_keep + b.log_keep;
    const double one_minus_w = -std::expm1(log_w);
    // ln H(e^u) + ln w: below 0 inside the ring, convex in u.
    auto edge = [&](double u) { return a.cycle(u) + b.cycle(-u) + log_w; };
    auto ring = [&](double sign) { // where it reaches 0 on this side, at most 4
        double lo = 0, hi = 1e-12;
        while (edge(sign * hi) < 0 && hi < 4)
            lo = hi, hi *= 2;
        if (edge(sign * hi) < 0)
            return 4.0;
        for (int i = 0; i < 200 && hi - lo > 1e-15 * lo; ++i) {
            const double mid = 0.5 * (lo + hi);
            (edge(sign * mid) < 0 ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    };
    const double up = ring(1), down = ring(-1);
    if (!(up > 0 && down > 0))
        return std::nullopt;

    const double log_front = a.log_weight + b.log_weight;
    // The whole chance of offset d, and ln Phi_d(e^u) but for the front.
    auto total = [&](double d) {
        return std::exp(log_front + (d >= 0 ? d * b.log_keep : -d * a.log_keep)) / one_minus_w;
    };
    auto log_phi = [&](double d, Complex u) {
        const auto [ha, ga] = a.at(u);
        const auto [hb, gb] = b.at(-u);
        const Complex h = std::exp(ga + gb + log_w);
        return ha + hb - log(1.0 - h) + (d >= 0 ? d * (b.log_keep + gb) : -d * (a.log_keep + ga));
    };
    // Chernoff for the offsets past d on each side: what of them is not
    // decided by the period, and the ratio from one to the next.
    const double u_up = 0.5 * up, u_down = -0.5 * down;
    auto undecided = [&](double d) {
        const double k = d * period + offset;
        return d > 0 ? std::exp(log_front + log_phi(d, u_up).real() - k * u_up)
                     : std::exp(log_front + log_phi(d, u_down).real() - (k - 1) * u_down);
    };
    const double ratio_up = std::exp(b.log_keep + b.cycle(-u_up) - period * u_up);
    const double ratio_down = std::exp(a.log_keep + a.cycle(u_down) + period * u_down);

    // Where the ring is thin its edge is a simple pole of Phi_d, on the real
    // axis (every other zero of 1 - w H lies further out: |H(z)| < H(|z|)
    // off it). Taken out with its residue, whose share of each sum is a
    // geometric series, what is left is smooth well past it, and the
    // circle moves out there.
    constexpr double thin = 0.05, moved_to = 0.25;
    const bool pole_up = up < thin, pole_down = down < thin;
    // -N_d(z0) z0 / F'(u0), F(u) = ln(w H(e^u)), N_d = Phi_d (1 - w H).
    auto residue = [&](double d, double u0) {
        const double slope = power_sum_slope(ca.risky, a.cycle.log_p + u0) -
                             power_sum_slope(cb.risky, b.cycle.log_p - u0);
        const auto [ha, ga] = a.at(Complex(u0, 0));
        const auto [hb, gb] = b.at(Complex(-u0, 0));
        const double log_n =
            log_front + (ha + hb).real() +
            (d >= 0 ? d * (b.log_keep + gb.real()) : -d * (a.log_keep + ga.real()));
        return -std::exp(log_n + u0) / slope;
    };
    const double circle_up = pole_up ? moved_to : u_up;
    const double circle_down = pole_down ? -moved_to : u_down;

    // The offsets to sum; past them each side's rest is decided.
    int d_high = 0, d_low = 0;
    while (d_high < most_offsets && undecided(d_high + 1) / (1 - ratio_up) > negligible)
        ++d_high;
    while (d_low > -most_offsets && undecided(d_low - 1) / (1 - ratio_down) > negligible)
        --d_low;
    if (d_high >= most_offsets || d_low <= -most_offsets)
        return std::nullopt;

    // Each offset's two sums on a circle of `points` points, and on every
    // other one of them: where K > 0 outside the unit circle (the chance
    // of Z >= K is the small one), else inside; half-way across the ring
    // either way.
    struct Sums {
        std::vector<Split> fine, coarse;
    };
    auto sums = [&](std::int64_t points) {
        const auto count = static_cast<std::size_t>(d_high - d_low + 1);
        Sums out;
        out.fine.resize(count);
        out.coarse.resize(count);
        // The angle of z^-K on the circle is a whole number of its steps:
        // e^(-2 pi i m / points) for every m, once.
        std::vector<Complex> turn(static_cast<std::size_t>(points));
        for (std::int64_t m = 0; m < points; ++m)
            turn[static_cast<std::size_t>(m)] =
                std::polar(1.0, -2 * pi * static_cast<double>(m) / static_cast<double>(points));
        struct Point {
            Complex base, step_a, step_b, kernel, pole_kernel;
        };
        auto circle = [&](double radius, double u0) {
            std::vector<Point> at;
            for (std::int64_t j = 0; j <= points / 2; ++j) {
                const Complex u(radius,
                                2 * pi * static_cast<double>(j) / static_cast<double>(points));
                const auto [ha, ga] = a.at(u);
                const auto [hb, gb] = b.at(-u);
                const Complex h = std::exp(ga + gb + log_w);
                const Complex z = std::exp(u);
                // z / (z - 1) or z / (1 - z): from Phi z^-K to the tail.
                const Complex kernel = radius > 0 ? z / (z - 1.0) : z / (1.0 - z);
                at.push_back({ha + hb - log(1.0 - h), a.log_keep + ga, b.log_keep + gb, kernel,
                              1.0 / (z - std::exp(u0))});
            }
            return at;
        };
        // Each offset's terms over the one on the real axis, offset after
        // offset: a point's term for d + 1 is its term for d times its
        // ratio of one more attempt to the real axis's, so no exp or angle
        // is taken per offset and point.
        auto sweep = [&](const std::vector<Point>& at, bool out_side, bool upwards) {
            const double radius = out_side ? circle_up : circle_down;
            const bool pole = out_side ? pole_up : pole_down;
            const double u0 = out_side ? up : -down;
            const std::size_t n = at.size();
            auto step = [&](const Point& pt) { return upwards ? pt.step_b : pt.step_a; };
            std::vector<Complex> term(n), ratio(n);
            for (std::size_t j = 0; j < n; ++j) {
                const double first = upwards ? 0.0 : 1.0; // d = 0 up, d = -1 down
                term[j] = std::exp(at[j].base - at[0].base.real() +
                                   first * (step(at[j]) - step(at[0]).real()));
                ratio[j] = std::exp(step(at[j]) - step(at[0]).real());
            }
            const int from = upwards ? 0 : -1, to = upwards ? d_high : d_low;
            for (int d = from; upwards ? d <= to : d >= to; d += upwards ? 1 : -1) {
                const double k = d * period + offset;
                if ((k > 0) == out_side) {
                    const double res = pole ? residue(d, u0) : 0.0;
                    // ln of the term on the real axis, the scale of them all.
                    const double ref = at[0].base.real() +
                                       static_cast<double>(upwards ? d : -d) * step(at[0]).real() -
                                       k * radius;
                    const double pole_scale = pole ? std::exp(-log_front - ref - k * radius) : 0.0;
                    const auto kk = static_cast<std::int64_t>(std::fmod(
                        std::fmod(k, static_cast<double>(points)) + static_cast<double>(points),
                        static_cast<double>(points)));
                    std::int64_t angle = 0;
                    double sum_at[2] = {0, 0}, sum_tail[2] = {0, 0}; // fine, coarse
                    for (std::size_t j = 0; j < n; ++j) {
                        const double weight =
                            j == 0 || static_cast<std::int64_t>(j) * 2 == points ? 1.0 : 2.0;
                        const Complex phase = turn[static_cast<std::size_t>(angle)];
                        Complex value = term[j] * phase;
                        if (pole) // res / (z - z0) z^-K, on the same scale
                            value -= res * at[j].pole_kernel * (pole_scale * phase);
                        const double term_at = value.real();
                        const double term_tail = (value * at[j].kernel).real();
                        sum_at[0] += weight * term_at;
                        sum_tail[0] += weight * term_tail;
                        if (j % 2 == 0) {
                            sum_at[1] += weight * term_at;
                            sum_tail[1] += weight * term_tail;
                        }
                        angle += kk;
                        if (angle >= points)
                            angle -= points;
                    }
                    const double scale = std::exp(log_front + ref);
                    const double whole = total(d);
                    // The pole's own share: outside, its masses -res z0^(-k-1)
                    // at k >= 0, those at K and from K on; inside, res z0^k
                    // at -k-1, those at K and below it.
                    double pole_at = 0, pole_tail = 0;
                    if (pole && out_side) {
                        pole_at = -res * std::exp(-(k + 1) * u0);
                        pole_tail = pole_at / -std::expm1(-u0);
                    } else if (pole) {
                        pole_at = k <= -1 ? res * std::exp((-k - 1) * u0) : 0.0;
                        pole_tail = res * std::exp(-k * u0) / -std::expm1(u0);
                    }
                    const auto index = static_cast<std::size_t>(d - d_low);
                    for (int grid = 0; grid < 2; ++grid) {
                        const double count_points =
                            static_cast<double>(grid == 0 ? points : points / 2);
                        const double chance_at = scale * sum_at[grid] / count_points + pole_at;
                        const double chance_tail =
                            scale * sum_tail[grid] / count_points + pole_tail;
                        // The tail is Z >= K outside, Z < K inside.
                        (grid == 0 ? out.fine : out.coarse)[index] =
                            out_side ? Split{whole - chance_tail, chance_at}
                                     : Split{chance_tail, chance_at};
                    }
                }
                for (std::size_t j = 0; j < n; ++j)
                    term[j] *= ratio[j];
            }
        };
        const std::vector<Point> outside = circle(circle_up, up);
        const std::vector<Point> inside = circle(circle_down, -down);
        for (const bool out_side : {true, false}) {
            sweep(out_side ? outside : inside, out_side, true);
            if (d_low <= -1)
                sweep(out_side ? outside : inside, out_side, false);
        }
        return out;
    };

    // Geometric convergence, as e^(-L u / 4) at worst: enough points for
    // every sum to be off by much less than 1e-9, and half as many, whose
    // difference from it is the error stated.
    auto points_for = [](double u) { return static_cast<std::int64_t>(std::ceil(50 / u / 4) * 4); };
    const std::int64_t points =
        2 * std::max<std::int64_t>(
                64, std::max(points_for(2 * circle_up), points_for(-2 * circle_down)));
    if (points > most_points)
        return std::nullopt;
    const Sums both = sums(points);
    const std::vector<Split>& fine = both.fine;
    double moved = 0;
    for (std::size_t i = 0; i < fine.size(); ++i)
        moved += std::fabs(fine[i].below - both.coarse[i].below) +
                 std::fabs(fine[i].at - both.coarse[i].at);
    // A circle moved past a pole can meet what lies beyond it; the sums
    // then do not settle, and the bracket answers instead.
    if (!(moved < 1e-10))
        return std::nullopt;

    AlignedRace out;
    // Each straight run against the other plan's failed attempts (those
    // of a lower target can end before a higher straight run), and the
    // two straight runs against each other.
    auto failed_within = [](const StaircaseAttempts& c, double t) { // P(failed, D <= t)
        const double within = c.within_longer(t).first;
        return t >= c.lead + c.first ? within - c.pass : within;
    };
    const double a_fails_before = failed_within(ca, b.straight - 1);
    const double a_fails_at = failed_within(ca, b.straight) - a_fails_before;
    const double b_fails_before = failed_within(cb, a.straight - 1);
    const double b_fails_at = failed_within(cb, a.straight) - b_fails_before;
    if (std::isnan(a_fails_at + b_fails_at))
        return std::nullopt;
    out.a_first = a.pass * (1 - b.pass - b_fails_before - b_fails_at) + b.pass * a_fails_before +
                  (a.straight < b.straight ? a.pass * b.pass : 0.0);
    out.same = a.pass * b_fails_at + b.pass * a_fails_at +
               (a.straight == b.straight ? a.pass * b.pass : 0.0);
    for (const Split& split : fine) {
        out.a_first += std::max(0.0, split.below);
        out.same += std::max(0.0, split.at);
    }
    // Past d_high every offset is A first but for what Chernoff leaves.
    const double decided_high = d_high + 1.0;
    out.a_first += total(decided_high) / -std::expm1(b.log_keep);
    out.error = moved + undecided(decided_high) / (1 - ratio_up) +
                undecided(d_low - 1.0) / (1 - ratio_down);
    out.a_first = std::clamp(out.a_first, 0.0, 1.0);
    out.same = std::clamp(out.same, 0.0, 1.0 - out.a_first);
    out.b_first = std::max(0.0, 1.0 - out.a_first - out.same);
    // The sums are not symmetric in A and B; the same plan twice is.
    const bool twins = ca.p == cb.p && ca.risky == cb.risky && ca.first == cb.first &&
                       ca.lead == cb.lead && target_a == target_b;
    if (twins)
        out.a_first = out.b_first = 0.5 * (1.0 - out.same);
    return out;
}

} // namespace korvex::detail
