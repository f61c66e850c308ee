#pragma once
// An auto-run's goal and its count of what it has done: presses are made by
// the caller, exactly as Enchant makes them, and told to the run one by one;
// the run says when its goal is met. The pace of a run, and how far a long
// one has come, for its progress bar.

#include "engine/press/state.h"

#include <cstdint>
#include <optional>

namespace korvex {

enum class TAutoRunGoal : std::uint8_t {
    level,   // until a press brings the item to +count
    maximum, // until a press brings the item to the maximum
    presses, // count presses
    climbs,  // until presses have brought the item to the maximum count times
};

struct TAutoRunPlan {
    TAutoRunGoal goal = TAutoRunGoal::presses;
    std::uint64_t count = 1'000'000; // the level, the presses or the climbs
};

class TAutoRun {
public:
    // A goal of no presses or no climbs is met before any press.
    explicit TAutoRun(const TAutoRunPlan& plan)
        : plan_(plan), done_(plan.count == 0 && (plan.goal == TAutoRunGoal::presses ||
                                                 plan.goal == TAutoRunGoal::climbs))
    {}

    // After each press of the run: the level it started from and the state
    // after it. A climb ends with the press that brings the item from one
    // below the maximum to it, as the climb tracker counts them.
    void press(std::uint16_t level_before, const TEnchantState& after)
    {
        ++presses_;
        const bool reached = after.enchant_level != level_before;
        switch (plan_.goal) {
        case TAutoRunGoal::level: done_ = reached && after.enchant_level == plan_.count; break;
        case TAutoRunGoal::maximum:
        case TAutoRunGoal::climbs:
            if (reached && after.enchant_level == max_in_force(after))
                ++climbs_;
            done_ = climbs_ >= (plan_.goal == TAutoRunGoal::maximum ? 1 : plan_.count);
            break;
        case TAutoRunGoal::presses: done_ = presses_ >= plan_.count; break;
        }
    }

    const TAutoRunPlan& plan() const { return plan_; }
    bool done() const { return done_; }
    std::uint64_t presses() const { return presses_; }
    std::uint64_t climbs() const { return climbs_; }

    // The part of the goal done, 0 to 1, for goals of a known length
    // (presses, climbs); nothing for a level, which may take any number.
    std::optional<double> fraction() const;

private:
    TAutoRunPlan plan_;
    std::uint64_t presses_ = 0;
    std::uint64_t climbs_ = 0;
    bool done_ = false;
};

// Whether presses from `state` can ever meet the goal: a level past the
// maximum is never reached, nor one past the safe level at a rate of 0, nor
// the maximum with a rate of 0 past the safe level or a maximum of 0, nor +0
// by an item that can never leave it. Under a rulebook: whether some run of
// outcomes that can happen brings the item to the level from where it stands.
bool reachable(const TAutoRunPlan& plan, const TEnchantState& state);

// How many presses a run paced at `per_second` owes `seconds` after its
// start, counting those it made already.
std::uint64_t presses_due(std::uint64_t per_second, double seconds);

// Seconds a run still needs at the speed it went so far, once it has done a
// part of its goal; nothing before that or for a goal of unknown length.
std::optional<double> seconds_left(const TAutoRun& run, double seconds_so_far);

} // namespace korvex
