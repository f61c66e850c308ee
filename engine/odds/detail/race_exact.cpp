// The race of two plans from the poles of one plan's generating function
// (see race_exact.h for the method).

#include "engine/odds/detail/race_exact.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace korvex::detail {
namespace {

using cplx = std::complex<double>;

constexpr double pi = 3.14159265358979323846;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Below this ln q a climb's mean does not fit a double comfortably (q about
// 1e-260): such a plan ends but for its first run only after every plan
// whose mean does.
constexpr double endless_log_q = -600;
// How close two poles may come before they count as one found twice.
constexpr double same_pole = 1e-9;

// e^z - 1 and ln(1 + z) for complex z, accurate where z is small.
cplx expm1c(cplx z)
{
    const double x = z.real(), y = z.imag();
    const double half = std::sin(y / 2);
    return {std::expm1(x) * std::cos(y) - 2 * half * half, std::exp(x) * std::sin(y)};
}

cplx log1pc(cplx z)
{
    const double x = z.real(), y = z.imag();
    return {0.5 * std::log1p(x * (2 + x) + y * y), std::atan2(y, 1 + x)};
}

// One plan as the race reads it.
struct Side {
    enum class Kind { never, certain, random } kind = Kind::certain;
    double p = 0, log_p = 0;
    int safe = 0, top = 0; // the climb's S and N (S < N)
    int risky = 0;         // n = N - S
    int first = 0;         // m: risky steps of the first run
    int straight = 0;      // c = N - L: the presses of a run without failure
    double pass = 1;       // p^m
    double log_q = 0;      // n ln p
    // Where p^(S+1) = n (1-p) (R75 S0 M3, R90 S0 M9, ...) w = 1/p is a pole
    // too: Den has a double root there, and the residue its own form.
    bool pole_at_inverse_p = false;
};

Side side_of(const TClimbPlan& plan)
{
    Side side;
    const int top = target_level(plan);
    const int safe = std::min<int>(plan.params.safe, top);
    side.straight = top - plan.start;
    side.first = top - std::max<int>(plan.start, safe);
    if (side.first <= 0 || plan.params.rate >= 100)
        return side;
    if (plan.params.rate == 0) {
        side.kind = Side::Kind::never;
        return side;
    }
    side.kind = Side::Kind::random;
    side.p = plan.params.rate / 100.0;
    side.log_p = std::log(side.p);
    side.safe = safe;
    side.top = top;
    side.risky = top - safe;
    side.pass = std::exp(side.first * side.log_p);
    side.log_q = side.risky * side.log_p;
    const long double power = std::pow(static_cast<long double>(plan.params.rate) / 100, safe + 1);
    const long double other = side.risky * (100 - plan.params.rate) / 100.0L;
    side.pole_at_inverse_p = std::abs(power - other) <= 1e-15L * other;
    return side;
}

bool endless(const Side& side)
{
    return side.kind == Side::Kind::random && side.log_q < endless_log_q;
}

// ln of the rate at which an endless plan's long runs end, 1/E[T].
double log_end_rate(const Side& side)
{
    return std::log1p(-side.p) + side.log_q -
           std::log((1 - side.p) * (side.safe + 1) + side.p);
}

// A pole w = e^nu of the climb's generating function; weight 2 stands for
// the pole and its conjugate.
struct Pole {
    cplx nu;
    double weight = 1;
};

struct Value {
    cplx value, slope;
};

// Newton's method on f from x; false where it does not settle.
template <class F>
bool newton(cplx& x, F f)
{
    for (int i = 0; i < 200; ++i) {
        const Value v = f(x);
        const cplx step = v.value / v.slope;
        if (!std::isfinite(step.real()) || !std::isfinite(step.imag()))
            return false;
        x -= step;
        if (std::abs(step) <= 1e-15 * std::abs(x))
            return true;
    }
    return false;
}

// The poles near the unit circle: with u = (1-p)(1-(pw)^n)/(1-pw) - 1 the
// equation 1 = C(w) reads (S+1) ln w + ln(1 + u) = 2 pi i k, k = 0..S.
Value period_equation(const Side& s, cplx nu, double k)
{
    const double p = s.p, n = s.risky;
    const cplx w = std::exp(nu);
    const cplx pw_n = std::exp(n * (s.log_p + nu));
    const cplx a = p * expm1c(nu) - (1 - p) * pw_n;
    const cplx b = -expm1c(s.log_p + nu);
    const cplx da = p * w - (1 - p) * n * pw_n;
    const cplx db = -p * w;
    const cplx u = a / b;
    const cplx du = (da * b - a * db) / (b * b);
    return {(s.safe + 1.0) * nu + log1pc(u) - cplx(0, 2 * pi * k), (s.safe + 1.0) + du / (1.0 + u)};
}

// The poles near |w| = 1/p: with zeta = pw = e^lambda and
// phi = (1 - zeta) w^-(S+1) / (1-p), the equation reads
// n lambda = ln(1 - phi) + 2 pi i m, m = 1..n-1 (m = 0 is w = 1/p, no pole).
Value risky_equation(const Side& s, cplx lambda, double m)
{
    const cplx nu = lambda - s.log_p;
    const cplx shrink = std::exp(-(s.safe + 1.0) * nu) / (1 - s.p);
    const cplx phi = -expm1c(lambda) * shrink;
    const cplx dphi = -std::exp(lambda) * shrink - (s.safe + 1.0) * phi;
    return {static_cast<double>(s.risky) * lambda - log1pc(-phi) - cplx(0, 2 * pi * m),
            static_cast<double>(s.risky) + dphi / (1.0 - phi)};
}

struct Poles {
    std::vector<Pole> poles;
    bool found = false; // all N poles, each once
};

// Whether every pole is outside the unit circle and no two are the same
// (then all N are there: a polynomial of degree N has no more). Marks the
// poles in doubt.
bool all_distinct(const std::vector<Pole>& poles, std::vector<char>& doubt)
{
    bool distinct = true;
    std::vector<std::size_t> order(poles.size());
    for (std::size_t i = 0; i < poles.size(); ++i) {
        order[i] = i;
        if (!(poles[i].nu.real() > 0) || !std::isfinite(poles[i].nu.imag()))
            doubt[i] = 1, distinct = false;
    }
    // Compared with the conjugates too: the halves hold one of each pair.
    auto key = [&](std::size_t i) { return std::abs(poles[i].nu.imag()); };
    std::sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) { return key(i) < key(j); });
    for (std::size_t i = 0; i < order.size(); ++i)
        for (std::size_t j = i + 1; j < order.size() && key(order[j]) - key(order[i]) < same_pole; ++j) {
            const cplx x = poles[order[i]].nu, y = poles[order[j]].nu;
            if (std::abs(x - y) < same_pole ||
                (poles[order[i]].weight + poles[order[j]].weight > 2 && std::abs(x - std::conj(y)) < same_pole))
                doubt[order[i]] = doubt[order[j]] = 1, distinct = false;
        }
    return distinct;
}

