/*
 * Collects finished climbs by length in a small hash table and hands them to the fairness tally in
 * batches, each as the two chances that bracket its length. Reading the figures or the curve
 * places what is waiting first, and so does a full table. Stored settings and Reset discard what
 * is waiting instead. The odds and the curve's presses are caches built on first use and dropped
 * once the tally's rules no longer match them.
 */
#include "engine/session/session.h"

#include <cmath>

namespace korvex {

void TSession::settings_stored(const TEnchantState& state)
{
    fairness_.settings_stored(state);
    drop_pending();
    ++revision_;
    // Compared after fairness_ has taken the new settings. The curve's presses come from one of
    // the two odds objects, so clearing them along with it is enough.
    if (odds_ && (fairness_.rules() || odds_->params() != fairness_.params())) {
        odds_.reset();
        curve_presses_.clear();
    }
    if (rules_odds_ && (!fairness_.rules() || rules_odds_->rules() != *fairness_.rules())) {
        rules_odds_.reset();
        curve_presses_.clear();
    }
}

bool TSession::judges_climbs(const TEnchantState& state)
{
    return !state.rules || state.rules->pity.kind == TPityKind::none;
}

void TSession::reset()
{
    fairness_.reset();
    drop_pending();
    ++revision_;
}

void TSession::drop_pending()
{
    pending_.fill({});
    pending_used_ = 0;
}

void TSession::climb_finished(std::uint64_t length)
{
    // Fibonacci hashing: lengths close together land far apart.
    static_assert(table_size == 1024);
    // The shift keeps the top 10 bits, 0 to 1023: length 1 lands in slot 632, length 2 in slot
    // 241.
    std::size_t slot = static_cast<std::size_t>((length * 0x9e3779b97f4a7c15ULL) >> 54);
    // Ends because the table is emptied at 768 used slots, so a free one is always left.
    while (pending_[slot].length != 0 && pending_[slot].length != length)
        slot = (slot + 1) % table_size;
    Pending& entry = pending_[slot];
    if (entry.length == 0) {
        entry.length = length;
        ++pending_used_;
    }
    ++entry.count;
    if (pending_used_ >= pending_lengths)
        place_pending();
}

void TSession::place_pending()
{
    if (pending_used_ == 0)
        return;
    std::vector<double> presses;
    presses.reserve(2 * pending_used_);
    // Length 3 seen twice asks for 2 and 3 presses, and is then placed with a count of 2.
    for (const Pending& entry : pending_)
        if (entry.length != 0) {
            presses.push_back(static_cast<double>(entry.length - 1));
            presses.push_back(static_cast<double>(entry.length));
        }
    const std::vector<double> chances = chances_within(presses);
    std::size_t next = 0;
    for (const Pending& entry : pending_)
        if (entry.length != 0) {
            // A rulebook's odds far past a walk that ran out unsettled are
            // unknown (NaN): such a climb is left out rather than misplaced.
            if (!std::isnan(chances[next]) && !std::isnan(chances[next + 1]))
                fairness_.climb_finished(chances[next], chances[next + 1], entry.count);
            // Advances for skipped climbs too, or later slots would read their neighbours'
            // chances.
            next += 2;
        }
    drop_pending();
}

std::vector<double> TSession::chances_within(const std::vector<double>& presses)
{
    return fairness_.rules() ? rules_odds().chances_within(presses)
                             : odds().chances_within(presses);
}

std::vector<double> TSession::presses_for_chances(const std::vector<double>& chances)
{
    return fairness_.rules() ? rules_odds().presses_for_chances(chances)
                             : odds().presses_for_chances(chances);
}

const TRulesOdds& TSession::rules_odds()
{
    if (!rules_odds_)
        rules_odds_ = std::make_unique<TRulesOdds>(*fairness_.rules(), 0, 0);
    return *rules_odds_;
}

const TClimbOdds& TSession::odds()
{
    if (!odds_)
        odds_ = std::make_unique<TClimbOdds>(fairness_.params());
    return *odds_;
}

const TSessionFairness& TSession::fairness()
{
    place_pending();
    return fairness_;
}

std::vector<TSession::TCurvePoint> TSession::climb_curve()
{
    const std::vector<TSessionFairness::TEcdfPoint> shares = fairness().ecdf();
    if (shares.back().share == 0) // it ends at 1 once any climb finished
        return {};
    if (curve_presses_.empty()) {
        std::vector<double> chances;
        chances.reserve(shares.size());
        for (const auto& point : shares)
            chances.push_back(point.chance);
        curve_presses_ = presses_for_chances(chances);
    }
    std::vector<TCurvePoint> curve;
    for (std::size_t i = 0; i < shares.size(); ++i) {
        if (std::isnan(curve_presses_[i]))
            continue; // past what a rulebook's walk could tell
        // Chances needing the same presses share one point, which ends with the last share:
        // presses 1, 1, 2 with shares 0.1, 0.2, 0.5 give (1, 0.2) and (2, 0.5).
        if (curve.empty() || curve.back().presses != curve_presses_[i])
            curve.push_back({curve_presses_[i], 0});
        curve.back().share = shares[i].share;
    }
    return curve;
}

} // namespace korvex
