// The odds of a plan: a climb to any target from where the item stands, in
// presses and in money, and two plans compared.
//
// From +L to +N (S' = min(S, N) the safe level below the target) the item
// first makes `lead` = max(0, S' - L) sure presses, then faces m = N -
// max(L, S') risky steps. It passes them all with p^m, after N - L presses;
// otherwise it fails at the j-th risky step (chance (1-p) p^j) after lead +
// j + 1 presses, and from +0 a whole climb T to +N follows. So
//   P(D <= t) = p^m [t >= N - L] + G(t),
//   G(t) = sum_{j<m} (1-p) p^j P(T <= t - lead - 1 - j),
// and G, a sum over a sliding window weighted by powers of p, follows
//   G(t) = p G(t-1) + (1-p) (P(T <= x) - p^m P(T <= x - m)), x = t - lead - 1,
// one step per press along the climb's own walk; the chance of going on
// likewise. Past the walk every term shrinks by the climb's tail ratio a
// press, and so does the plan's chance of going on; where the climb keeps a
// staircase instead, the plan is counted attempt by attempt.

#include "engine/odds.h"
#include "engine/odds_walk.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

namespace korvex {
namespace {

using detail::almost_one;
using detail::below_chance;
using detail::longer_decided;
using detail::within_of;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Failure terms past the one whose weight falls below this share change no
// chance a double can show.
constexpr double negligible = 0x1p-64;

bool good_price(double price) { return price >= 0 && price < inf; }

// p^k from the rate as a fraction, as the climb's odds form it.
double power_of_rate(int rate, int k) { return static_cast<double>(std::pow(rate / 100.0L, k)); }

// The climbs from +0 that plans lately read, for the plans from the next
// start level to the same target: the press that moves the item moves the
// start, not the climb, and building the climb is a walk of its own. A few
// are kept (plan A and B and a target or two typed), each a few tens of KB.
std::shared_ptr<const TClimbOdds> shared_climb(const TClimbParams& params)
{
    static std::mutex mutex;
    static std::vector<std::shared_ptr<const TClimbOdds>> kept;
    constexpr std::size_t keep = 4;
    {
        const std::lock_guard lock(mutex);
        const auto found = std::find_if(kept.begin(), kept.end(),
                                        [&](const auto& climb) { return climb->params() == params; });
        if (found != kept.end()) {
            std::shared_ptr<const TClimbOdds> climb = *found;
            kept.erase(found);
            kept.push_back(climb);
            return climb;
        }
    }
    // Built outside the lock: another thread asking for other settings
    // need not wait for this walk.
    auto climb = std::make_shared<const TClimbOdds>(params);
    const std::lock_guard lock(mutex);
    if (kept.size() >= keep)
        kept.erase(kept.begin());
    kept.push_back(climb);
    return climb;
}

} // namespace

namespace detail {

// The plan's two chances press by press (see the top of this file): the
// climb's walk with the sliding sums over the last m of its chances.
class PlanWalk {
public:
    // The climb's chances come from a walk of its own up to `climb_end`
    // presses (by default as far as the climb's odds walked), from its odds
    // past that.
    PlanWalk(const TClimbOdds& climb, double lead, int first, double pass,
             double climb_end = std::numeric_limits<double>::quiet_NaN())
        : climb_(climb), p_(climb.params().rate / 100.0), keep_(pass), pass_(pass),
          fail_first_(1 - pass), lead_(static_cast<std::int64_t>(lead)), first_(first),
          straight_(static_cast<std::int64_t>(lead) + first),
          climb_end_(
              static_cast<std::int64_t>(std::isnan(climb_end) ? climb.walk_end() : climb_end)),
          walk_(p_, climb.params().safe, climb.params().max,
                power_of_rate(climb.params().rate, climb.params().max - climb.params().safe),
                climb.tail_log_ratio()),
          gl_(1 - pass)
    {
        std::size_t size = 1;
        while (size < static_cast<std::size_t>(first) + 1)
            size <<= 1;
        within_.assign(size, 0.0);
        longer_.assign(size, 1.0);
        mask_ = size - 1;
    }

    std::int64_t time() const { return s_; }
    double finished() const { return finished_; }
    double longer() const { return longer_now_; }