// Aberth's iteration on the poles in doubt, in zeta = pw: the roots of
// (1-p) zeta^(N+1) - (1-p) zeta^(S+1) - p^(S+1) zeta + p^(S+1), whose one
// more root is zeta = 1. Every pair is written out, each pole once. The
// cost is the doubted poles times N a sweep.
std::vector<Pole> polish_together(const Side& s, const std::vector<Pole>& poles,
                                  const std::vector<char>& doubt)
{
    std::vector<cplx> roots;
    std::vector<char> moving;
    int nudge = 0;
    roots.reserve(static_cast<std::size_t>(s.top) + 1);
    for (std::size_t i = 0; i < poles.size(); ++i) {
        cplx zeta = std::exp(s.log_p + poles[i].nu);
        if (!std::isfinite(zeta.real()) || !std::isfinite(zeta.imag()))
            zeta = std::polar(1.0, 2 * pi * static_cast<double>(i) / static_cast<double>(poles.size()));
        // Poles found twice start apart from their copies, each nudged its
        // own way (Aberth's iteration can't part two equal guesses).
        auto nudged = [&](cplx z) {
            if (!doubt[i])
                return z;
            ++nudge;
            return z * std::polar(1.0 + 0.002 * static_cast<double>(1 + nudge % 7),
                                  0.003 * static_cast<double>(1 + nudge % 11));
        };
        roots.push_back(nudged(zeta));
        moving.push_back(doubt[i]);
        if (poles[i].weight > 1) {
            roots.push_back(nudged(std::conj(zeta)));
            moving.push_back(doubt[i]);
        }
    }
    roots.push_back(1.0); // w = 1/p
    moving.push_back(0);
    const double p = s.p, tail = std::exp((s.safe + 1.0) * s.log_p);
    const double big = s.top + 1.0, small = s.safe + 1.0;
    for (int sweep = 0; sweep < 500; ++sweep) {
        double worst = 0;
        for (std::size_t i = 0; i < roots.size(); ++i) {
            if (!moving[i])
                continue;
            const cplx z = roots[i];
            const cplx z_small = std::pow(z, small - 1), z_big = std::pow(z, big - 1);
            // (1-p) (z^(N+1) - z^(S+1)) - p^(S+1) (z - 1) and its slope.
            const cplx value = (1 - p) * (z_big - z_small) * z - tail * z + tail;
            const cplx slope = (1 - p) * (big * z_big - small * z_small) - tail;
            const cplx ratio = value / slope;
            cplx pull = 0;
            for (std::size_t j = 0; j < roots.size(); ++j)
                if (j != i)
                    pull += 1.0 / (z - roots[j]);
            const cplx step = ratio / (1.0 - ratio * pull);
            if (!std::isfinite(step.real()) || !std::isfinite(step.imag()))
                return {};
            roots[i] -= step;
            worst = std::max(worst, std::abs(step) / std::max(std::abs(roots[i]), 1e-300));
        }
        if (worst < 1e-15)
            break;
    }
    std::vector<Pole> out;
    out.reserve(roots.size());
    for (std::size_t i = 0; i + 1 < roots.size(); ++i)
        out.push_back({std::log(roots[i]) - s.log_p, 1.0});
    return out;
}

