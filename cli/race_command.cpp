/*
 * Compares two plans, A and B, by how likely each is to need fewer presses than the other, and
 * prints the result as JSON or text. Both sides are read from one set of arguments, A first, since
 * B borrows from it whatever it leaves out. The odds objects built from the two plans go to
 * race_figures, whose shares and error bound feed either output.
 */
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "cli/rules_options.h"
#include "engine/odds/odds_text.h"
#include "engine/odds/race.h"
#include "engine/rules/rules_plan_odds.h"

#include <array>

namespace korvex::cli {

int run_race(std::span<const std::string_view> words, std::ostream& out)
{
    const TArguments arguments(words, {"rate", "safe", "max", "rules", "target", "from", "b-rate",
                                       "b-safe", "b-max", "b-rules", "b-target", "b-from"});
    if (!arguments.operands().empty())
        throw TUsageError("race takes no operand: \"" + arguments.operands().front() + "\"");
    // The order matters: B takes its defaults from A. With --target 10 and no B options at all, B
    // gets A's rules, A's start and the target 10.
    const TSidePlan a = read_side_plan(arguments);
    const TSidePlan b = read_side_plan(arguments, "b-", &a);
    // The three rules on both sides keep their own race; a rulebook on
    // either side races both as rulebooks.
    const bool by_rulebook = a.rules.rulebook || b.rules.rulebook;
    // The two constructors take the levels in opposite order: TRulesOdds has the start first,
    // TClimbPlan the target. Both are 16-bit numbers here, so swapping them would still compile.
    // When only one side has a rulebook, as_rulebook() turns the other's three rules into one, so
    // both odds have the same type.
    const TRaceFigures figures =
        by_rulebook
            ? race_figures(TRulesOdds(a.rules.as_rulebook(), a.start, a.target),
                           TRulesOdds(b.rules.as_rulebook(), b.start, b.target))
            : race_figures(TPlanOdds(TClimbPlan{a.rules.params, a.target, a.start}),
                           TPlanOdds(TClimbPlan{b.rules.params, b.target, b.start}));
    const TRace& race = figures.race;

    if (arguments.flag("json")) {
        TJsonWriter json;
        json.begin_object();
        for (const auto& [name, plan] : {std::pair{"a", &a}, std::pair{"b", &b}}) {
            json.key(name).begin_object();
            if (plan->rules.rulebook)
                json.field("rules", plan->rules.file).field("name", plan->rules.rulebook->name);
            else
                json.field("rate", std::uint64_t{plan->rules.params.rate})
                    .field("safe", std::uint64_t{plan->rules.params.safe});
            json.field("max", std::uint64_t{plan->rules.max()})
                .field("from", std::uint64_t{plan->start})
                .field("target", std::uint64_t{plan->target})
                .end_object();
        }
        // The shares go out as raw numbers, without the "about" of the text; a reader tells an
        // exact result by an error of exactly 0.
        json.field("a_first", race.a_first)
            .field("b_first", race.b_first)
            .field("same", race.same)
            .field("error", figures.error)
            .field("exact", figures.error == 0);
        out << json.end_object().text();
        return 0;
    }
    // The order here fixes the meaning of shown[0], shown[1] and shown[2] below.
    const std::array<double, 3> shares{race.a_first, race.b_first, race.same};
    const std::vector<std::u16string> shown = format_shares(shares);
    const auto plan_words = [](const TSidePlan& plan) {
        return std::string("+") + std::to_string(plan.start) + " to +" +
               std::to_string(plan.target) + (plan.rules.rulebook ? " under " : " at ") +
               describe(plan.rules);
    };
    // Where a tail was not worked out to the end, every share is within
    // `error` of the truth.
    const std::string about = figures.error > 0 ? "about " : "";
    out << "A: " << plan_words(a) << "\nB: " << plan_words(b) << "\n"
        << "  A needs fewer presses: " << about << utf8(shown[0]) << "\n"
        << "  B needs fewer presses: " << about << utf8(shown[1]) << "\n"
        << "  both the same: " << about << utf8(shown[2]) << "\n";
    if (figures.error > 0)
        out << "  (each within " << utf8(format_percent(figures.error)) << " of the truth)\n";
    return 0;
}

} // namespace korvex::cli
