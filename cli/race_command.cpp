#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/rules_options.h"
#include "engine/odds/odds_text.h"
#include "engine/odds/race.h"

#include <array>

namespace korvex::cli {

int run_race(std::span<const std::string_view> words, std::ostream& out)
{
    const TArguments arguments(words, {"rate", "safe", "max", "target", "from", "b-rate", "b-safe",
                                       "b-max", "b-target", "b-from"});
    if (!arguments.operands().empty())
        throw TUsageError("race takes no operand: \"" + arguments.operands().front() + "\"");
    const TClimbPlan a = read_plan(arguments);
    const TClimbPlan b = read_plan(arguments, "b-", &a);
    const TPlanOdds a_odds(a);
    const TPlanOdds b_odds(b);
    const TRaceFigures figures = race_figures(a_odds, b_odds);
    const TRace& race = figures.race;

    if (arguments.flag("json")) {
        TJsonWriter json;
        json.begin_object();
        for (const auto& [name, plan] : {std::pair{"a", &a}, std::pair{"b", &b}}) {
            json.key(name)
                .begin_object()
                .field("rate", std::uint64_t{plan->params.rate})
                .field("safe", std::uint64_t{plan->params.safe})
                .field("max", std::uint64_t{plan->params.max})
                .field("from", std::uint64_t{plan->start})
                .field("target", std::uint64_t{target_level(*plan)})
                .end_object();
        }
        json.field("a_first", race.a_first)
            .field("b_first", race.b_first)
            .field("same", race.same)
            .field("error", figures.error);
        out << json.end_object().text();
        return 0;
    }
    const std::array<double, 3> shares{race.a_first, race.b_first, race.same};
    const std::vector<std::u16string> shown = format_shares(shares);
    const auto plan_words = [](const TClimbPlan& plan) {
        return std::string("+") + std::to_string(plan.start) + " to +" +
               std::to_string(target_level(plan)) + " at " + describe(plan.params);
    };
    out << "A: " << plan_words(a) << "\nB: " << plan_words(b) << "\n"
        << "  A needs fewer presses: " << utf8(shown[0]) << "\n"
        << "  B needs fewer presses: " << utf8(shown[1]) << "\n"
        << "  both the same: " << utf8(shown[2]) << "\n";
    return 0;
}

} // namespace korvex::cli
