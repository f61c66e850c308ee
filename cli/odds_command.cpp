/*
 * Works out how many presses a climb between two levels takes and what it costs. run_odds reads
 * the options and then goes one of two ways: a rulebook leads to odds_by_rulebook, where
 * TRulesOdds may know a figure only within bounds, and the three rules lead to TPlanOdds, whose
 * figures are plain numbers priced by --price. Both ways work out the percentiles before choosing
 * between JSON and words, so the two formats draw on the same figures. For a target that can't be
 * reached the words stop early, while the JSON keeps its keys.
 */
#include "cli/bounded_figures.h"
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/rules_options.h"
#include "engine/odds/odds_text.h"
#include "engine/odds/plan_odds.h"
#include "engine/rules/rules_plan_odds.h"

#include <array>
#include <cmath>
#include <limits>

namespace korvex::cli {
namespace {

// A climb under a rulebook: every figure from TRulesOdds, each said exact
// or bounded; the prices are the rulebook's own.
int odds_by_rulebook(const TArguments& arguments, const TSidePlan& plan,
                     std::optional<double> within, std::optional<double> budget, std::ostream& out)
{
    // The order counts: positions 0, 1 and 2 of presses and costs are read below as the median,
    // p90 and p99.
    constexpr std::array<double, 3> chances{0.5, 0.9, 0.99};
    const TRulesOdds odds(*plan.rules.rulebook, plan.start, plan.target);
    std::array<TBounded, 3> presses{};
    std::array<TBounded, 3> costs{};
    for (std::size_t i = 0; i < chances.size(); ++i) {
        presses[i] = presses_bounds(odds, chances[i]);
        costs[i] = odds.budget_for_chance(chances[i]);
        // A cost percentile is kept only where the press percentile beside it is exact. With NaN
        // on both sides bounded_field writes one null, without _low and _high.
        if (!presses[i].exact())
            costs[i] = {std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::quiet_NaN()};
    }
    const double expected = odds.expected_presses();
    // Set exactly when --within was given, so the later tests of within also cover reading
    // *chance; paid goes with budget in the same way.
    const std::optional<TBounded> chance =
        within ? std::optional(odds.chance_within_bounds(*within)) : std::nullopt;
    const std::optional<TBounded> paid =
        budget ? std::optional(odds.chance_within_budget(*budget)) : std::nullopt;

    if (arguments.flag("json")) {
        TJsonWriter json;
        // Written even where the plan couldn't be worked out or the target can't be reached:
        // worked_out and reachable tell these cases apart. An infinite or NaN average stays so
        // through log10, and an average of 0 gives minus infinity, so each of these has null as
        // its logarithm.
        json.begin_object()
            .field("rules", plan.rules.file)
            .field("name", plan.rules.rulebook->name)
            .field("max", std::uint64_t{plan.rules.max()})
            .field("from", std::uint64_t{plan.start})
            .field("target", std::uint64_t{plan.target})
            .field("worked_out", odds.valid())
            .field("reachable", odds.reachable())
            .field("exact", odds.exact())
            .field("chance_to_finish", odds.chance_to_finish())
            .field("expected_presses", expected)
            .field("expected_presses_log10", std::log10(expected))
            .field("expected_crystallizations", odds.expected_crystallizations())
            .field("expected_destructions", odds.expected_destructions());
        bounded_field(json, "median", presses[0]);
        bounded_field(json, "p90", presses[1]);
        bounded_field(json, "p99", presses[2]);
        if (within) {
            json.field("within", *within);
            bounded_field(json, "chance_within", *chance);
        }
        json.field("expected_cost", odds.expected_cost());
        bounded_field(json, "median_cost", costs[0]);
        bounded_field(json, "p90_cost", costs[1]);
        bounded_field(json, "p99_cost", costs[2]);
        if (budget) {
            json.field("budget", *budget);
            bounded_field(json, "chance_within_budget", *paid);
        }
        out << json.end_object().text();
        return 0;
    }

    // Neither this lambda nor share captures anything, which lets them convert to the plain
    // function pointer bounded_words takes; a capture would no longer compile.
    const auto count = [](double value) { return utf8(format_presses(value)); };
    const auto share = [](double value) { return utf8(format_percent(value)); };
    out << "From +" << plan.start << " to +" << plan.target << " under "
        << describe(plan.rules) << ":\n";
    // Asked before reachable(), so a plan that wasn't worked out is not reported as one whose
    // target is never reached. The input was good, so the status is still 0.
    if (!odds.valid()) {
        out << "  too large to work out.\n";
        return 0;
    }
    if (!odds.reachable()) {
        out << "  the target is never reached.\n";
        return 0;
    }
    // Left out where every climb finishes. Otherwise the reader needs it to make sense of
    // percentiles that count all climbs, such as a 9 in 10 that fewer climbs than that ever reach.
    if (odds.chance_to_finish() < 1)
        out << "  the target is reached in only " << share(odds.chance_to_finish())
            << " of all climbs; the others never get there\n";
    out << "  on average " << count(expected) << " presses, "
        << count(odds.expected_crystallizations()) << " of them crystallizing the item and "
        << count(odds.expected_destructions()) << " destroying it\n"
        << "  presses that half of all climbs are done within: "
        << bounded_words(presses[0], count) << "; 9 in 10: " << bounded_words(presses[1], count)
        << "; 99 in 100: " << bounded_words(presses[2], count) << "\n";
    if (within)
        out << "  chance within " << count(*within)
            << " presses: " << bounded_words(*chance, share) << "\n";
    out << "  at the rulebook's prices: on average " << count(odds.expected_cost())
        << "; the cost half of all climbs are paid for within: " << bounded_words(costs[0], count)
        << "\n";
    if (budget)
        out << "  chance within a budget of " << count(*budget) << ": "
            << bounded_words(*paid, share) << "\n";
    // With 5,001 entries in done this says "past 5,000 presses", and presses_bounds gives 5,001 as
    // its lower bound: the first count beyond the walk.
    if (!odds.exact())
        out << "  (past " << count(static_cast<double>(odds.curve().done.size()) - 1)
            << " presses the chances are not worked out exactly: bounds are given there)\n";
    return 0;
}

} // namespace

// Every TUsageError thrown here comes before the first write to out.
int run_odds(std::span<const std::string_view> words, std::ostream& out)
{
    const TArguments arguments(
        words, {"rate", "safe", "max", "rules", "target", "from", "within", "price", "budget"});
    if (!arguments.operands().empty())
        throw TUsageError("odds takes no operand: \"" + arguments.operands().front() + "\"");
    const TSidePlan side = read_side_plan(arguments);
    // An option not given stays empty and is not the same as 0: --within 0 still prints its
    // chance.
    const auto within = arguments.real("within", 0);
    const auto price = arguments.real("price", 0);
    const auto budget = arguments.real("budget", 0);
    // Has to come before the test that --budget needs --price: a rulebook brings its own prices,
    // so a budget alone is enough there.
    if (side.rules.rulebook) {
        if (price)
            throw TUsageError("--price can't be given with --rules: the rulebook has its prices");
        return odds_by_rulebook(arguments, side, within, budget, out);
    }
    // The target goes in before the start here, the reverse of the TRulesOdds call above.
    const TClimbPlan plan{side.rules.params, side.target, side.start};
    // From here on a budget implies a price, which is why the branches for budget below read
    // *price without testing it.
    if (budget && !price)
        throw TUsageError("--budget needs --price");

    constexpr std::array<double, 3> chances{0.5, 0.9, 0.99};
    // The same three chances go to the constructor and to presses_for_chances, and the results are
    // read by position as median, p90 and p99.
    const TPlanOdds odds(plan, {chances.begin(), chances.end()});
    const std::vector<double> presses = odds.presses_for_chances(chances);
    const double expected = odds.expected_presses();

    if (arguments.flag("json")) {
        TJsonWriter json;
        // The target shown is target_level(plan) and not plan.target, here and in the words, so
        // both formats name the same level.
        json.begin_object()
            .field("rate", std::uint64_t{plan.params.rate})
            .field("safe", std::uint64_t{plan.params.safe})
            .field("max", std::uint64_t{plan.params.max})
            .field("from", std::uint64_t{plan.start})
            .field("target", std::uint64_t{target_level(plan)})
            .field("reachable", odds.reachable())
            .field("expected_presses", expected)
            .field("expected_presses_log10", odds.expected_presses_log10())
            .field("expected_crystallizations", odds.expected_crystallizations())
            .field("median", presses[0])
            .field("p90", presses[1])
            .field("p99", presses[2]);
        if (within)
            json.field("within", *within).field("chance_within", odds.chance_within(*within));
        // The percentiles' costs are taken from the press counts already found, so each belongs to
        // the percentile of the same name.
        if (price) {
            json.field("price", *price)
                .field("expected_cost", expected_cost(odds, *price))
                .field("median_cost", cost_of(presses[0], *price))
                .field("p90_cost", cost_of(presses[1], *price))
                .field("p99_cost", cost_of(presses[2], *price));
        }
        if (budget)
            json.field("budget", *budget)
                .field("chance_within_budget", chance_within_budget(odds, *budget, *price));
        out << json.end_object().text();
        return 0;
    }

    const auto shown = [](double value) { return utf8(format_presses(value)); };
    out << "From +" << plan.start << " to +" << target_level(plan) << " at "
        << describe(plan.params) << ":\n";
    if (!odds.reachable()) {
        out << "  the target is never reached.\n";
        return 0;
    }
    // The average is printed from its base-10 logarithm, which can stand for numbers beyond the
    // largest double, about 1.8e308. In the JSON such an average would be null, with
    // expected_presses_log10 beside it.
    out << "  on average " << utf8(format_presses_log10(odds.expected_presses_log10()))
        << " presses, " << shown(odds.expected_crystallizations())
        << " of them crystallizing the item\n"
        << "  half of all climbs within " << shown(presses[0]) << " presses, 9 in 10 within "
        << shown(presses[1]) << ", 99 in 100 within " << shown(presses[2]) << "\n";
    if (within)
        out << "  chance within " << shown(*within)
            << " presses: " << utf8(format_percent(odds.chance_within(*within))) << "\n";
    if (price)
        out << "  at " << shown(*price) << " a press: on average "
            << shown(expected_cost(odds, *price)) << ", half of all climbs within "
            << shown(cost_of(presses[0], *price)) << "\n";
    if (budget)
        out << "  chance within a budget of " << shown(*budget) << ": "
            << utf8(format_percent(chance_within_budget(odds, *budget, *price))) << "\n";
    return 0;
}

} // namespace korvex::cli