    // Walks on to `last` presses, or until visit(t, finished, longer)
    // answers false.
    template <typename Visit> void run(std::int64_t last, Visit&& visit)
    {
        bool go = true;
        // Before the first risky press nothing can have failed or finished.
        while (go && s_ < last && s_ + 1 <= lead_) {
            ++s_;
            go = visit(s_, finished_, longer_now_);
        }
        const std::int64_t walk_last = std::min(last - lead_ - 1, climb_end_);
        if (go && walk_.time() < walk_last) {
            walk_.run(walk_last, [&](std::int64_t x, double finished, double longer) {
                go = take(x, within_of(finished, longer), longer, visit);
                return go;
            });
        }
        while (go && s_ < last) {
            const auto x = static_cast<double>(s_ - lead_);
            go = take(s_ - lead_, climb_.chance_within(x), climb_.chance_longer(x), visit);
        }
    }

private:
    template <typename Visit> bool take(std::int64_t x, double within, double longer, Visit& visit)
    {
        double within_old = 0, longer_old = 1; // the climb before its first press
        if (x >= first_) {
            within_old = within_[static_cast<std::size_t>(x - first_) & mask_];
            longer_old = longer_[static_cast<std::size_t>(x - first_) & mask_];
        }
        within_[static_cast<std::size_t>(x) & mask_] = within;
        longer_[static_cast<std::size_t>(x) & mask_] = longer;
        gw_ = p_ * gw_ + (1 - p_) * (within - keep_ * within_old);
        gl_ = p_ * gl_ + (1 - p_) * (longer - keep_ * longer_old);
        ++s_;
        const bool through = s_ >= straight_;
        finished_ = std::max(finished_, gw_ + (through ? pass_ : 0.0));
        longer_now_ = std::min(longer_now_, std::max(0.0, gl_ + (through ? 0.0 : pass_)));
        return visit(s_, finished_, longer_now_);
    }

