// The finished climbs as CSV, read back by a reader of RFC 4180 written out
// here: the rows are the climbs the tracker saw, with their presses,
// crystallizations, percentile and settings, and a name with commas, quotes
// and line breaks comes back whole.

#include "engine/rules/rulebook.h"
#include "engine/session/climb_csv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace korvex {
namespace {

using Row = std::vector<std::string>;

// RFC 4180: records end in CRLF, a quoted field may hold anything, "" is a quote.
std::vector<Row> read_csv(const std::string& text)
{
    std::vector<Row> rows;
    Row row;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field.push_back('"');
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field.push_back(c);
            }
        } else if (c == '"') {
            EXPECT_TRUE(field.empty()) << "a quote inside an unquoted field";
            quoted = true;
        } else if (c == ',') {
            row.push_back(field);
            field.clear();
        } else if (c == '\r') {
            EXPECT_EQ(text[i + 1], '\n');
            ++i;
            row.push_back(field);
            field.clear();
            rows.push_back(row);
            row.clear();
        } else {
            EXPECT_NE(c, '\n') << "a bare line feed";
            field.push_back(c);
        }
    }
    EXPECT_TRUE(row.empty() && field.empty()) << "no CRLF after the last record";
    return rows;
}

std::string export_csv(const TClimbTracker& tracker)
{
    std::string bytes;
    EXPECT_TRUE(write_climbs_csv(tracker, [&](std::string_view piece) {
        bytes.append(piece);
        return true;
    }));
    return bytes;
}

// Plays presses by hand: true a success, false a failure.
void play(TEnchantState& state, TClimbTracker& tracker, const std::vector<bool>& presses)
{
    for (const bool success : presses) {
        const std::uint16_t before = state.enchant_level;
        state.enchant_level =
            before >= state.max_enchant || !success ? 0 : static_cast<std::uint16_t>(before + 1);
        tracker.press(before, state);
    }
}

const Row header{"climb", "presses", "crystallizations", "percentile", "item", "rate",
                 "safe",  "max"};

TEST(ClimbCsv, ReadsBackAsTheClimbsSinceTheLastReset)
{
    TEnchantState state;
    state.enchant_rate = 50;
    state.safe_enchant = 1;
    state.max_enchant = 3;
    TClimbTracker tracker(state);
    EXPECT_EQ(read_csv(export_csv(tracker)), std::vector<Row>{header});

    play(state, tracker, {true, true, true, false}); // 3 presses, then one at the maximum
    tracker.reset();
    state.item_name = u"Bow, \"the\" best\r\nof all";
    play(state, tracker, {true, false, true, true, false, true, true, true, false});
    state.item_name = u"Ax\u00e9";
    play(state, tracker, {true, true, true});

    // The percentiles by counting the climbs press by press at R 50, S 1,
    // M 3: within 3 presses only the clean climb, both risky presses
    // succeeding (1/4); within 8, 9/16 of all climbs.
    const std::vector<Row> expected{
        header,
        {"1", "8", "2", "56.25", "Bow, \"the\" best\r\nof all", "50", "1", "3"},
        {"2", "3", "0", "25.00", "Ax\xC3\xA9", "50", "1", "3"},
    };
    EXPECT_EQ(read_csv(export_csv(tracker)), expected);

    tracker.settings_stored(state); // other odds: the climbs are forgotten
    EXPECT_EQ(read_csv(export_csv(tracker)), std::vector<Row>{header});
}

// Percentiles that need rounding, counted press by press at R 30, S 1,
// M 3: within 8 presses 12123/50000 of all climbs (24.246 %), within 11
// 3350259/10000000 (33.50259 %).
TEST(ClimbCsv, PercentilesAreRoundedToHundredths)
{
    TEnchantState state;
    state.enchant_rate = 30;
    state.safe_enchant = 1;
    state.max_enchant = 3;
    TClimbTracker tracker(state);
    play(state, tracker, {true, false, true, true, false, true, true, true});
    play(state, tracker, {false}); // at the maximum: no climb's press
    play(state, tracker, {true, false, true, false, true, false, true, false, true, true, true});
    const std::vector<Row> expected{
        header,
        {"1", "8", "2", "24.25", "Bow of Peril", "30", "1", "3"},
        {"2", "11", "4", "33.50", "Bow of Peril", "30", "1", "3"},
    };
    EXPECT_EQ(read_csv(export_csv(tracker)), expected);
}

