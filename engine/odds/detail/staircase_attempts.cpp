#include "engine/odds/detail/staircase_attempts.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <tuple>

namespace korvex::detail {
namespace {

using Complex = std::complex<double>;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double pi = 3.14159265358979323846;
// Contributions below this share of the answer are left out.
constexpr double negligible = 1e-18;
// A band wider than this many attempts is no staircase any more.
constexpr int max_band = 4096;

// ln of sum_{j<k} e^(j l) = ln[(1 - e^(k l)) / (1 - e^l)] for real l,
// without leaving the range of a double or losing the small l.
double log_geometric_sum(double k, double l)
{
    if (std::fabs(l) < 1e-300)
        return std::log(k);
    if (l < 0)
        return std::log(-std::expm1(k * l)) - std::log(-std::expm1(l));
    return (k - 1) * l + std::log(-std::expm1(-k * l)) - std::log(-std::expm1(-l));
}

// e^-w / (1 - e^-w)^2, the same for -w: the bend of ln(1 - e^-w), read
// from the side where nothing overflows.
double bend(double w)
{
    const double a = std::fabs(w);
    const double e = std::expm1(-a);
    return std::exp(-a) / (e * e);
}

// The number of successes before a failure, on 0 .. k-1 (chances in the
// ratio p), through its generating function at z = e^u.
struct Truncated {
    double log_p;
    double k;
    double log_scale; // ln[(1-p) / (1-p^k)]

    Truncated(double p, double steps)
        : log_p(std::log(p)), k(steps),
          log_scale(std::log1p(-p) - std::log1p(-std::exp(steps * std::log(p))))
    {}

