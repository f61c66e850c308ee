// Rulebooks written and read back: the file, the shared line, the presets
// they start from, and each fault named by line and field.

#include "engine/rules/rules_check.h"
#include "engine/rules/rules_file.h"
#include "engine/rules/rules_presets.h"
#include "engine/rules/rules_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace korvex {
namespace {

// Doubles with no short decimal form, a name that needs escaping, and every
// part switched on.
TRulebook awkward_rules()
{
    // The chances here are awkward but still keep to the rules, because rules_from_text refuses a
    // rulebook with a fault in it and the round trip would then fail for the wrong reason.
    TRulebook rules;
    // In UTF-8 the three non-ASCII characters take two, three and four bytes. The newline matters
    // too: the reader refuses a quoted text that runs past the end of its line, so the writer has
    // to escape it.
    rules.name = "Quote \" back\\slash; semi\ttab \u00e9\u20ac \U0001F525\nline";
    // Each row is success, stay, down, destroy, price. The price 0.30000000000000004 is what 0.1 +
    // 0.2 gives in doubles, and 5e-324 is the smallest double above zero, so a writer that rounds
    // or drops digits fails the exact comparison.
    rules.levels = {{1.0 / 3, 0.1, 0.2, 1e-300, 0.30000000000000004},
                    {0.7, 0, 0, 0.3, 1e21},
                    {5e-324, 0, 0, 0, 0},
                    {1, 0, 0, 0, 123456.789}};
    // Must not exceed the number of levels, here 4, or the rulebook is refused.
    rules.after_destroy = 2;
    rules.destroy_price = 2.0 / 3;
    rules.protection = {true, 1, TProtectedFailure::drops, 0.125};
    rules.pity = {TPityKind::growing, 0, 0.07, 0.9};
    return rules;
}

std::vector<TRulebook> round_trip_cases()
{
    // The second case is a default rulebook with no levels at all, which counts as valid and has
    // to survive both forms.
    std::vector<TRulebook> cases{awkward_rules(), TRulebook{}};
    for (const TRulesPreset& preset : rules_presets({67, 3, 16}))
        cases.push_back(preset.rules);
    TRulebook forced;
    // The chances add up to exactly 1, the highest sum allowed, so nothing is left over for
    // crystallization.
    forced.levels = {{0.5, 0.5, 0, 0, 1}};
    // 65535 is the largest count the reader accepts; 65536 is refused as out of range.
    forced.pity = {TPityKind::forced, 65535, 0, 1};
    // Starting at 65535 would be a fault for a one-level table if protection were on. Switched
    // off, it passes the check, and its fields must still be kept rather than reset to defaults.
    forced.protection = {false, 65535, TProtectedFailure::stays, 0};
    cases.push_back(forced);
    return cases;
}

TEST(RulesFile, EveryRulebookReadsBackExactlyFromTheFileAndTheSharedLine)
{
    for (const TRulebook& rules : round_trip_cases()) {
        SCOPED_TRACE(rules.name);
        // The error is compared before the rules, so a failed read shows its message next to the
        // mismatch.
        const TRulesRead file = read_rules_file(write_rules_file(rules));
        EXPECT_EQ(file.error, "");
        EXPECT_EQ(file.rules, rules);
        const std::string line = rules_to_text(rules);
        // The name of the awkward rulebook holds spaces, a tab and a newline, so this fails if the
        // name goes into the line unencoded.
        EXPECT_EQ(line.find_first_of(" \n\r\t"), std::string::npos);
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the line begins with the prefix and version 1.
        EXPECT_EQ(line.rfind("korvex-rules:1:", 0), 0u);
        // Blanks and a line end picked up around the line when it is pasted must not count as
        // damage.
        const TRulesRead shared = rules_from_text("  " + line + "\r\n");
        EXPECT_EQ(shared.error, "");
        EXPECT_EQ(shared.rules, rules);
    }
}

TEST(RulesFile, WritesStableReadableText)
{
    TRulebook rules;
    rules.name = "Two levels";
    // Binary fractions, so the expected decimals are exact. The second row adds up to 0.9375 and
    // leaves 0.0625 to crystallize, a remainder the file does not write out.
    rules.levels = {{1, 0, 0, 0, 10}, {0.25, 0.5, 0.125, 0.0625, 2.5}};
    rules.after_destroy = 1;
    rules.destroy_price = 300;
    // The whole text is pinned: field order, indentation, one level to a line, 10 rather than
    // 10.0, and the default protection and pity written out in full. A change in the writer's
    // layout has to be made here as well.
    EXPECT_EQ(
        write_rules_file(rules),
        "{\n"
        "  \"format\": \"korvex-rules\",\n"
        "  \"version\": 1,\n"
        "  \"name\": \"Two levels\",\n"
        "  \"after_destroy\": 1,\n"
        "  \"destroy_price\": 300,\n"
        "  \"protection\": {\"on\": false, \"from\": 0, \"becomes\": \"stays\", \"price\": 0},\n"
        "  \"pity\": {\"kind\": \"none\", \"failures\": 0, \"step\": 0, \"cap\": 1},\n"
        "  \"levels\": [\n"
        "    {\"success\": 1, \"stay\": 0, \"down\": 0, \"destroy\": 0, \"price\": 10},\n"
        "    {\"success\": 0.25, \"stay\": 0.5, \"down\": 0.125, \"destroy\": 0.0625, "
        "\"price\": 2.5}\n"
        "  ]\n"
        "}\n");
}

TEST(RulesFile, LeftOutFieldsTakeTheirDefaultsAndEscapesAreRead)
{
    // The text opens with a UTF-8 byte order mark, and the version 1.0 must count as 1. The
    // doubled backslashes leave the escapes for the reader to decode: the pair d83d, dd25 joins as
    // 0x10000 + 0x3d * 0x400 + 0x125 = 0x1F525.
    const TRulesRead read =
        read_rules_file("\xEF\xBB\xBF{\"format\": \"korvex-rules\", \"version\": 1.0,\n"
                        " \"name\": \"A\\u00e9\\ud83d\\udd25\\/\",\n"
                        " \"levels\": [{\"success\": 0.5e0}, {\"price\": -0, \"stay\": 1E-1}]}");
    ASSERT_EQ(read.error, "");
    TRulebook expected;
    expected.name = "A\u00e9\U0001F525/";
    // The second level gives its price before its stay, so fields are matched by name and not by
    // order. Its -0 compares equal to the 0 expected here.
    expected.levels = {{0.5, 0, 0, 0, 0}, {0, 0.1, 0, 0, 0}};
    EXPECT_EQ(read.rules, expected);
}

// Each file has one fault; the message names its line and field.
TEST(RulesFile, NamesEachFaultByLineAndField)
{
    const std::string head = "{\n\"format\": \"korvex-rules\",\n\"version\": 1,\n";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "line 1: the text ends where a value should be"},
        {"[1, 2]", "line 1: not a rulebook: the file holds no object in braces"},
        {"{\"version\": 1, \"levels\": []}",
         "line 1, format: missing; this is not a rulebook file"},
        {"{\n\"format\": \"spreadsheet\"}",
         "line 2, format: \"spreadsheet\" is not \"korvex-rules\""},
        {"{\"format\": \"korvex-rules\",\n\"version\": 2, \"levels\": [], \"wings\": 1}",
         "line 2, version: version 2 is not one this program reads (it reads 1)"},
        {"{\"format\": \"korvex-rules\", \"levels\": []}", "line 1, version: missing"},
        {head + "\"levels\": [\n{\"success\": 1},\n{\"success\": 1,\n \"stay\": \"half\"}\n]}",
         "line 7, levels[1].stay: not a number"},
        {head + "\"levels\": [{\"success\": null}]}", "line 4, levels[0].success: not a number"},
        {head + "\"levels\": [{\"sucess\": 1}]}", "line 4, levels[0].sucess: unknown field"},
        {head + "\"levels\": [1]}", "line 4, levels[0]: not an object in braces"},
        {head + "\"levels\": {}}", "line 4, levels: not a list in brackets"},
        {head + "\"name\": \"x\"}", "line 1, levels: missing"},
        {head + "\"colour\": 1, \"levels\": []}", "line 4, colour: unknown field"},
        {head + "\"levels\": [{\"success\": 1e999}]}",
         "line 4, levels[0].success: too large or too small a number"},
        {head + "\"after_destroy\": 1.5, \"levels\": []}",
         "line 4, after_destroy: not a whole number from 0 to 65535"},
        {head + "\"after_destroy\": 65536, \"levels\": []}",
         "line 4, after_destroy: not a whole number from 0 to 65535"},
        {head + "\"protection\": {\"on\": 1}, \"levels\": []}",
         "line 4, protection.on: not true or false"},
        {head + "\"protection\": {\"becomes\": \"vanishes\"}, \"levels\": []}",
         "line 4, protection.becomes: not \"stays\" or \"drops\""},
        {head + "\"pity\": {\"kind\": \"mercy\"}, \"levels\": []}",
         "line 4, pity.kind: not \"none\", \"forced\" or \"growing\""},
        {head + "\"name\": 7, \"levels\": []}", "line 4, name: not a text in quotes"},
        // Faults of the rules themselves, on the line of the part they are in.
        {head + "\"levels\": [\n{\"success\": 1},\n{\"success\": 0.5,\n\"stay\": -0.1}]}",
         "line 6, levels[1]: +1: the chance to stay is negative"},
        {head + "\"levels\": [\n{\"success\": 0.7, \"destroy\": 0.4}]}",
         "line 5, levels[0]: +0: the chances add up to more than 1"},
        {head + "\"after_destroy\": 3,\n\"levels\": [{}]}",
         "line 4, after_destroy: after a destruction the item comes back at +3, above the maximum "
         "+1"},
        {head + "\"levels\": [{}],\n\"destroy_price\": -5}",
         "line 5, destroy_price: the price of replacing a destroyed item is negative"},
        {head + "\"levels\": [{}],\n\"protection\": {\"on\": true, \"from\": 1}}",
         "line 5, protection: protection starts at +1, at or above the maximum +1"},
        {head + "\"levels\": [{}],\n\"pity\": {\"kind\": \"forced\"}}",
         "line 5, pity: pity: a success forced after 0 failures in a row is no pity"},
        {head + "\"levels\": [{}], \"pity\": {\"kind\": \"growing\", \"step\": 0.1, \"cap\": 2}}",
         "line 4, pity: pity: the cap must be above 0 and at most 1"},
        // Faults of the JSON itself.
        {head + "\"levels\": [{\"success\": 1,}]}", "line 4: expected a field name in quotes"},
        {head + "\"levels\": [{\"success\": 01}]}", "line 4: a number starts with 0"},
        {head + "\"levels\": [{\"success\": .5}]}", "line 4: unexpected text"},
        {head + "\"levels\": [{\"success\": 1.}]}",
         "line 4: a number has no digits after its point"},
        {head + "\"levels\": [{\"success\": Infinity}]}", "line 4: unexpected text"},
        {head + "\"levels\": [] \"name\": \"x\"}", "line 4: expected ',' or '}'"},
        {head + "\"levels\": [],\n\"levels\": []}", "line 5: \"levels\" is given twice"},
        {head + "\"name\": \"two\nlines\", \"levels\": []}",
         "line 4: a text in quotes runs past the end of its line"},
        {head + "\"name\": \"\\ud800\", \"levels\": []}", "line 4: a \\u escape is half of a pair"},
        {head + "\"name\": \"open", "line 4: a text in quotes is not closed"},
        {head + "\"levels\": []}\n\n{}", "line 6: text after the end of the rulebook"},
        {std::string(40, '[') + std::string(40, ']'), "line 1: nested too deeply"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_rules_file(c.text).error, c.message);
    }
}

