#pragma once
// Past a walk that settled, the unfinished chance `live` falls by the share
// `out` a press, and the share `finish` of it finishes each press. Both the
// one-off figures and the kept curve read their tail through these, so the
// two never disagree on the same climb.

namespace korvex::detail {

struct GeometricTail {
    long double done = 0; // finished by the end of the walk
    long double live = 0; // unfinished, and able to finish, there
    double out = 0;       // share of `live` leaving it per press (> 0)
    double finish = 0;    // share of `live` finishing per press
};

// What has finished `presses` (whole, >= 0) presses past the end of the walk.
long double done_after(const GeometricTail& tail, double presses);

// What is still to finish `presses` presses past the end of the walk (of
// what will ever finish).
long double left_after(const GeometricTail& tail, double presses);

// The fewest presses past the end of the walk (at least 1) by which
// `chance` has finished; +inf where it never does. For a chance the walk
// had not reached.
double presses_until(const GeometricTail& tail, double chance);

} // namespace korvex::detail