// Under a rulebook the percentile is the rulebook's own: at +0 half the
// presses succeed (the rest stay), so a climb of k presses to +1 is done
// within k with 1 - 2^-k. Rate and safe are the rulebook's per level, left
// empty; under pity the climbs aren't placed at all.
TEST(ClimbCsv, UnderARulebookThePercentileAndMaximumAreItsOwn)
{
    TRulebook rules;
    rules.levels = {{0.5, 0.5, 0, 0, 0}};
    TEnchantState state;
    state.max_enchant = 1; // the rulebook's maximum, for play's wrap
    state.rules = std::make_shared<const TRulebook>(rules);
    TClimbTracker tracker(state);
    play(state, tracker, {true, false, false, false, true});
    EXPECT_EQ(read_csv(export_csv(tracker)),
              (std::vector<Row>{header,
                                {"1", "1", "0", "50.00", "Bow of Peril", "", "", "1"},
                                {"2", "3", "0", "87.50", "Bow of Peril", "", "", "1"}}));

    rules.pity = {TPityKind::forced, 3, 0, 1};
    state.rules = std::make_shared<const TRulebook>(rules);
    state.enchant_level = 0;
    TClimbTracker pity(state);
    play(state, pity, {true});
    EXPECT_EQ(read_csv(export_csv(pity)),
              (std::vector<Row>{header, {"1", "1", "0", "", "Bow of Peril", "", "", "1"}}));
}

// Written in stretches while climbs go on: the rows are the climbs finished
// when the writer was made, each length's percentile the same in every
// stretch (the hand counts above at R 50, S 1, M 3); a Reset meanwhile ends
// the writing as failed.
TEST(ClimbCsv, StretchesHoldTheClimbsAsTheyStoodAndStopAtAReset)
{
    TEnchantState state;
    state.enchant_rate = 50;
    state.safe_enchant = 1;
    state.max_enchant = 3;
    TClimbTracker tracker(state);
    const std::vector<bool> clean{true, true, true, false};
    const std::vector<bool> eight{true, false, true, true, false, true, true, true, false};
    for (int i = 0; i < 500; ++i)
        play(state, tracker, i % 3 == 0 ? eight : clean);
    std::string bytes;
    TClimbCsvWriter writer(tracker, [&](std::string_view piece) {
        bytes.append(piece);
        return true;
    });
    while (writer.write_rows(7))
        play(state, tracker, clean);
    EXPECT_TRUE(writer.finish());
    const std::vector<Row> rows = read_csv(bytes);
    ASSERT_EQ(rows.size(), 501u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const bool long_one = (i - 1) % 3 == 0;
        EXPECT_EQ(rows[i][1], long_one ? "8" : "3") << i;
        EXPECT_EQ(rows[i][3], long_one ? "56.25" : "25.00") << i;
    }

    TClimbCsvWriter stopped(tracker, [](std::string_view) { return true; });
    EXPECT_TRUE(stopped.write_rows(7));
    tracker.reset();
    EXPECT_FALSE(stopped.write_rows(7));
    EXPECT_FALSE(stopped.finish());
}

TEST(ClimbCsv, FieldsAreQuotedOnlyWhereTheyMustBe)
{
    const auto field = [](std::u16string_view text) {
        std::string bytes;
        const TByteSink sink = [&](std::string_view piece) {
            bytes.append(piece);
            return true;
        };
        TUtf8Writer out(sink);
        put_csv_field(out, text);
        out.finish();
        return bytes;
    };
    EXPECT_EQ(field(u"Bow of Peril"), "Bow of Peril");
    EXPECT_EQ(field(u"a,b"), "\"a,b\"");
    EXPECT_EQ(field(u"say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(field(u"\""), "\"\"\"\"");
    EXPECT_EQ(field(u"two\nlines"), "\"two\nlines\"");
    EXPECT_EQ(field(u""), "");
}

} // namespace
} // namespace korvex