    const TClimbOdds& climb_;
    double p_, keep_, pass_, fail_first_;
    std::int64_t lead_, first_, straight_, climb_end_;
    ClimbWalk walk_;
    std::vector<double> within_, longer_; // the climb's last m + 1 chances
    std::size_t mask_ = 0;
    std::int64_t s_ = -1;
    double gw_ = 0, gl_;
    double finished_ = 0, longer_now_ = 1;
};

} // namespace detail

std::uint16_t target_level(const TClimbPlan& plan)
{
    return plan.target == 0 ? plan.params.max : plan.target;
}

bool valid(const TClimbPlan& plan)
{
    const std::uint16_t target = target_level(plan);
    return target <= plan.params.max && plan.start <= target;
}

TClimbParams target_climb(const TClimbPlan& plan)
{
    const std::uint16_t target = target_level(plan);
    return {plan.params.rate, std::min(plan.params.safe, target), target};
}

TPlanOdds::TPlanOdds(const TClimbPlan& plan, std::vector<double> chances)
    : plan_(plan), valid_(korvex::valid(plan)),
      climb_(plan.start == 0 || !korvex::valid(plan)
                 ? std::make_shared<const TClimbOdds>(
                       korvex::valid(plan) ? target_climb(plan) : TClimbParams{}, chances)
                 : shared_climb(target_climb(plan)))
{
    if (!valid_)
        return;
    const TClimbParams climb = target_climb(plan);
    const int start = plan.start;
    p_ = plan.params.rate >= 100 ? 1.0 : plan.params.rate / 100.0;
    lead_ = std::max(0, climb.safe - start);
    risky_ = climb.max - std::max<int>(start, climb.safe);
    straight_ = climb.max - start;
    pass_ = risky_ == 0 || p_ == 1 ? 1.0 : power_of_rate(plan.params.rate, risky_);
    own_ = start > 0 && reachable() && !certain();
    if (!own_)
        return;

    // The walk: as far as the climb's own, plus the failure terms' spread,
    // or until the chance is decided to a double.
    const double climb_end = climb_->walk_end();
    const int risky_climb = climb.max - climb.safe;
    one_step_ = risky_climb == 1;
    staircase_ = risky_climb >= 2 && climb_->counts_attempts();
    if (staircase_)
        cycles_ = {p_, climb.safe, risky_climb, risky_, lead_, pass_};
    const double last = climb_end + lead_ + 1 + (staircase_ ? 0 : risky_);
    detail::WalkRecord record(std::move(chances));
    detail::PlanWalk walk(*climb_, lead_, risky_, pass_);
    walk.run(static_cast<std::int64_t>(last), [&](std::int64_t t, double finished, double longer) {
        return record.visit(t, TClimbOdds::checkpoint_stride, finished, longer);
    });
    decided_ = record.decided;
    checkpoints_ = std::move(record.checkpoints);
    noted_ = std::move(record.noted);
    end_ = static_cast<double>(walk.time());
    finished_end_ = walk.finished();
    longer_end_ = walk.longer();
}

bool TPlanOdds::reachable() const { return valid_ && (risky_ == 0 || p_ > 0); }

bool TPlanOdds::certain() const { return valid_ && (risky_ == 0 || p_ == 1); }

bool TPlanOdds::exact() const { return true; }

double TPlanOdds::chance_error() const { return 0; }

double TPlanOdds::expected_presses() const
{
    if (!valid_)
        return nan;
    if (!reachable())
        return inf;
    if (certain())
        return straight_;
    if (plan_.start == 0)
        return climb_->expected_presses();
    // The first attempt, then a whole climb after its failure.
    return lead_ + -std::expm1(risky_ * std::log(p_)) / (1 - p_) +
           (1 - pass_) * climb_->expected_presses();
}

double TPlanOdds::expected_presses_log10() const
{
    if (!valid_)
        return nan;
    const double mean = expected_presses();
    if (mean < inf)
        return std::log10(mean);
    if (!reachable())
        return inf;
    // Past a double: the whole climb after the failure is all that counts.
    return std::log10(1 - pass_) + climb_->expected_presses_log10();
}

std::pair<double, double> TPlanOdds::mixed(double t) const
{
    // The failure terms down to a negligible weight, each from the climb's
    // odds (past its walk, so each is a formula).
    std::vector<double> args;
    double weight = 1 - p_;
    for (int j = 0; j < risky_ && weight > negligible; ++j, weight *= p_)
        args.push_back(t - lead_ - 1 - j);
    const std::vector<double> within = climb_->chances_within(args);
    double finished = t >= straight_ ? pass_ : 0.0;
    double longer = t >= straight_ ? 0.0 : pass_;
    weight = 1 - p_;
    for (std::size_t j = 0; j < args.size(); ++j, weight *= p_) {
        finished += weight * within[j];
        // Within the climb's walk each chance of going on would be a walk
        // of its own: there 1 - the chance within stands for it.
        longer +=
            weight * (args[j] > climb_->walk_end() ? climb_->chance_longer(args[j]) : 1 - within[j]);
    }
    return {finished, longer};
}

double TPlanOdds::tail_longer(double t) const
{
    if (one_step_) // one failure term, itself a closed form
        return mixed(t).second;
    if (staircase_) {
        const double longer = cycles_.within_longer(t).second;
        if (!std::isnan(longer))
            return std::min(longer_end_, longer);
        return std::min(longer_end_, mixed(t).second);
    }
    // Every failure term shrinks by the climb's tail ratio a press.
    return std::min(longer_end_, longer_end_ * std::exp((t - end_) * climb_->tail_log_ratio()));
}

double TPlanOdds::tail_within(double t) const
{
    if (decided_)
        return almost_one;
    const double at_end = within_of(finished_end_, longer_end_);
    if (one_step_) {
        const auto [finished, longer] = mixed(t);
        return std::max(at_end, within_of(finished, longer));
    }
    if (staircase_) {
        const auto [within, longer] = cycles_.within_longer(t);
        if (!std::isnan(within))
            return std::max(at_end, within_of(within, longer));
    }
    const double longer = tail_longer(t);
    if (longer <= 0.5)
        return std::max(at_end, within_of(0, longer));
    return std::max(at_end, within_of(mixed(t).first, longer));
}

std::vector<double> TPlanOdds::chances_within(std::span<const double> presses) const
{
    std::vector<double> out(presses.size(), nan);
    if (!valid_)
        return out;
    if (plan_.start == 0 && reachable() && !certain())
        return climb_->chances_within(presses);
    std::vector<std::pair<std::int64_t, std::size_t>> to_walk;
    for (std::size_t i = 0; i < presses.size(); ++i) {
        const double t = std::floor(presses[i]);
        if (std::isnan(t))
            continue;
        if (t < 0 || !reachable())
            out[i] = 0;
        else if (certain())
            out[i] = t >= straight_ ? 1.0 : 0.0;
        else if (t == inf)
            out[i] = 1;
        else if (t > end_)
            out[i] = tail_within(t);
        else if (std::fmod(t, TClimbOdds::checkpoint_stride) == 0)
            out[i] =
                checkpoints_[static_cast<std::size_t>(t) / TClimbOdds::checkpoint_stride].first;
        else
            to_walk.emplace_back(static_cast<std::int64_t>(t), i);
    }
    if (!to_walk.empty()) {
        std::sort(to_walk.begin(), to_walk.end());
        detail::PlanWalk walk(*climb_, lead_, risky_, pass_);
        detail::walk_to_presses(walk, to_walk, out);
    }
    return out;
}

double TPlanOdds::chance_within(double presses) const
{
    return chances_within(std::span<const double>(&presses, 1)).front();
}

double TPlanOdds::chance_longer(double presses) const
{
    if (!valid_ || std::isnan(presses))
        return nan;
    const double t = std::floor(presses);
    if (t < 0 || !reachable())
        return 1;
    if (certain())
        return t >= straight_ ? 0.0 : 1.0;
    if (t == inf)
        return 0;
    if (plan_.start == 0)
        return climb_->chance_longer(t);
    if (t > end_)
        return tail_longer(t);
    if (std::fmod(t, TClimbOdds::checkpoint_stride) == 0)
        return checkpoints_[static_cast<std::size_t>(t) / TClimbOdds::checkpoint_stride].second;
    detail::PlanWalk walk(*climb_, lead_, risky_, pass_);
    walk.run(static_cast<std::int64_t>(t), [](std::int64_t, double, double) { return true; });
    return walk.longer();
}

double TPlanOdds::tail_presses_for(double chance) const
{
    auto within = [this](double t) { return tail_within(t); };
    if (!staircase_ || !(chance > pass_))
        return detail::first_reaching(end_, chance, within);
    // Next to where the climb after a failure reaches its share of the
    // chance, off by the first attempt's spread and a stair or so.
    const double guess =
        climb_->tail_guess((chance - pass_) / (1 - pass_)) + lead_ + 1 + risky_ / 2.0;
    const double off = 2 * (target_climb(plan_).max + 1) + risky_ + 10 * cycles_.spread_at(guess);
    return detail::first_reaching_near(guess, off, end_, chance, within);
}

std::vector<double> TPlanOdds::presses_for_chances(std::span<const double> chances) const
{
    std::vector<double> out(chances.size(), nan);
    if (!valid_)
        return out;
    if (plan_.start == 0 && reachable() && !certain())
        return climb_->presses_for_chances(chances);
    const double within_end = within_of(finished_end_, longer_end_);
    std::vector<std::pair<double, std::size_t>> to_walk;
    for (std::size_t i = 0; i < chances.size(); ++i) {
        const double chance = chances[i];
        if (std::isnan(chance))
            continue;
        if (chance <= 0)
            out[i] = 0;
        else if (chance > 1 || !reachable() || (!certain() && chance > almost_one))
            out[i] = inf;
        else if (certain())
            out[i] = straight_;
        else if (const double noted = detail::noted_presses(noted_, chance); noted < inf)
            out[i] = noted;
        else if (chance <= within_end)
            to_walk.emplace_back(chance, i);
        else
            out[i] = tail_presses_for(chance);
    }
    if (!to_walk.empty()) {
        std::sort(to_walk.begin(), to_walk.end());
        detail::PlanWalk walk(*climb_, lead_, risky_, pass_);
        detail::walk_to_chances(walk, static_cast<std::int64_t>(end_), to_walk, out);
    }
    return out;
}

double TPlanOdds::presses_for_chance(double chance) const
{
    return presses_for_chances(std::span<const double>(&chance, 1)).front();
}

namespace {

// One plan's chances press by press for the race, a block at a time: its
// own walk (or the climb's, from +0) up to where its tail is geometric,
// then that tail.
class RaceSide {
public:
    RaceSide(const TClimbOdds& climb, bool certain, double straight, bool from_zero, double lead,
             int first, double pass, double end)
        : certain_(certain), straight_(straight), end_(static_cast<std::int64_t>(end)),
          log_rho_(climb.tail_log_ratio())
    {
        if (certain)
            return;
        if (from_zero)
            climb_walk_.emplace(
                climb.params().rate / 100.0, climb.params().safe, climb.params().max,
                power_of_rate(climb.params().rate, climb.params().max - climb.params().safe),
                climb.tail_log_ratio());
        else
            plan_walk_.emplace(climb, lead, first, pass,
                               climb.walk_end() < 0 ? -1.0 : end - lead - 1);
    }

