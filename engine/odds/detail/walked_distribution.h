#pragma once
// A number of presses whose distribution is walked press by press: a
// climb's from +0 and a plan's from where the item stands. Both odds walk
// their two chances (of having finished, of going on) up to some end once,
// when they are built, and keep on the way the chances at every
// checkpoint_stride-th press and the presses where each chance asked for
// beforehand is first reached. Every query is then answered the same way
// for both: by the model's formula where it has one, from what the walk
// kept where it kept the answer, by walking again from the first press
// where not (every walk to the same press gives the same figures to the
// last bit), and by the model's tail past the end.
//
// What a model (TClimbOdds, TPlanOdds) tells the queries below:
//   std::optional<double> within_known(double t)   a formula's chance, t whole
//   std::optional<double> longer_known(double t)
//   std::optional<double> presses_known(double c)  a formula's presses, 0 < c <= 1
//   double tail_within(double t), tail_longer(double t)   past the end
//   TailGuess guess_past_walk(double c)            where to look past the end
//   a walk(), whose run(last, visit) walks the chances from the first press

#include "engine/odds/detail/chances.h"
#include "engine/odds/detail/first_reaching.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace korvex::detail {

// Where the presses for a chance past the walk lie as the model's tail
// sees them: about `at`, off by `off` presses at most. Without a guess (NaN)
// the search doubles its way out from the end of the walk.
struct TailGuess {
    double at = std::numeric_limits<double>::quiet_NaN();
    double off = 0;
};

class WalkedDistribution {
public:
    // Every this many presses the walk keeps both chances (see cdf_samples).
    static constexpr std::int64_t checkpoint_stride = 256;

    // Nothing walked: the model answers everything.
    WalkedDistribution() = default;
    // A walk to come that also notes where each of `chances` is reached.
    explicit WalkedDistribution(std::vector<double> chances)
    {
        std::sort(chances.begin(), chances.end(),
                  [](double a, double b) { return std::isnan(b) ? !std::isnan(a) : a < b; });
        for (double chance : chances)
            if (chance > 0 && chance <= almost_one)
                noted_.emplace_back(chance, std::numeric_limits<double>::infinity());
    }

    // Room for the checkpoints of a walk to `last` presses.
    void reserve(std::int64_t last)
    {
        checkpoints_.reserve(static_cast<std::size_t>(last / checkpoint_stride) + 1);
    }
    // Takes every press of the building walk, from the first on; answers
    // whether the chance is still undecided (worth walking on).
    bool visit(std::int64_t t, double finished, double longer)
    {
        if (t % checkpoint_stride == 0)
            checkpoints_.emplace_back(within_of(finished, longer), longer);
        while (next_note_ < noted_.size() &&
               !below_chance(finished, longer, noted_[next_note_].first))
            noted_[next_note_++].second = static_cast<double>(t);
        decided_ = longer <= longer_decided;
        return !decided_;
    }
    // Where the building walk stopped, and its two chances there.
    void end_at(double end, double finished, double longer)
    {
        end_ = end;
        finished_end_ = finished;
        longer_end_ = longer;
    }

    // Presses walked (-1: none), the chances there, and whether the chance
    // of going on had fallen to where the chance within is almost_one.
    double end() const { return end_; }
    double finished_end() const { return finished_end_; }
    double longer_end() const { return longer_end_; }
    double within_end() const { return within_of(finished_end_, longer_end_); }
    bool decided() const { return decided_; }

    // Whether chance_within(t) for a whole t within the walk needs a walk
    // again (neither the end nor a checkpoint).
    bool needs_walk(double t) const { return t != end_ && std::fmod(t, checkpoint_stride) != 0; }

    template <typename Model> double chance_within(const Model& model, double presses) const
    {
        // chances_within's cases, without its vectors where no walk is
        // needed: a plan past its climb's walk asks this once a press.
        const double t = std::floor(presses);
        if (std::isnan(t))
            return presses;
        if (const auto known = model.within_known(t))
            return *known;
        if (t > end_)
            return model.tail_within(t);
        if (!needs_walk(t))
            return kept(t).first;
        return chances_within(model, std::span<const double>(&presses, 1)).front();
    }

    template <typename Model> double chance_longer(const Model& model, double presses) const
    {
        const double t = std::floor(presses);
        if (std::isnan(t))
            return presses;
        if (const auto known = model.longer_known(t))
            return *known;
        if (t > end_)
            return model.tail_longer(t);
        if (!needs_walk(t))
            return kept(t).second;
        auto walk = model.walk();
        walk.run(static_cast<std::int64_t>(t), [](std::int64_t, double, double) { return true; });
        return walk.longer();
    }