Poles find_poles(const Side& s)
{
    Poles out;
    out.poles.reserve(static_cast<std::size_t>(s.top / 2 + 2));
    std::vector<char> doubt;
    const int period = s.safe + 1;
    // Each branch's pole lies on a smooth curve: the next is guessed on the
    // line through the last two found (about two Newton steps then), else
    // from a few steps of the fixed point.
    auto guess = [&](std::size_t found, bool& previous_settled, auto&& fixed_point) {
        if (found >= 2 && previous_settled)
            return 2.0 * out.poles[out.poles.size() - 1].nu - out.poles[out.poles.size() - 2].nu;
        return fixed_point();
    };
    bool previous = false;
    for (int k = 0; 2 * k <= period; ++k) {
        cplx nu = guess(static_cast<std::size_t>(k), previous, [&] {
            cplx x(0, 2 * pi * k / period);
            for (int i = 0; i < 3; ++i)
                x -= period_equation(s, x, k).value / static_cast<double>(period);
            return x;
        });
        const bool settled = newton(nu, [&](cplx x) { return period_equation(s, x, k); });
        previous = settled;
        out.poles.push_back({nu, 2 * k == 0 || 2 * k == period ? 1.0 : 2.0});
        // The pole nearest 1 is real and always found: it is never moved.
        doubt.push_back(k > 0 && !settled);
    }
    const int n = s.risky;
    previous = false;
    for (int m = 1; 2 * m <= n; ++m) {
        cplx lambda = guess(static_cast<std::size_t>(m - 1), previous, [&] {
                          cplx x(0, 2 * pi * m / n);
                          for (int i = 0; i < 3; ++i)
                              x -= risky_equation(s, x, m).value / static_cast<double>(n);
                          return x + s.log_p;
                      }) -
                      s.log_p;
        const bool settled = newton(lambda, [&](cplx x) { return risky_equation(s, x, m); });
        previous = settled;
        out.poles.push_back({lambda - s.log_p, 2 * m == n ? 1.0 : 2.0});
        doubt.push_back(!settled);
    }
    // A self-conjugate branch must end on the real axis.
    for (std::size_t i = 0; i < out.poles.size(); ++i)
        if (out.poles[i].weight == 1 && i > 0 &&
            std::abs(std::abs(out.poles[i].nu.imag()) - pi) > same_pole)
            doubt[i] = 1;
    out.found = all_distinct(out.poles, doubt) &&
                std::find(doubt.begin(), doubt.end(), 1) == doubt.end();
    if (out.found)
        return out;
    out.poles = polish_together(s, out.poles, doubt);
    doubt.assign(out.poles.size(), 0);
    out.found = out.poles.size() == static_cast<std::size_t>(s.top) && all_distinct(out.poles, doubt);
    return out;
}