    std::int64_t end() const { return end_; }
    double log_rho() const { return log_rho_; }

    // The chance of having finished and of going on at every t from `from`
    // (the press after the last block) on, `count` of them.
    void fill(std::int64_t from, std::size_t count, std::vector<double>& finished,
              std::vector<double>& longer)
    {
        finished.assign(count, 0.0);
        longer.assign(count, 1.0);
        const std::int64_t last = from + static_cast<std::int64_t>(count) - 1;
        if (certain_) {
            for (std::size_t i = 0; i < count; ++i)
                if (static_cast<double>(from) + static_cast<double>(i) >= straight_)
                    finished[i] = 1, longer[i] = 0;
            return;
        }
        auto store = [&](std::int64_t t, double f, double l) {
            if (t >= from) {
                finished[static_cast<std::size_t>(t - from)] = f;
                longer[static_cast<std::size_t>(t - from)] = l;
            }
            end_finished_ = f;
            end_longer_ = l;
            return true;
        };
        const std::int64_t walk_last = std::min(last, end_);
        if (walk_last >= from) {
            if (climb_walk_)
                climb_walk_->run(walk_last, store);
            else
                plan_walk_->run(walk_last, store);
        }
        // Past the walk the chance of going on shrinks by rho a press.
        for (std::int64_t t = std::max(from, end_ + 1); t <= last; ++t) {
            const auto i = static_cast<std::size_t>(t - from);
            longer[i] = end_longer_ * std::exp(static_cast<double>(t - end_) * log_rho_);
            finished[i] = 1 - longer[i];
        }
    }

private:
    bool certain_;
    double straight_;
    std::int64_t end_;
    double log_rho_;
    double end_finished_ = 0, end_longer_ = 1;
    std::optional<detail::ClimbWalk> climb_walk_;
    std::optional<detail::PlanWalk> plan_walk_;
};

// Whether a plan's tail past its walk is exactly geometric.
bool geometric_tail(const TPlanOdds& odds)
{
    if (odds.certain())
        return true;
    const TClimbParams climb = target_climb(odds.plan());
    return climb.max - climb.safe >= 2 && odds.climb().tail_settled();
}

// Where a tail is not geometric the race walks on to this many presses,
// and splits what both plans leave beyond as if it were.
constexpr double race_reach = 1 << 20;
// Past this chance of going on a plan has nothing left to race with.
constexpr double race_done = 1e-18;

} // namespace

bool race_exact(const TPlanOdds& a, const TPlanOdds& b)
{
    if (!a.valid() || !b.valid() || !a.reachable() || !b.reachable() ||
        (geometric_tail(a) && geometric_tail(b)))
        return true;
    return std::min(a.chance_longer(race_reach), b.chance_longer(race_reach)) < race_done;
}

TRace race(const TPlanOdds& a, const TPlanOdds& b)
{
    if (!a.valid() || !b.valid())
        return {nan, nan, nan};
    if (!a.reachable() || !b.reachable()) {
        if (!a.reachable() && !b.reachable())
            return {0, 0, 1}; // neither ever gets there
        return a.reachable() ? TRace{1, 0, 0} : TRace{0, 1, 0};
    }
    auto side = [](const TPlanOdds& odds) {
        const TClimbParams climb = target_climb(odds.plan());
        const bool from_zero = !odds.own();
        const double climb_end = odds.climb().walk_end();
        // One risky step: no walk, a closed form per press; a period, not
        // a geometric tail, past a cap.
        const bool one_step = climb.max - climb.safe == 1;
        double end = odds.own() ? odds.end_ : climb_end;
        if (!geometric_tail(odds) || (from_zero && climb_end < 0))
            end = std::max(end, race_reach);
        if (odds.certain())
            end = odds.straight_;
        const bool use_plan_walk = !from_zero || one_step;
        return RaceSide(odds.climb(), odds.certain(), odds.straight_, !use_plan_walk,
                        use_plan_walk && from_zero ? climb.safe : odds.lead_,
                        use_plan_walk && from_zero ? climb.max - climb.safe : odds.risky_,
                        odds.pass_, end);
    };
    RaceSide sa = side(a), sb = side(b);
    const std::int64_t last = std::max(sa.end(), sb.end());
    constexpr std::size_t block = 4096;
    std::vector<double> fa, la, fb, lb;
    double fa_prev = 0, la_prev = 1, fb_prev = 0, lb_prev = 1;
    // P(D = t) from the precise one of the two chances.
    auto mass = [](double f, double l, double f_prev, double l_prev) {
        return std::max(0.0, l_prev <= 0.5 ? l_prev - l : f - f_prev);
    };
    TRace out;
    for (std::int64_t from = 0; from <= last; from += block) {
        sa.fill(from, block, fa, la);
        sb.fill(from, block, fb, lb);
        for (std::size_t i = 0; i < block; ++i) {
            const double ma = mass(fa[i], la[i], fa_prev, la_prev);
            const double mb = mass(fb[i], lb[i], fb_prev, lb_prev);
            out.same += ma * mb;
            out.a_first += ma * lb[i];
            out.b_first += mb * la[i];
            fa_prev = fa[i], la_prev = la[i], fb_prev = fb[i], lb_prev = lb[i];
        }
        if (std::min(la_prev, lb_prev) < race_done)
            return out; // whatever is left can't change a figure
    }
    // Both tails geometric from here: sum_{k >= 1} of both products in
    // closed form, 1 - rho_a rho_b = delta_a + delta_b - delta_a delta_b.
    const double da = -std::expm1(sa.log_rho()), db = -std::expm1(sb.log_rho());
    const double both = la_prev * lb_prev;
    const double denominator = da + db - da * db;
    if (denominator > 0) {
        out.same += both * da * db / denominator;
        out.a_first += both * da * (1 - db) / denominator;
        out.b_first += both * db * (1 - da) / denominator;
    } else { // both beyond a double's resolution: the shorter mean first
        const double ea = a.expected_presses_log10(), eb = b.expected_presses_log10();
        const double share_a = 1 / (1 + std::pow(10.0, std::clamp(ea - eb, -300.0, 300.0)));
        out.a_first += both * share_a;
        out.b_first += both * (1 - share_a);
    }
    return out;
}

double expected_presses(const TClimbPlan& plan) { return TPlanOdds(plan).expected_presses(); }

double chance_within(const TClimbPlan& plan, double presses)
{
    return TPlanOdds(plan).chance_within(presses);
}

double presses_for_chance(const TClimbPlan& plan, double chance)
{
    return TPlanOdds(plan, {chance}).presses_for_chance(chance);
}

TRace race(const TClimbPlan& a, const TClimbPlan& b) { return race(TPlanOdds(a), TPlanOdds(b)); }

double cost_of(double presses, double price)
{
    if (!good_price(price) || std::isnan(presses))
        return nan;
    if (presses == inf)
        return inf;
    return price * presses;
}

double presses_in_budget(double budget, double price)
{
    if (!good_price(price) || std::isnan(budget))
        return nan;
    if (price == 0)
        return budget >= 0 ? inf : -inf;
    return std::floor(budget / price);
}

double expected_cost(const TPlanOdds& odds, double price)
{
    return cost_of(odds.expected_presses(), price);
}

double chance_within_budget(const TPlanOdds& odds, double budget, double price)
{
    const double presses = presses_in_budget(budget, price);
    if (std::isnan(presses))
        return nan;
    return presses == -inf ? (odds.valid() ? 0.0 : nan) : odds.chance_within(presses);
}

double cost_for_chance(const TPlanOdds& odds, double chance, double price)
{
    return cost_of(odds.presses_for_chance(chance), price);
}

TCdfSamples cdf_samples(const TPlanOdds& odds, int points, double x_max)
{
    TCdfSamples out;
    if (!odds.reachable() || points < 2)
        return out;
    const double last = points - 1;
    if (odds.certain())
        x_max = std::max(1.0, 2.0 * odds.expected_presses());
    if (!(x_max < 1e300)) {
        out.in_means = true;
        for (int i = 0; i < points; ++i) {
            out.x.push_back(7 * i / last);
            out.chance.push_back(-std::expm1(-out.x.back()));
        }
        return out;
    }
    x_max = std::max(x_max, 1.0);
    for (int i = 0; i < points; ++i)
        out.x.push_back(std::round(x_max * i / last));
    out.chance = odds.chances_within(out.x);
    return out;
}

} // namespace korvex