    // Arguments in any order (NaN included), answers in the same order:
    // past the walk or where it kept the answer O(1) each, within it one
    // walk for all of them.
    template <typename Model>
    std::vector<double> chances_within(const Model& model, std::span<const double> presses) const
    {
        std::vector<double> out(presses.size(), 0.0);
        std::vector<std::pair<std::int64_t, std::size_t>> to_walk;
        for (std::size_t i = 0; i < presses.size(); ++i) {
            const double t = std::floor(presses[i]);
            if (std::isnan(t))
                out[i] = presses[i];
            else if (const auto known = model.within_known(t))
                out[i] = *known;
            else if (t > end_)
                out[i] = model.tail_within(t);
            else if (!needs_walk(t))
                out[i] = kept(t).first;
            else
                to_walk.emplace_back(static_cast<std::int64_t>(t), i);
        }
        if (!to_walk.empty()) {
            std::sort(to_walk.begin(), to_walk.end());
            auto walk = model.walk();
            std::size_t next = 0;
            walk.run(to_walk.back().first, [&](std::int64_t t, double finished, double longer) {
                while (next < to_walk.size() && to_walk[next].first == t)
                    out[to_walk[next++].second] = within_of(finished, longer);
                return next < to_walk.size();
            });
        }
        return out;
    }

    // The smallest whole K with chance_within(K) >= chance, for each: 0
    // for a chance of 0 or less, +inf above 1, NaN for NaN.
    template <typename Model>
    std::vector<double> presses_for_chances(const Model& model,
                                            std::span<const double> chances) const
    {
        constexpr double inf = std::numeric_limits<double>::infinity();
        std::vector<double> out(chances.size(), inf);
        const double within_end = this->within_end();
        std::vector<std::pair<double, std::size_t>> to_walk; // chance, index
        for (std::size_t i = 0; i < chances.size(); ++i) {
            const double chance = chances[i];
            if (std::isnan(chance))
                out[i] = chance;
            else if (chance <= 0)
                out[i] = 0;
            else if (chance > 1)
                out[i] = inf;
            else if (const auto known = model.presses_known(chance))
                out[i] = *known;
            else if (const double noted = noted_presses(chance); noted < inf)
                out[i] = noted;
            else if (chance <= within_end)
                to_walk.emplace_back(chance, i);
            else
                out[i] = tail_presses_for(model, chance);
        }
        if (!to_walk.empty()) {
            std::sort(to_walk.begin(), to_walk.end());
            auto walk = model.walk();
            std::size_t next = 0;
            walk.run(static_cast<std::int64_t>(end_),
                     [&](std::int64_t t, double finished, double longer) {
                         while (next < to_walk.size() &&
                                !below_chance(finished, longer, to_walk[next].first))
                             out[to_walk[next++].second] = static_cast<double>(t);
                         return next < to_walk.size();
                     });
        }
        return out;
    }

private:
    // The chances kept at a whole t within the walk that needs no walk.
    std::pair<double, double> kept(double t) const
    {
        if (t == end_)
            return {within_end(), longer_end_};
        return checkpoints_[static_cast<std::size_t>(t) / checkpoint_stride];
    }

    // Where exactly this chance was noted (+inf: not noted, or not reached).
    double noted_presses(double chance) const
    {
        for (const auto& [noted_chance, presses] : noted_)
            if (noted_chance == chance)
                return presses;
        return std::numeric_limits<double>::infinity();
    }

    template <typename Model> double tail_presses_for(const Model& model, double chance) const
    {
        const TailGuess guess = model.guess_past_walk(chance);
        return first_reaching_near(guess.at, guess.off, end_, chance,
                                   [&model](double t) { return model.tail_within(t); });
    }

    // chance_within and chance_longer at every checkpoint_stride-th press
    // of the walk, so that chart points placed there cost nothing: a few
    // tens of KB at the default horizon.
    std::vector<std::pair<double, double>> checkpoints_;
    // The chances noted, sorted, and the presses where each was first
    // reached (+inf: not within the walk).
    std::vector<std::pair<double, double>> noted_;
    std::size_t next_note_ = 0;
    double end_ = -1;
    double finished_end_ = 0;
    double longer_end_ = 1;
    bool decided_ = false;
};

} // namespace korvex::detail