// kappa and kappa / (1 - beta) at a pole: P(D = t) and P(D > t - 1) past
// the straight run are the sums of these times beta^(t - c).
std::pair<cplx, cplx> residues(const Side& s, cplx nu)
{
    const double n = s.risky, m = s.first;
    const cplx log_x = s.log_p + nu; // x = p w
    if (s.pole_at_inverse_p && std::abs(log_x) < 1e-6) {
        // The limit at w = 1/p (found to about 1e-8 only, a double root).
        const double kappa = (1 - s.p) * m * s.pass /
                             (s.top * std::exp((s.safe + 1.0) * s.log_p) - (1 - s.p) * n * (n - 1) / 2);
        return {kappa, kappa / (1 - s.p)};
    }
    const cplx one_minus_xn = -expm1c(n * log_x);
    const cplx den = one_minus_xn * (static_cast<double>(s.top) + 1.0 / -expm1c(log_x)) - n;
    const cplx kappa = std::exp(m * s.log_p + (n - m) * log_x) * -expm1c(m * log_x) / den;
    return {kappa, kappa / -expm1c(-nu)};
}

// E[z^(D - c)] at z = e^-nu, |z| < 1.
cplx past_straight(const Side& s, cplx nu)
{
    if (s.kind != Side::Kind::random)
        return 1;
    const double p = s.p;
    const cplx den = (1 - p) * -expm1c(-(s.safe + 1.0) * nu) + p * -expm1c(-nu) +
                     (1 - p) * std::exp(s.log_q - (s.top + 1.0) * nu);
    const cplx num = (1 - p) * std::exp(s.log_q - (s.top + 1.0 - s.first) * nu) *
                     -expm1c(static_cast<double>(s.first) * (s.log_p - nu));
    return s.pass + num / den;
}

// Neumaier's sum.
class Sum {
public:
    void add(double x)
    {
        const double t = sum_ + x;
        carry_ += std::abs(sum_) >= std::abs(x) ? (sum_ - t) + x : (x - t) + sum_;
        sum_ = t;
        size_ += std::abs(x);
    }
    double value() const { return sum_ + carry_; }
    double size() const { return size_; }

private:
    double sum_ = 0, carry_ = 0, size_ = 0;
};

struct Split {
    double longer = 0, same = 0, error = 0; // P(D_Y > D_X), P(D_Y = D_X)
};

// Y random with its poles, X random or certain with c_X >= c_Y.
Split versus(const Side& y, const Poles& poles, const Side& x)
{
    const double gap = x.straight - y.straight;
    Sum longer, same, check_longer, check_same;
    for (Pole pole : poles.poles) {
        if (y.pole_at_inverse_p && std::abs(y.log_p + pole.nu) < 1e-6)
            pole.nu = -y.log_p;
        const auto [kappa, tail] = residues(y, pole.nu);
        const cplx g = past_straight(x, pole.nu);
        const cplx shift = std::exp(-gap * pole.nu);
        longer.add(pole.weight * (tail * shift * std::exp(-pole.nu) * g).real());
        same.add(pole.weight * (kappa * shift * g).real());
        check_longer.add(pole.weight * tail.real());
        check_same.add(pole.weight * kappa.real());
    }
    Split out;
    out.longer = longer.value();
    out.same = same.value();
    // P(D_Y >= c_Y) = 1 and P(D_Y = c_Y) = p^m; each term of the race is
    // no larger than its term in the first sum.
    const double missed =
        std::abs(check_longer.value() - 1) + std::abs(check_same.value() - y.pass);
    out.error = missed + 64 * std::numeric_limits<double>::epsilon() *
                             (check_longer.size() + longer.size() + same.size());
    if (!poles.found)
        out.error = std::max(out.error, 1.0);
    return out;
}