TEST(RulesText, RefusesALineThatIsNotWhole)
{
    const std::string line = rules_to_text(awkward_rules());
    std::string changed = line;
    // Picks a letter that differs from the one already there; writing 'A' regardless would leave
    // the line intact whenever the middle was an 'A'.
    changed[line.size() / 2] = changed[line.size() / 2] == 'A' ? 'B' : 'A';
    TRulebook negative;
    // rules_to_text writes invalid rules without complaint, and the refusal comes from the reading
    // side. That makes this line whole but its rules faulty, which is the last case below.
    negative.levels = {{1, 0, 0, 0, 0}, {0.5, -0.1, 0, 0, 0}};
    // The prefix with its version is 15 characters long, so the '=' put at index 20 lands in the
    // encoded part. The version is judged before that part, so version 2 gets its own message
    // instead of being called damaged.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "This is not a shared rulebook: it should start with \"korvex-rules:\"."},
        {"{\"format\": \"korvex-rules\"}",
         "This is not a shared rulebook: it should start with \"korvex-rules:\"."},
        {"korvex-rules:", "The shared rulebook is damaged: its version is missing."},
        {"korvex-rules:x:AAAA", "The shared rulebook is damaged: its version is missing."},
        {"korvex-rules:2:AAAA",
         "The shared rulebook is of version 2, which this program does not read (it reads "
         "version 1)."},
        {changed, "The shared rulebook is damaged or cut short; copy it again whole."},
        {line.substr(0, line.size() - 3),
         "The shared rulebook is damaged or cut short; copy it again whole."},
        {line + "A", "The shared rulebook is damaged or cut short; copy it again whole."},
        {line.substr(0, 20) + "=" + line.substr(21),
         "The shared rulebook is damaged or cut short; copy it again whole."},
        {"korvex-rules:1:", "The shared rulebook is damaged or cut short; copy it again whole."},
        {rules_to_text(negative),
         "The shared rulebook is not valid: +1: the chance to stay is negative."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rules_from_text(c.text).error, c.message);
    }
}

