#pragma once
// The session's fairness as the program keeps it: fed with every press,
// stored settings and Reset whether or not anything shows it, and read when
// the figures are shown.
//
// A press costs O(1) however the session goes. Placing a finished climb in
// the distribution of its length needs F(T-1) and F(T), a walk of T presses,
// so the climbs wait as lengths, counted per length in a table of fixed
// size, and are placed all at once, in one walk over the odds, when the
// figures are read or the table fills. Climbs of one length recur (short
// climbs often, long ones seldom), so the table fills slowly, and each
// walk goes no further than the longest climb waiting, so that all the
// walks of a session take fewer steps than it had presses. Memory stays the
// tally's few kilobytes, the table's 16 KB and one set of odds.

#include "engine/odds/odds.h"
#include "engine/press/state.h"
#include "engine/rules/rules_plan_odds.h"
#include "engine/session/fairness.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace korvex {

class TSession {
public:
    explicit TSession(const TEnchantState& state) : fairness_(state) {}

    // After every press: the level it started from, the state after it and
    // the length of the climb it finished, if any (TClimbTracker::press).
    void press(std::uint16_t level_before, const TEnchantState& after,
               std::optional<std::uint64_t> finished_climb)
    {
        if (TClimbParams::of(after) != fairness_.params() || after.rules != fairness_.rules())
            settings_stored(after);
        fairness_.press(level_before, after);
        if (finished_climb && judges_climbs(after)) {
            climb_finished(*finished_climb);
            ++revision_;
        }
    }
    // After the settings window stored its settings.
    void settings_stored(const TEnchantState& state);
    // After the status window's Reset.
    void reset();

    // The figures, every finished climb placed.
    const TSessionFairness& fairness();

    // The finished climbs' empirical distribution over presses, as steps:
    // the tally's evenly spaced chances turned into the presses a fair climb
    // needs for each (TClimbOdds::presses_for_chance, +inf where no finite
    // number reaches it), one point for each number of presses met, with
    // the share of the session's climbs at or below it. It rises exactly at
    // the climbs' lengths, to the width of one bin of chances. Empty before
    // the first finished climb.
    struct TCurvePoint {
        double presses = 0;
        double share = 0;
    };
    std::vector<TCurvePoint> climb_curve();
    // Goes up with every finished climb, Reset and stored settings: the
    // curve changed only where this did.
    std::uint64_t revision() const { return revision_; }

    // Whether climbs under the state's rules are placed in their odds: under
    // the classic rules and a rulebook without pity. Under pity a climb's
    // odds hang on the failures in a row it started with, which the climbs
    // counted don't keep, so they are not judged.
    static bool judges_climbs(const TEnchantState& state);

    // Distinct lengths waiting at most; the table holds a third more slots.
    static constexpr std::size_t pending_lengths = 768;

private:
    void climb_finished(std::uint64_t length);
    void place_pending();
    void drop_pending();
    // The odds of a whole climb under fairness_'s rules, made when first
    // needed: the classic rules' or the rulebook's.
    std::vector<double> chances_within(const std::vector<double>& presses);
    std::vector<double> presses_for_chances(const std::vector<double>& chances);
    const TClimbOdds& odds();
    const TRulesOdds& rules_odds();

    TSessionFairness fairness_;
    // The odds of fairness_.params() or fairness_.rules(), and the presses
    // for each of the curve's chances, made when first needed.
    std::unique_ptr<TClimbOdds> odds_;
    std::unique_ptr<TRulesOdds> rules_odds_;
    std::vector<double> curve_presses_;

    // Open addressing on the length; a length of 0 marks a free slot (every
    // climb takes at least one press).
    struct Pending {
        std::uint64_t length = 0;
        std::uint64_t count = 0;
    };
    static constexpr std::size_t table_size = 1024;
    std::array<Pending, table_size> pending_{};
    std::size_t pending_used_ = 0;
    std::uint64_t revision_ = 0;
};

} // namespace korvex