// One plan's presses as a mixture: a run without failure (certain), the
// whole plan (random), or the long runs of an endless plan.
struct Part {
    enum class Kind { fixed, random, endless } kind;
    double weight;
};

std::vector<Part> parts_of(const Side& side)
{
    if (side.kind == Side::Kind::certain)
        return {{Part::Kind::fixed, 1}};
    if (!endless(side))
        return {{Part::Kind::random, 1}};
    return {{Part::Kind::fixed, side.pass}, {Part::Kind::endless, 1 - side.pass}};
}

} // namespace

TRaceFigures race_exact(const TClimbPlan& a, const TClimbPlan& b)
{
    if (!valid(a) || !valid(b))
        return {{nan, nan, nan}, nan};
    const Side sa = side_of(a), sb = side_of(b);
    using Kind = Side::Kind;
    if (sa.kind == Kind::never || sb.kind == Kind::never) {
        if (sa.kind == sb.kind)
            return {{0, 0, 1}, 0};
        return {sa.kind == Kind::never ? TRace{0, 1, 0} : TRace{1, 0, 0}, 0};
    }
    std::optional<Poles> poles_a, poles_b;
    auto poles = [](std::optional<Poles>& kept, const Side& side) -> const Poles& {
        if (!kept)
            kept = find_poles(side);
        return *kept;
    };
    TRaceFigures out;
    // A part of A against a part of B, as (A first, B first, same, error).
    auto race_parts = [&](const Part& pa, const Part& pb) {
        using P = Part::Kind;
        if (pa.kind == P::endless || pb.kind == P::endless) {
            if (pa.kind != pb.kind)
                return pa.kind == P::endless ? TRaceFigures{{0, 1, 0}, 0}
                                             : TRaceFigures{{1, 0, 0}, 0};
            const double share_a =
                1 / (1 + std::exp(std::clamp(log_end_rate(sb) - log_end_rate(sa), -700.0, 700.0)));
            return TRaceFigures{{share_a, 1 - share_a, 0}, 0};
        }
        if (pa.kind == P::fixed && pb.kind == P::fixed) {
            if (sa.straight == sb.straight)
                return TRaceFigures{{0, 0, 1}, 0};
            return sa.straight < sb.straight ? TRaceFigures{{1, 0, 0}, 0}
                                             : TRaceFigures{{0, 1, 0}, 0};
        }
        // Y: a random part with the shorter straight run (or the only one).
        const bool a_is_y = pb.kind == P::fixed ||
                            (pa.kind == P::random && sa.straight <= sb.straight &&
                             (sa.straight < sb.straight || sa.top <= sb.top));
        const Side& y = a_is_y ? sa : sb;
        Side x = a_is_y ? sb : sa;
        if ((a_is_y ? pb : pa).kind == P::fixed)
            x.kind = Kind::certain;
        if (x.straight < y.straight) // X fixed and done before Y can be
            return a_is_y ? TRaceFigures{{0, 1, 0}, 0} : TRaceFigures{{1, 0, 0}, 0};
        const Split split = versus(y, a_is_y ? poles(poles_a, sa) : poles(poles_b, sb), x);
        const double y_first = 1 - split.longer - split.same;
        return a_is_y ? TRaceFigures{{y_first, split.longer, split.same}, split.error}
                      : TRaceFigures{{split.longer, y_first, split.same}, split.error};
    };
    for (const Part& pa : parts_of(sa))
        for (const Part& pb : parts_of(sb)) {
            const double weight = pa.weight * pb.weight;
            if (weight == 0)
                continue;
            const TRaceFigures part = race_parts(pa, pb);
            out.race.a_first += weight * part.race.a_first;
            out.race.b_first += weight * part.race.b_first;
            out.race.same += weight * part.race.same;
            out.error += weight * part.error;
        }
    return out;
}

} // namespace korvex::detail
