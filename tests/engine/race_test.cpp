// Two plans raced where a plan keeps its per-attempt staircase (or a
// one-step period) far past every walk, against a plain sum over both
// plans' chances press by press, each from a walk over the item's level.

#include "engine/odds/odds.h"
#include "plans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

namespace korvex {
namespace {

// One plan's item, press by press: the chance of every level below the
// target, and of having arrived on this press.
class LevelChain {
public:
    explicit LevelChain(const TClimbPlan& plan)
        : p_(plan.params.rate / 100.0), safe_(plan.params.safe),
          top_(plan.target == 0 ? plan.params.max : plan.target),
          at_(static_cast<std::size_t>(top_) + 1, 0.0), next_(at_.size(), 0.0)
    {
        at_[plan.start] = 1;
        if (plan.start == top_)
            at_[plan.start] = 0, arrived_ = 1, going_on_ = 0;
    }
    double arrived() const { return arrived_; } // on the last press
    double going_on() const { return going_on_; }
    void press()
    {
        std::fill(next_.begin(), next_.end(), 0.0);
        for (int level = 0; level < top_; ++level) {
            const double win = level < safe_ ? 1.0 : p_;
            next_[static_cast<std::size_t>(level) + 1] +=
                at_[static_cast<std::size_t>(level)] * win;
            next_[0] += at_[static_cast<std::size_t>(level)] * (1 - win);
        }
        arrived_ = next_[static_cast<std::size_t>(top_)];
        next_[static_cast<std::size_t>(top_)] = 0;
        going_on_ = 0;
        for (double mass : next_)
            going_on_ += mass;
        std::swap(at_, next_);
    }

private:
    double p_;
    int safe_, top_;
    std::vector<double> at_, next_;
    double arrived_ = 0, going_on_ = 1;
};

// The race summed press by press until both going on is below `settled`;
// what is left then is at most that.
struct Summed {
    TRace race;
    double left = 0;
};

Summed summed_race(const TClimbPlan& a, const TClimbPlan& b, double settled)
{
    LevelChain ca(a), cb(b);
    Summed out;
    out.race.a_first = ca.arrived() * cb.going_on();
    out.race.b_first = cb.arrived() * ca.going_on();
    out.race.same = ca.arrived() * cb.arrived();
    while (ca.going_on() * cb.going_on() > settled) {
        const double a_before = ca.going_on(), b_before = cb.going_on();
        ca.press();
        cb.press();
        out.race.a_first += ca.arrived() * cb.going_on();
        out.race.b_first += cb.arrived() * ca.going_on();
        out.race.same += ca.arrived() * cb.arrived();
        if (a_before == 0 || b_before == 0)
            break;
    }
    out.left = ca.going_on() * cb.going_on();
    return out;
}

struct RaceRow {
    TClimbPlan a, b;
    double most_error; // how far off race_figures may say it can be
};

void PrintTo(const RaceRow& row, std::ostream* os)
{
    auto one = [os](const TClimbPlan& p) {
        *os << "R" << int{p.params.rate} << " S" << p.params.safe << " M" << p.params.max << " to +"
            << p.target << " from +" << p.start;
    };
    one(row.a);
    *os << " against ";
    one(row.b);
}

class RaceAgainstSum : public testing::TestWithParam<RaceRow> {};

TEST_P(RaceAgainstSum, TruthWithinTheStatedError)
{
    const RaceRow& row = GetParam();
    const Summed want = summed_race(row.a, row.b, 1e-11);
    const TRaceFigures got = race_figures(TPlanOdds(row.a), TPlanOdds(row.b));
    EXPECT_LE(got.error, row.most_error);
    const double off = got.error + want.left + 1e-9;
    EXPECT_NEAR(got.race.a_first, want.race.a_first, off);
    EXPECT_NEAR(got.race.b_first, want.race.b_first, off);
    EXPECT_NEAR(got.race.same, want.race.same, off);
    EXPECT_NEAR(got.race.a_first + got.race.b_first + got.race.same, 1.0, 1e-12);
    for (double figure : {got.race.a_first, got.race.b_first, got.race.same}) {
        EXPECT_GE(figure, 0);
        EXPECT_LE(figure, 1);
    }
}

// R1 S30 M32, R2 S30 M32 and R1 S40 M42 keep their stairs past the walk;
// R50 S60 M63 and R20 S40 M42 settle into a geometric tail; a climb with
// one risky step (S20 M21, or S30 M32 to +31) has a period.
INSTANTIATE_TEST_SUITE_P(Staircases, RaceAgainstSum,
                         testing::Values(
                             // Against a geometric tail: exact.
                             RaceRow{plan(1, 30, 32), plan(50, 60, 63), 1e-9},
                             RaceRow{plan(20, 40, 42, 0, 41), plan(2, 30, 32, 0, 30), 1e-9},
                             RaceRow{plan(50, 20, 21), plan(50, 60, 63, 0, 61), 1e-9},
                             RaceRow{plan(1, 30, 32, 0, 12), plan(20, 40, 42), 1e-9},
                             // Two staircases of the same period (the same safe level): exact.
                             RaceRow{plan(1, 30, 32), plan(2, 30, 32), 1e-9},
                             RaceRow{plan(2, 30, 32, 0, 7), plan(1, 30, 32), 1e-9},
                             RaceRow{plan(1, 30, 32, 0, 31), plan(1, 30, 32, 0, 5), 1e-9},
                             RaceRow{plan(2, 30, 32, 31), plan(1, 30, 32, 0, 12), 1e-9},
                             // A's straight run as long as B's first failure and climb to +31.
                             RaceRow{plan(1, 30, 32), plan(1, 30, 32, 31, 30), 1e-9},
                             // Different periods: exact too, however the stairs overlap.
                             RaceRow{plan(1, 30, 32), plan(1, 40, 42), 1e-9},
                             RaceRow{plan(50, 20, 21), plan(60, 22, 23, 0, 3), 1e-9}));

// Staircases of different safe levels far too long to sum press by press:
// the figures of a long-double sum over 5e7 presses, worked out once.
TEST(RaceStaircase, DifferentSafeLevelsExact)
{
    struct Row {
        TClimbPlan a, b;
        TRace want;
    };
    const Row rows[] = {
        {plan(50, 1000, 1010), plan(50, 2001, 2011),
         {0.666650247436, 0.333348593812, 1.158751330731e-6}},
        {plan(50, 1000, 1010), plan(50, 3002, 3012),
         {0.750082939339, 0.249916579147, 4.815139416006e-7}},
    };
    for (const Row& row : rows) {
        const TRaceFigures got = race_figures(TPlanOdds(row.a), TPlanOdds(row.b));
        EXPECT_LE(got.error, 1e-12);
        EXPECT_NEAR(got.race.a_first, row.want.a_first, 1e-11);
        EXPECT_NEAR(got.race.b_first, row.want.b_first, 1e-11);
        EXPECT_NEAR(got.race.same, row.want.same, 1e-11);
    }
}

// Staircases of one safe level whose attempts drift far apart before either
// is likely to end, where the closed form could only bound the race (off by
// up to 1 for the first): exact too.
TEST(RaceStaircase, OneSafeLevelDriftingApartExact)
{
    for (const auto& [a, b] : {std::pair{plan(1, 30, 33), plan(2, 30, 40)},
                               std::pair{plan(1, 30, 40), plan(2, 30, 40)}}) {
        const TRaceFigures got = race_figures(TPlanOdds(a), TPlanOdds(b));
        EXPECT_LE(got.error, 1e-12);
        EXPECT_NEAR(got.race.a_first + got.race.b_first + got.race.same, 1.0, 1e-12);
    }
}

TEST(RaceStaircase, SamePlansEachFirstAsOften)
{
    for (const TClimbPlan& p : {plan(1, 30, 32, 0, 5), plan(50, 20, 21), plan(2, 30, 32, 31, 31)}) {
        const TPlanOdds odds(p);
        const TRaceFigures figures = race_figures(odds, odds);
        EXPECT_EQ(figures.race.a_first, figures.race.b_first);
    }
}

// Plans that, but for their first run, as good as never end (a whole
// climb to +60 or +2000 at 40 %): the race is decided by the first runs
// and by which failure leaves the other a head start, here in closed form.
// Whether the walk stops before the first press or a block in, the
// figures are these.
TEST(RaceGeometric, DecidedByTheFirstRuns)
{
    struct Row {
        TClimbPlan a, b;
        double a_first, b_first;
    };
    // From one step below the top (pass .4 at press 1) against two below
    // (pass .16 at press 2; a failure at press 1 or 2, then a whole climb
    // as long as A's): A first .4 + .6 (.6 / 2 + .24 / 2) = .652.
    const Row rows[] = {
        {plan(40, 0, 60, 0, 59), plan(40, 0, 60, 0, 58), 0.652, 0.348},
        {plan(40, 0, 2000, 0, 1999), plan(40, 0, 2000, 0, 1998), 0.652, 0.348},
        {plan(40, 0, 2000, 0, 1998), plan(40, 0, 2000, 0, 1999), 0.348, 0.652},
        // One never ends to speak of, the other surely does.
        {plan(40, 0, 2000), plan(50, 0, 6), 0, 1},
        {plan(50, 0, 6, 0, 3), plan(40, 0, 2000, 0, 100), 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "to +" << row.a.params.max << " from +" << row.a.start << " against to +"
                     << row.b.params.max << " from +" << row.b.start);
        const TRaceFigures got = race_figures(TPlanOdds(row.a), TPlanOdds(row.b));
        EXPECT_NEAR(got.race.a_first, row.a_first, 1e-12);
        EXPECT_NEAR(got.race.b_first, row.b_first, 1e-12);
        EXPECT_NEAR(got.race.same, 0, 1e-12);
        EXPECT_LE(got.error, 1e-13);
    }
}

// One plan as good as surely ends before the other can start to: a
// staircase of two risky steps against one of twelve at 1 %, whichever
// way round, and a plan against its own target climb when that stays out
// of reach. No walk, and no bound wider than the certainty.
TEST(RaceDecided, OnePlanEndsBeforeTheOtherCan)
{
    struct Row {
        TClimbPlan a, b;
        double a_first;
    };
    const Row rows[] = {
        {plan(1, 1000, 1002), plan(1, 990, 1002), 1},
        {plan(1, 990, 1002), plan(1, 1000, 1002), 0},
        {plan(95, 0, 40, 0, 39), plan(30, 0, 40), 1},
    };
    for (const Row& row : rows) {
        const TRaceFigures got = race_figures(TPlanOdds(row.a), TPlanOdds(row.b));
        EXPECT_NEAR(got.race.a_first, row.a_first, 1e-12);
        EXPECT_NEAR(got.race.b_first, 1 - row.a_first, 1e-12);
        EXPECT_NEAR(got.race.same, 0, 1e-12);
        EXPECT_LE(got.error, 1e-12);
    }
}

} // namespace
} // namespace korvex