    // ln G on the real axis.
    double log_g(double s) const { return log_scale + log_geometric_sum(k, log_p + s); }
    // The mean and the variance of the successes tilted by e^(s j).
    struct Moments {
        double mean, variance;
    };
    Moments moments(double s) const
    {
        const double lambda = log_p + s;
        if (std::fabs(lambda) * k < 1e-4)
            return {(k - 1) / 2 + lambda * (k * k - 1) / 12, (k * k - 1) / 12};
        // With h(w) = 1 / (1 - e^-w): mean k h(k l) - h(l), variance
        // k^2 h'(k l) - h'(l), h' = -bend.
        return {-k / std::expm1(-k * lambda) + 1 / std::expm1(-lambda),
                bend(lambda) - k * k * bend(k * lambda)};
    }
    double mean(double s) const { return moments(s).mean; }
    double variance(double s) const { return moments(s).variance; }
    // A bound on ln|G(e^(s + i theta))| that never rises with |theta|:
    // |1 - (pz)^k| <= 1 + (pa)^k over |1 - pz|, and G(a) itself. Read at
    // sin(theta / 2)^2.
    struct Envelope {
        double top, spread_squared, four_pa, at_zero;
        double operator()(double sine_squared) const
        {
            return std::min(at_zero, top - 0.5 * std::log(spread_squared + four_pa * sine_squared));
        }
    };
    Envelope envelope(double s, double at_zero) const
    {
        const double log_pa = log_p + s;
        const double spread = std::expm1(log_pa);
        const double numerator = k * log_pa > 0 ? k * log_pa + std::log1p(std::exp(-k * log_pa))
                                                : std::log1p(std::exp(k * log_pa));
        return {log_scale + numerator, spread * spread, 4 * std::exp(log_pa), at_zero};
    }
};

// a / b without the library's care for infinite parts, which these never
// have.
Complex divide(Complex a, Complex b)
{
    const double norm = b.real() * b.real() + b.imag() * b.imag();
    return {(a.real() * b.real() + a.imag() * b.imag()) / norm,
            (a.imag() * b.real() - a.real() * b.imag()) / norm};
}

// r^g for r near the unit circle, g whole: from ln r formed with ln|r|
// kept precise where |r| is close to 1 (the library's complex log does the
// same far more slowly).
Complex power(Complex r, double g)
{
    const double re = r.real(), im = r.imag();
    const double log_norm = 0.5 * std::log1p((re - 1) * (re + 1) + im * im);
    const double angle = g * std::atan2(im, re);
    return std::exp(g * log_norm) * Complex(std::cos(angle), std::sin(angle));
}

// StaircaseAttempts::bump, and with `further` > 0 the same for a band of counts at
// once: g and the `further` counts past it (direction 1: g + 1, g + 2, ...
// with x less a period each, the chance below x summed; -1: g - 1, g - 2,
// ... with x a period more each, the chance above it), the j-th weighed by
// (1 - q)^(direction j). On one circle, that of g: count g + j's integrand
// is g's times ((1 - q) G(z) z^period)^j, so a band costs about one bump.
// NaN where a band can't be had so (the caller counts one by one then).
std::pair<double, double> band(const StaircaseAttempts& sum, double g, double x, double further,
                               double direction)
{
    const auto& [p, safe, risky, first, lead, pass] = sum;
    x = std::floor(x);
    const double top = (first - 1) + g * (risky - 1); // the most successes
    const bool single = further == 0;
    if (!single && !(x > 0 && x < top - 1))
        return {nan, nan};
    if (x < 0)
        return {0.0, 1.0};
    if (x >= top)
        return {1.0, 0.0};
    const Truncated head(p, first), cycle(p, risky);
    // The ends in closed form: no success at all, all but the last one.
    if (x == 0) {
        const double at = head.log_scale + g * cycle.log_scale;
        return {std::exp(at), -std::expm1(at)};
    }
    if (x == top - 1) {
        const double at = head.log_scale + (first - 1) * head.log_p +
                          g * (cycle.log_scale + (risky - 1) * cycle.log_p);
        return {-std::expm1(at), std::exp(at)};
    }

    // The chance below x is the contour integral of G(z) z^-x / (1 - z)
    // around 0 inside |z| = 1, the chance above it that of G(z) z^-x /
    // (z - 1) outside: z = e^(s + i theta), s through the saddle point of
    // the integrand on the real axis, on the side of the smaller chance.
    const auto head_zero = head.moments(0), cycle_zero = cycle.moments(0);
    const double mean = head_zero.mean + g * cycle_zero.mean;
    const double variance = head_zero.variance + g * cycle_zero.variance;
    const bool below = x < mean; // then the chance below x is the smaller
    // A band sums the smaller chances: below for counts with more
    // attempts, above for fewer.
    if (!single && below != (direction > 0))
        return {nan, nan};
    // The slope of ln of the integrand along the real axis, and its
    // curvature.
    auto slope_curvature = [&](double s) {
        const auto h = head.moments(s), c = cycle.moments(s);
        const double e = std::expm1(-s);
        return std::pair{h.mean + g * c.mean - x + 1 / e, h.variance + g * c.variance + bend(s)};
    };
    auto slope = [&](double s) { return slope_curvature(s).first; };
    // slope rises with s on each side of 0, from below 0 to above it.
    const double first_guess = (x + (below ? 0.5 : -0.5) - mean) / variance;
    const double width = 1 / std::sqrt(variance);
    double lo, hi, s;
    if (below) {
        hi = 0;
        lo = std::min(first_guess, -width);
        while (slope(lo) >= 0 && lo > -1e6)
            lo *= 2;
        s = lo;
    } else {
        lo = 0;
        hi = std::max(first_guess, width);
        while (slope(hi) <= 0 && hi < 1e6)
            hi *= 2;
        s = hi;
    }
    double curvature = 0;
    for (int i = 0; i < 200; ++i) {
        double f;
        std::tie(f, curvature) = slope_curvature(s);
        (f < 0 ? lo : hi) = s;
        double next = s - f / curvature;
        if (!(next > lo && next < hi))
            next = 0.5 * (lo + hi);
        const bool done = std::fabs(next - s) <= 1e-12 * std::fabs(s);
        s = next;
        if (done || hi - lo <= 1e-15 * std::fabs(s))
            break;
    }
    curvature = slope_curvature(s).second;

    // ln(1 - e^s) below, ln(e^s - 1) above.
    const double boundary = below ? std::log(-std::expm1(s)) : s + std::log(-std::expm1(-s));
    const double log_head_zero = head.log_g(s), log_cycle_zero = cycle.log_g(s);
    const double peak = log_head_zero + g * log_cycle_zero - x * s - boundary;
    // Every point of the circle is at most the peak (the coefficients are
    // all positive), so below the smallest double the sum is 0 whatever it
    // adds up to.
    if (peak < -760)
        return !single ? std::pair{nan, nan} : below ? std::pair{0.0, 1.0} : std::pair{1.0, 0.0};
    const double log_estimate = peak - 0.5 * std::log(2 * pi * curvature);

    // The band's weights (1 - q)^(direction j) and its terms' sizes at
    // theta = 0 over g's, e^(direction j log_ratio): the terms decide how
    // much precision the sum can lose, so a band whose far terms outgrow
    // the first is left to the caller.
    const double period = safe + 1;
    const double log_keep = std::log1p(-std::exp(risky * head.log_p));
    const double log_ratio = log_keep + log_cycle_zero + period * s;
    double weights = 1, sizes = 1;
    for (double j = 1; j <= further; ++j) {
        weights += std::exp(direction * j * log_keep);
        sizes += std::exp(direction * j * log_ratio);
    }
    if (!(sizes < 1e4))
        return {nan, nan};
    // The aliases of every count in the band, each at most the first's.
    const double margin = 39 + std::log(weights);

    // Points on the circle: the trapezoid sum is the integral plus the
    // chances L, 2L, ... further out times e^(-|s| L); each must be far
    // below the answer. Out to the far side the bound is Chernoff's at a
    // steeper tilt t (or the end of the support).
    const double same_side = (margin - log_estimate) / std::fabs(s);
    double far_side = below ? x + 1 : top - x;
    for (double steeper : {1.5, 2.0, 3.0}) {
        const double t = steeper * s;
        const double chernoff = below ? head.log_g(t) + g * cycle.log_g(t) - t * x
                                      : head.log_g(t) + g * cycle.log_g(t) - t * (x + 1);
        const double needed = (chernoff - log_estimate + margin) / std::fabs(t - s);
        if (needed >= 0)
            far_side = std::min(far_side, needed);
    }
    double points = std::ceil(0.5 * std::max({same_side, far_side, 16.0}));
    if (!(points < 1e12))
        return {nan, nan};
    const double step = pi / points; // 2 pi / L, L = 2 points

    // The sum from theta = 0 outwards, both signs at once (they are
    // conjugate), until what is left is bounded below the answer's share.
    // Each factor of the integrand over its value at theta = 0, turned
    // point by point; near the poles of its parts (1 - p z, 1 - z close to
    // 0) from the exact forms instead.
    const double a = std::exp(s), spread = std::expm1(s);
    const auto head_envelope = head.envelope(s, log_head_zero);
    const auto cycle_envelope = cycle.envelope(s, log_cycle_zero);
    // (Each count's integrand over its value at theta = 0 is bounded by
    // g's bound, with as many attempts as the fewest in the band.)
    const double fewest = direction < 0 ? g - further : g;
    auto log_bound = [&](double half_sine) {
        const double sine_squared = half_sine * half_sine;
        return head_envelope(sine_squared) + g * log_cycle_zero +
               fewest * (cycle_envelope(sine_squared) - log_cycle_zero) - x * s -
               0.5 * std::log(spread * spread + 4 * a * sine_squared) - peak;
    };
    // e^(i m theta_k) for whole m, turned one step at a time from a step
    // whose angle is reduced exactly (m pi / points modulo 2 pi).
    auto turn = [&](double m) { return std::polar(1.0, std::fmod(m, 2 * points) * step); };
    // 1 - c e^(i m theta) from c's own 1 - c and the sines of the angle,
    // so that it keeps its precision however close to 0 it comes.
    auto gap = [](double one_minus_c, double c, double half_sine, double sine) {
        return Complex(one_minus_c + 2 * c * half_sine * half_sine, -c * sine);
    };
    // Where p a > 1 a factor is read in 1 / (p z) instead, so that nothing
    // overflows: sum_{j<k} (pz)^j is (pz)^(k-1) times the same sum in
    // 1 / (pz), whose turn e^(i (k-1) theta) goes with z^-x.
    struct Factor {
        double k, pa, gap_a, pa_k, gap_a_k, scale; // scale: G(a) over its 1/(1 - ...) form
        double turned;                             // 1, or -1 where read in 1 / (pz)
        Complex w_k, step_k;
    };
    auto factor = [&](const Truncated& part) {
        const double turned = part.log_p + s > 0 ? -1 : 1;
        const double log_pa = turned * (part.log_p + s);
        Factor f{part.k,
                 std::exp(log_pa),
                 -std::expm1(log_pa),
                 std::exp(part.k * log_pa),
                 -std::expm1(part.k * log_pa),
                 0,
                 turned,
                 0,
                 turn(turned * part.k)};
        f.scale = f.gap_a == 0 ? 1 / part.k : f.gap_a / f.gap_a_k;
        f.w_k = f.pa_k;
        return f;
    };
    Factor factors[] = {factor(head), factor(cycle)};
    // G(z) / G(a) for one factor, turned on to theta (but for the turn
    // that goes with z^-x).
    auto ratio = [&](Factor& f, double theta, Complex below_one) {
        f.w_k *= f.step_k;
        const Complex below_w =
            Complex(f.gap_a, 0) + f.pa * (f.turned > 0 ? below_one : std::conj(below_one));
        Complex below_k = 1.0 - f.w_k;
        if (std::norm(below_k) < 1.0 / 256) {
            const double angle = std::fmod(f.k * theta, 2 * pi);
            below_k = gap(f.gap_a_k, f.pa_k, std::sin(0.5 * angle), f.turned * std::sin(angle));
        }
        return divide(below_k, below_w) * f.scale;
    };
    // z^-x and the turns of the factors read in 1 / (pz).
    const double x_turns =
        x - (factors[0].turned < 0 ? first - 1 : 0) - (factors[1].turned < 0 ? g * (risky - 1) : 0);
    Complex x_phase = 1;
    const Complex x_step = turn(-std::fmod(x_turns, 2 * points));
    // z^period and the cycle's own turn where read in 1 / (pz): with the
    // cycle's ratio, G(z) z^period over its value at theta = 0.
    Complex period_phase = 1;
    const Complex period_step =
        turn(std::fmod(period + (factors[1].turned < 0 ? risky - 1 : 0), 2 * points));
    const double ratio_zero = std::exp(direction * log_ratio);
    // e^(i theta / 2), turned a half step at a time and set afresh now and
    // then so that the turns' rounding never adds up.
    const Complex half_step = std::polar(1.0, 0.5 * step);
    Complex half = 1;
    double total = 1;
    for (double k = 1; k <= points; ++k) {
        const double theta = k * step;
        x_phase *= x_step;
        half = static_cast<std::int64_t>(k) % 64 == 0 ? std::polar(1.0, 0.5 * theta)
                                                      : half * half_step;
        const double half_sine = half.imag();
        const double half_cosine = half.real();
        const Complex below_one =
            gap(0, 1, half_sine, 2 * half_sine * half_cosine); // 1 - e^(i theta)
        const Complex head_ratio = ratio(factors[0], theta, below_one);
        const Complex cycle_ratio = ratio(factors[1], theta, below_one);
        // (1 - a) / (1 - z)
        const Complex edge = divide(Complex(-spread, 0), Complex(-spread, 0) + a * below_one);
        const Complex cycles = g == 0 ? Complex(1) : power(cycle_ratio, g);
        Complex counts = 1; // the band's terms over g's, at theta over at 0
        if (!single) {
            period_phase *= period_step;
            Complex step_ratio = cycle_ratio * period_phase;
            if (direction < 0)
                step_ratio = divide(1, step_ratio);
            step_ratio *= ratio_zero;
            for (double j = 0; j < further; ++j)
                counts = 1.0 + step_ratio * counts;
            counts /= sizes;
        }
        const double term = (head_ratio * cycles * counts * x_phase * edge).real();
        total += k == points ? term : 2 * term;
        if (static_cast<std::int64_t>(k) % 4 == 0 &&
            std::exp(log_bound(half_sine)) * 2 * (points - k) <= negligible * std::fabs(total))
            break;
    }
    const double value = std::clamp(std::exp(peak) * total / (2 * points) * sizes, 0.0, weights);
    return below ? std::pair{value, weights - value} : std::pair{weights - value, value};
}

} // namespace

std::pair<double, double> StaircaseAttempts::bump(double g, double x) const
{
    return band(*this, g, x, 0, 1);
}

double StaircaseAttempts::spread_at(double presses) const
{
    const Truncated head(p, first), cycle(p, risky);
    const double centre = std::max(0.0, (presses - lead - 1 - (safe + risky) - head.mean(0)) /
                                            (safe + 1 + cycle.mean(0)));
    return std::sqrt(head.variance(0) + centre * cycle.variance(0));
}

bool StaircaseAttempts::stairs_at(double presses) const
{
    // Where one bump spans several periods the staircase is gone (its
    // first wave is below e^-120 of the smooth middle): no sum of bumps.
    return spread_at(presses) <= 2.5 * (safe + 1);
}

namespace {

// The normal quantile to about 5e-4, enough for a first guess.
double normal_quantile(double u)
{
    const double tail = std::min(u, 1 - u);
    const double t = std::sqrt(-2 * std::log(tail));
    const double z = t - (2.515517 + t * (0.802853 + t * 0.010328)) /
                             (1 + t * (1.432788 + t * (0.189269 + t * 0.001308)));
    return u < 0.5 ? -z : z;
}

} // namespace

double StaircaseAttempts::presses_near(double chance) const
{
    const Truncated head(p, first), cycle(p, risky);
    // The share of the chance that comes after a failure: whole stairs
    // (1 - q)^g below it, then a part u of the next.
    const double share = (chance - pass) / (1 - pass);
    const double log_keep = std::log1p(-std::exp(risky * head.log_p));
    const double g = std::max(0.0, std::ceil(std::log1p(-share) / log_keep) - 1);
    const double below = -std::expm1(g * log_keep);
    const double stair = -std::expm1(log_keep) * std::exp(g * log_keep);
    const double u = std::clamp((share - below) / stair, 1e-300, 1 - 1e-16);
    const auto h = head.moments(0), c = cycle.moments(0);
    const double successes = std::clamp(
        h.mean + g * c.mean + std::sqrt(h.variance + g * c.variance) * normal_quantile(u), 0.0,
        (first - 1) + g * (risky - 1));
    return lead + 1 + (safe + risky) + g * (safe + 1) + successes;
}

double StaircaseAttempts::first_log_g(double u) const { return Truncated(p, first).log_g(u); }

double StaircaseAttempts::stairs_end() const
{
    // spread_at's square is linear in the attempts at the centre.
    const Truncated head(p, first), cycle(p, risky);
    const double widest = 2.5 * (safe + 1);
    const double centre = (widest * widest - head.variance(0)) / cycle.variance(0);
    if (!(centre >= 0))
        return -inf;
    const double presses =
        lead + 1 + (safe + risky) + head.mean(0) + centre * (safe + 1 + cycle.mean(0));
    return presses * (1 + 1e-9) + 2;
}

std::pair<double, double> StaircaseAttempts::within_longer(double presses) const
{
    const double k = std::floor(presses);
    if (!(k >= 0))
        return std::isnan(k) ? std::pair{nan, nan} : std::pair{0.0, 1.0};
    const double target = safe + risky;
    const double straight = lead + first;
    const double log_p = std::log(p);
    const double fail_first = -std::expm1(first * log_p);
    double within = k >= straight ? pass : 0.0;
    double longer = k >= straight ? 0.0 : pass;
    const double w = k - lead - 1 - target; // left to the failures' cycles
    if (w < 0)
        return {within, longer + fail_first};
    if (k == inf)
        return {1.0, 0.0};

    const double q = std::exp(risky * log_p);
    const double log_keep = std::log1p(-q); // ln(1 - q)
    const Truncated head(p, first), cycle(p, risky);
    const double cycle_mean = cycle.mean(0);
    const double period = safe + 1;
    const double centre = std::max(0.0, std::floor((w - head.mean(0)) / (period + cycle_mean)));
    // So many attempts in that even the chance of failing that often is
    // below the smallest double: the plan has surely finished.
    if ((centre - 64) * log_keep < -750)
        return {within + fail_first, longer};
    if (!stairs_at(k))
        return {nan, nan};

    // Whether the chance below x (at most x successes in g attempts and
    // the first) or above it is at most e^limit: Chernoff's bound at the
    // tilt a normal spread would have there, or at gentler ones (far out
    // the normal's tilt is too steep).
    const auto head_zero = head.moments(0), cycle_zero = cycle.moments(0);
    auto negligible_tail = [&](double g, double x, bool below, double limit) {
        const double mean = head_zero.mean + g * cycle_zero.mean;
        const double variance = head_zero.variance + g * cycle_zero.variance;
        const double edge = below ? x : x + 1;
        const double tilt = (edge - mean) / variance;
        if (below ? !(tilt < 0) : !(tilt > 0))
            return false;
        for (double t : {tilt, tilt / 4, tilt / 16})
            if (head.log_g(t) + g * cycle.log_g(t) - t * edge <= limit)
                return true;
        return false;
    };
    // What the two sums hold for sure, before any bump: the counts whose
    // bump is wholly below their share, and those past w.
    const double below_whole = std::floor((w - (first - 1)) / (period + risky - 1)) + 1;
    const double sure_within = below_whole > 0 ? -std::expm1(below_whole * log_keep) : 0.0;
    const double sure_longer = std::exp((std::floor(w / period) + 1) * log_keep);
    double band_within = 0, band_longer = 0;
    int terms = 0;
    // Adds attempt count g's share; false where it can't be had.
    double f = 0, r = 0;
    auto add = [&](double g) {
        std::tie(f, r) = bump(g, w - g * period);
        if (std::isnan(f) || ++terms > max_band)
            return false;
        const double weight = q * std::exp(g * log_keep);
        band_within += weight * f;
        band_longer += weight * r;
        return true;
    };
    // What may be left out: a share of the smaller of the two sums.
    double room = 0;
    auto make_room = [&](double longer_so_far) {
        room = negligible * std::min(band_within + sure_within, longer_so_far);
    };
    // The smallest e >= 1 with done(e), doubling then halving (done need
    // not be monotone: any e it holds at will do); 0 where none within the
    // longest band (the counts go one by one then).
    auto reach = [](auto&& done) {
        double passed = 0, e = 1;
        while (!done(e)) {
            passed = e;
            e *= 2;
            if (e > max_band)
                return done(max_band) ? static_cast<double>(max_band) : 0.0;
        }
        while (e - passed > 1) {
            const double mid = std::floor(0.5 * (passed + e));
            (done(mid) ? e : passed) = mid;
        }
        return e;
    };
    // A band of counts from g at once (see band()), its chances weighed;
    // false where it can't be had.
    auto add_band = [&](double g, double further, double direction) {
        std::tie(f, r) = band(*this, g, w - g * period, further, direction);
        if (std::isnan(f))
            return false;
        const double weight = q * std::exp(g * log_keep);
        band_within += weight * f;
        band_longer += weight * r;
        return true;
    };

    // Upwards: more failures, each bump further below its share. Where a
    // bound says the rest can't add to the chance within, they all count
    // as going on. The counts that still add are summed as one band where
    // they are several (where the stairs are about to go, a few tens).
    for (double g = centre + 1;; ++g) {
        const double x = w - g * period;
        const double rest = std::exp(g * log_keep); // every count from g on
        make_room(band_longer + sure_longer);
        if (x < 0 || negligible_tail(g, x, true, std::log(room / rest))) {
            band_longer += rest;
            break;
        }
        {
            const double reached = reach([&](double e) {
                const double beyond = g + e, at = w - beyond * period;
                return at < 0 ||
                       negligible_tail(beyond, at, true, std::log(room) - beyond * log_keep);
            });
            if (reached > 1 && add_band(g, reached - 1, 1)) {
                band_longer += std::exp((g + reached) * log_keep);
                break;
            }
        }
        if (!add(g))
            return {nan, nan};
        const double after = std::exp((g + 1) * log_keep);
        make_room(band_longer + sure_longer);
        if (f * after <= room) {
            band_longer += after;
            break;
        }
    }
    // Downwards: fewer failures, each bump further within; where a bound
    // says the rest can't add to the chance of going on, they all count
    // whole. Likewise in one band.
    double lowest = centre + 1; // every g below counts whole
    for (double g = centre; g >= 0; --g) {
        const double x = w - g * period;
        const double up_to = -std::expm1((g + 1) * log_keep); // every count up to g
        make_room(band_longer);
        if (x >= (first - 1) + g * (risky - 1) ||
            negligible_tail(g, x, false, std::log(room / up_to)))
            break;
        {
            const double reached = reach([&](double e) {
                const double beyond = g - e, at = w - beyond * period;
                return beyond < 0 || at >= (first - 1) + beyond * (risky - 1) ||
                       negligible_tail(beyond, at, false,
                                       std::log(room / -std::expm1((beyond + 1) * log_keep)));
            });
            if (reached > 1 && add_band(g, reached - 1, -1)) {
                lowest = g - reached + 1;
                break;
            }
        }
        if (!add(g))
            return {nan, nan};
        lowest = g;
        make_room(band_longer);
        if (r * -std::expm1(g * log_keep) <= room)
            break;
    }
    const double whole = -std::expm1(lowest * log_keep);
    within += fail_first * (whole + band_within);
    longer += fail_first * band_longer;
    return {within, longer};
}

} // namespace korvex::detail
