/*
 * Holds the table that ties each subcommand's name to its summary, help text and function. The
 * help texts are put together on the first call of commands(), each from its own part and a shared
 * block about the rules, and the table keeps views into them. main goes through the table both to
 * find the command to run and to list the commands in its usage text, so a new subcommand becomes
 * reachable by getting a row here.
 */
#include "cli/commands.h"

#include <array>

namespace korvex::cli {

std::span<const TCommand> commands()
{
    // Ends all four help texts, so a change here shows in each of them. The defaults 67, 3 and 16
    // are plain text: a change to the values the program uses has to be repeated here.
    static constexpr std::string_view rules =
        "  --rate R     success rate in percent, 0 to 100 (default 67)\n"
        "  --safe S     levels below +S always succeed (default 3)\n"
        "  --max M      the maximum level; a press there always fails (default 16)\n"
        "  --rules FILE a rulebook file (JSON, format korvex-rules) in place of the\n"
        "               three rules above: each level's own chances and price, with\n"
        "               its protection and pity; not together with --rate, --safe or --max\n";
    // Joined at run time and therefore a std::string; it is static because the table's view points
    // into its buffer and has to stay valid after the function returns. The options named must
    // agree with the list run_odds gives to TArguments, and the keys with those it writes. "Null
    // for never" rests on TJsonWriter, which writes infinity as null.
    static const std::string odds_help =
        std::string(
            "usage: korvex-cli odds [--rate R] [--safe S] [--max M | --rules FILE]\n"
            "                       [--target N] [--from L] [--within K]\n"
            "                       [--price P] [--budget B] [--json]\n"
            "\n"
            "Presses from +L (default 0) until the item first stands at +N (default the\n"
            "maximum), worked out exactly: the average, the presses that half, 9 in 10\n"
            "and 99 in 100 of all climbs are done within, and the chance within K presses\n"
            "or, at a price per press, within a budget.\n"
            "JSON keys: expected_presses, expected_crystallizations, median, p90, p99,\n"
            "chance_within (with --within), expected_cost and the percentiles' costs\n"
            "(with --price), chance_within_budget (with --budget); null for never.\n"
            "Under --rules the prices are the rulebook's (no --price), and the JSON adds\n"
            "rules, name, worked_out (false where the rulebook needs more work than a\n"
            "query may take: every figure null), exact, chance_to_finish,\n"
            "expected_destructions and the costs.\n"
            "Where the chances past a long walk are not worked out exactly, exact is\n"
            "false and such a figure is null, with <key>_low and <key>_high beside it\n"
            "(null for no bound); the words say \"at least\" or \"from ... to\".\n\n") +
        std::string(rules);
    // The shared block at the end spells out the options without a prefix, which are A's; that B's
    // carry "b-" and default to A's is said only in this part, so it has to stay here.
    static const std::string race_help =
        std::string(
            "usage: korvex-cli race [A's --rate --safe --max | --rules FILE, --target --from]\n"
            "                       [B's --b-rate --b-safe --b-max | --b-rules FILE,\n"
            "                        --b-target --b-from] [--json]\n"
            "\n"
            "Two plans, each pressed on its own item: how often A needs fewer presses\n"
            "than B, how often B fewer, how often the same. B's settings default to A's;\n"
            "each side takes a rulebook (--rules for A, --b-rules for B) or the three\n"
            "rules, and a B that gives some of its three rules beside A's rulebook takes\n"
            "the rest from the program's defaults.\n"
            "JSON keys: a, b (each plan), a_first, b_first, same, error (every share is\n"
            "within error of the truth), exact (error is 0; else the words say \"about\").\n\n") +
        std::string(rules);
    // The seed is promised as a string: many JSON readers hold numbers as doubles, exact for whole
    // numbers only up to 2^53, so a larger one written as a number could come back changed and no
    // longer repeat the run.
    static const std::string simulate_help =
        std::string(
            "usage: korvex-cli simulate [--rate R] [--safe S] [--max M | --rules FILE] [--seed S]\n"
            "                           [--until presses|maximum|level|climbs] [--count N]\n"
            "                           [--log FILE|-] [--climbs FILE|-] [--json]\n"
            "\n"
            "Presses Enchant as the program does: N presses (default 1,000,000), or until\n"
            "the maximum, +N or N climbs to the maximum. The same seed gives the same\n"
            "presses. --log writes every line of the log as text, --climbs the finished\n"
            "climbs as CSV, each to a file or standard output (-). At the end: the\n"
            "counters and whether the presses look fair.\n"
            "JSON keys: seed (as a string), presses, successes, failures, level,\n"
            "record_level, climbs, risky_presses, risky_successes, risky_p_value,\n"
            "mean_percentile, luck_p_value, spread_p_value.\n"
            "Under --rules each press follows the rulebook (its stays, drops and\n"
            "destructions have their own log lines); the JSON adds rules, name, stays,\n"
            "drops, destructions and forced_successes, each risky press is tested at its\n"
            "own level's chance, and the climbs are counted but not judged (null).\n\n") +
        std::string(rules);
    // Two numbers here repeat the code by hand: the 0.05 that the adjusted p-value is held against
    // is TRecordsCheck::significance_level, and the 5 points are the 0.05 that write_words takes
    // off the stated rate. Changing either in the code leaves this text behind unless it is
    // changed too.
    static const std::string check_help =
        std::string(
            "usage: korvex-cli check [--rate R] [--safe S] [--max M | --rules FILE] FILE|- [--json]\n"
            "\n"
            "A player's records against the stated odds. FILE is CSV with the header\n"
            "level,tries,successes and one row a level. Optional columns may follow, by\n"
            "name in any order, each blank where not counted: longest_failure_run (the\n"
            "longest run of failures in a row: how often a fair game gives one that long\n"
            "is said too) and, for a rulebook's outcomes, stays, drops and destructions\n"
            "(the failures counted by none of them crystallized the item). Each level gets\n"
            "the exact two-sided binomial test (the chance of a record no likelier than\n"
            "this one) or, where a rulebook gives the level more outcomes and they were\n"
            "counted, the same over every outcome (multinomial: exact for few tries, else\n"
            "the likelihood-ratio test's chi-square tail, \"about\" in words),\n"
            "a 95 % exact interval for its true rate and about how many more tries would\n"
            "tell a rate 5 points below the stated one (two-sided test at 5 %, 80 %\n"
            "power); the levels together are corrected by Holm's method, and the records\n"
            "look unfair where the smallest adjusted p-value is below 0.05.\n"
            "JSON keys: levels (each with level, tries, successes, stated_rate,\n"
            "observed_rate, p_value, log_p_value, p_value_adjusted, interval_low,\n"
            "interval_high, more_tries, test (binomial or multinomial), exact, with a\n"
            "run longest_failure_run and streak_p_value, and the outcomes counted),\n"
            "levels_tested, p_value_adjusted (the smallest),\n"
            "significance_level, looks_unfair.\n"
            "Under --rules each level is read against the rulebook's own chances there,\n"
            "its protection included and its pity left out (records don't show it).\n\n") +
        std::string(rules);
    // Comes after the strings because its views are taken from them as it is built. Rows appear in
    // the usage text in this order. The size is written out, so a fifth command needs it raised,
    // and a size larger than the number of rows would leave an entry with an empty name and a null
    // run.
    static const std::array<TCommand, 4> all{
        TCommand{"odds", "presses, chances and costs from any level to any target", odds_help,
                 &run_odds},
        TCommand{"race", "two plans: which needs fewer presses", race_help, &run_race},
        TCommand{"simulate", "press N times or until a goal, with a seed", simulate_help,
                 &run_simulate},
        TCommand{"check", "a player's records against the stated odds", check_help, &run_check},
    };
    // The span refers to the static array, so callers may keep it.
    return all;
}

} // namespace korvex::cli