TEST(RulesText, IsShortForATypicalTable)
{
    // Sixteen levels of a chance and a price: short enough for a chat line.
    TRulebook rules;
    // The chance runs from 0.9 down to 0.55 over eight levels and then starts again, while the
    // price climbs from 0 to 1500.
    for (int level = 0; level < 16; ++level)
        rules.levels.push_back({0.9 - 0.05 * (level % 8), 0, 0, 0, 100.0 * level});
    EXPECT_LT(rules_to_text(rules).size(), 400u);
}

TEST(RulesPresets, StartWithTheSettingsRulesAndAreValidAndDistinct)
{
    // The three numbers are the success rate in percent, the count of sure levels and the maximum:
    // two levels at 1, then three at 0.5.
    const std::vector<TRulesPreset> presets = rules_presets({50, 2, 5});
    ASSERT_GE(presets.size(), 5u);
    TRulebook settings;
    settings.levels = {
        {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0.5, 0, 0, 0, 0}, {0.5, 0, 0, 0, 0}, {0.5, 0, 0, 0, 0}};
    // Only the levels were set, so equality also requires the first preset to keep the default
    // name, prices, protection and pity.
    EXPECT_EQ(presets[0].rules, settings);
    // Each flag needs just one preset to raise it, and different presets may do so.
    bool drops = false, destroys_with_protection = false, pity = false, falls = false;
    for (const TRulesPreset& preset : presets) {
        SCOPED_TRACE(preset.title);
        EXPECT_EQ(rules_error(preset.rules), "");
        for (const TRulesPreset& other : presets) {
            // Compared by address, so a preset skips itself but not another one that happens to
            // have the same title.
            if (&other == &preset)
                continue;
            EXPECT_NE(other.title, preset.title);
        }
        const auto& levels = preset.rules.levels;
        for (std::size_t level = 0; level < levels.size(); ++level) {
            drops |= levels[level].down > 0;
            // Protection has to cover the very level where destruction can happen; having both
            // somewhere in the same rulebook is not enough.
            destroys_with_protection |= levels[level].destroy > 0 && preset.rules.protection.on &&
                                        preset.rules.protection.from <= level;
            // Starting at level 4 keeps the three levels compared, 2 to 4 at the earliest, past
            // the two sure ones, and keeps the unsigned level - 2 from wrapping around.
            falls |= level >= 4 && levels[level].success < levels[level - 1].success &&
                     levels[level - 1].success < levels[level - 2].success &&
                     levels[level].price > levels[level - 1].price;
        }
        pity |= preset.rules.pity.kind != TPityKind::none;
    }
    EXPECT_TRUE(drops && destroys_with_protection && pity && falls);
}

TEST(RulesCheck, NamesEachRowsOwnFault)
{
    TRulebook rules;
    // The first and last rows add up to 1 on paper and must pass, while the second reaches 1.1.
    rules.levels = {{0.5, 0.5, 0, 0, 1},
                    {0.5, 0.6, 0, 0, 1},
                    {0.5, 0, 0, 0, -1},
                    {std::nan(""), 0, 0, 0, 0},
                    {0.2, 0.3, 0.4, 0.1, 0}};
    rules.after_destroy = 40; // a fault of the rulebook, not of a row
    const std::string expected[] = {"", "+1: the chances add up to more than 1",
                                    "+2: the price is negative",
                                    "+3: the chance of success is not a number", ""};
    // Each row is asked about on its own, so an earlier faulty row does not hide a later one, and
    // the rulebook's own fault shows up in none of them.
    for (std::size_t level = 0; level < rules.levels.size(); ++level)
        EXPECT_EQ(level_rules_error(rules, level), expected[level]) << level;
    // Index 5 is one past the last row; asking about it must give no error.
    EXPECT_EQ(level_rules_error(rules, 5), "");
}

} // namespace
} // namespace korvex
