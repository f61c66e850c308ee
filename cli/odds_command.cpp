#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/rules_options.h"
#include "engine/odds/odds_text.h"
#include "engine/odds/plan_odds.h"

#include <array>

namespace korvex::cli {

int run_odds(std::span<const std::string_view> words, std::ostream& out)
{
    const TArguments arguments(
        words, {"rate", "safe", "max", "target", "from", "within", "price", "budget"});
    if (!arguments.operands().empty())
        throw TUsageError("odds takes no operand: \"" + arguments.operands().front() + "\"");
    const TClimbPlan plan = read_plan(arguments);
    const auto within = arguments.real("within", 0);
    const auto price = arguments.real("price", 0);
    const auto budget = arguments.real("budget", 0);
    if (budget && !price)
        throw TUsageError("--budget needs --price");

    constexpr std::array<double, 3> chances{0.5, 0.9, 0.99};
    const TPlanOdds odds(plan, {chances.begin(), chances.end()});
    const std::vector<double> presses = odds.presses_for_chances(chances);
    const double expected = odds.expected_presses();

    if (arguments.flag("json")) {
        TJsonWriter json;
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
