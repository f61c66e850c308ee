#pragma once
// The race of two plans, exact for every pair: no walk, no tail, no
// bracket, whatever the two safe levels.
//
// Method. A plan's number of presses D has the generating function
//   E[z^D] = p^m z^(N-L) + (1-p) z^(lead+1) sum_{j<m} (pz)^j F(z),
//   F(z) = q z^N (1 - pz) / Den(z),
//   Den(z) = (1-p)(1 - z^(S+1)) + p (1 - z) + (1-p) q z^(N+1),   q = p^n,
// so past its straight run (c = N - L presses) D is a sum of geometric
// terms, one per pole w_l of F (the N roots of Den but 1/p, all outside
// the unit circle): with beta_l = 1/w_l,
//   P(D = t) = sum_l kappa_l beta_l^(t-c),  P(D > t) = sum_l kappa_l
//   beta_l^(t+1-c) / (1 - beta_l)   for t >= c,
// kappa_l in closed form. The race then needs only the poles of the plan Y
// with the shorter straight run: for the other plan X (c_X >= c_Y, so
// every D_X lies where Y's sums hold),
//   P(D_Y > D_X) = sum_l kappa_l beta_l^(c_X-c_Y+1) / (1 - beta_l) G_X(beta_l),
//   P(D_Y = D_X) = sum_l kappa_l beta_l^(c_X-c_Y) G_X(beta_l),
// G_X(z) = E[z^(D_X - c_X)], a closed form; each term is at most its
// |kappa_l / (1 - beta_l)|, so rounding stays near the double's own.
//
// The poles are found one by one, by Newton on the equation's logarithm
// with the branch fixed, so that no two branches can meet on one pole:
// S + 1 near the unit circle, (S+1) ln w + ln(1 + u(w)) = 2 pi i k with
// u = (1-p)(1 - (pw)^n)/(1 - pw) - 1 (the attempts' period), and n - 1 near
// |w| = 1/p, n ln(pw) = ln(1 - phi(w)) + 2 pi i m; each guessed on the line
// through the last two of its kind, so two or three Newton steps each. The
// poles are kept as ln w, so that a pole 1e-11 from 1 keeps every digit.
// They come in conjugate pairs: half are solved. Where every branch settled
// on a pole of its own (all N distinct, outside the unit circle) there are
// no others. Where the two kinds crowd each other (a rate near 1 with a
// small safe level) a branch can land on its neighbour's pole: those in
// doubt are then polished together with Aberth's iteration, each against
// all N poles. Where p^(S+1) = n (1-p) (R75 S0 M3) 1/p is a pole too and
// takes its residue's limit. Two sums the poles must meet exactly,
// P(D >= c) = 1 and P(D = c) = p^m, bound what a missed pole could change.
//
// Cost: O(N_Y) complex exp/log for the poles, the same again for the sums:
// at the sizes where the bump-by-bump count brackets (N 1010 to 5826) about
// a millisecond; at the largest maximum (two staircases of 65535 and
// 63010) some 20 to 50 ms, and more where the doubted poles are many (a
// rate of 99 with hundreds of risky steps: each doubted pole costs N a
// sweep). Memory O(N_Y). bench/race_exact_bench.cpp measures it.
//
// Plans that can never end, or are certain, or whose climb's q = p^n is
// below about 1e-260 (its mean does not fit a double: the other plan
// surely wins but for its first run, and two such split in proportion to
// their rates of ending, 1/E[T]), are handled by their own rows.

#include "engine/odds/plan_odds.h"
#include "engine/odds/race.h"

namespace korvex::detail {

// Every figure within `error` of the truth (an estimate from the sums the
// poles must meet and the rounding of the terms, far below 1e-12 wherever
// it was measured). NaN in every field where either plan is invalid.
TRaceFigures race_exact(const TClimbPlan& a, const TClimbPlan& b);

} // namespace korvex::detail
