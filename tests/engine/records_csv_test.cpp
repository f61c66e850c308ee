/*
 * Checks reading and writing of per-level enchant counts as CSV. Accepted texts are compared as
 * parsed counts, the writer's output is compared byte for byte and then read back, and a table of
 * malformed texts goes through one parameterised test that expects an exact line, column and
 * message. Reader and writer share no state between calls: the reader returns either counts or an
 * error, so a test looks at the error before it relies on the counts.
 */
#include "engine/records/records_csv.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

TEST(RecordsCsv, ReadsWhatASpreadsheetWrites)
{
    // A byte-order mark, CRLF, a header in capitals and spaces, quoted fields
    // (a number with spaces inside the quotes), "+12", a blank line and no
    // line end at the close.
    const TRecordsCsv csv = read_records_csv(
        "\xEF\xBB\xBF Level ,TRIES,successes\r\n+12,40,14\r\n\"3\",\" 100 \",67\r\n\r\n0,5,5");
    // The message after << is evaluated only when the assertion fails, so the error is
    // dereferenced only when there is one.
    ASSERT_FALSE(csv.error) << csv.error->text();
    // Levels and numbers come out as plain values: "+12" is 12 and the quoted " 100 " is 100. The
    // extra parentheses keep the commas inside the braces from being taken as separators of macro
    // arguments.
    EXPECT_EQ(csv.counts,
              (std::vector<TLevelCount>{{12, 40, 14, {}}, {3, 100, 67, {}}, {0, 5, 5, {}}}));
    EXPECT_EQ(csv.lines, (std::vector<std::size_t>{2, 3, 5}));

    // The optional longest run of failures, left blank on a row.
    const TRecordsCsv runs =
        read_records_csv("level,tries,successes,longest_failure_run\n12,40,14,9\n13,5,1,\n");
    ASSERT_FALSE(runs.error) << runs.error->text();
    // A blank cell reads as nullopt rather than 0, which keeps "not recorded" apart from "no
    // failures in a row".
    EXPECT_EQ(runs.counts, (std::vector<TLevelCount>{{12, 40, 14, 9}, {13, 5, 1, std::nullopt}}));

    // The outcomes' columns by name in any order, each left blank where not
    // counted.
    const TRecordsCsv outcomes = read_records_csv(
        "level,tries,successes,Destructions,stays,longest_failure_run\n"
        "7,20,8,2,6,4\n8,10,3,,7,\n");
    ASSERT_FALSE(outcomes.error) << outcomes.error->text();
    // Values follow the header's names, not its order: in 2,6,4 the 2 is destructions, the 6 stays
    // and the 4 the run. The second row sits on the limit, 7 stays for 10 - 3 = 7 failures, and is
    // accepted.
    EXPECT_EQ(outcomes.counts, (std::vector<TLevelCount>{{7, 20, 8, 4, 6, {}, 2},
                                                         {8, 10, 3, {}, 7, {}, {}}}));

    const TRecordsCsv header_only = read_records_csv("level,tries,successes\n");
    // A header without rows is a valid, empty table, while a wholly empty text is an error in the
    // table below.
    EXPECT_FALSE(header_only.error);
    EXPECT_TRUE(header_only.counts.empty());
}

// Written as the reader reads it, the fourth column only where a run is
// kept (blank on the rows without one).
TEST(RecordsCsv, WritesWhatItReads)
{
    const std::vector<TLevelCount> plain{{0, 5, 5, {}}, {12, 40, 14, {}}};
    EXPECT_EQ(write_records_csv(plain), "level,tries,successes\r\n0,5,5\r\n12,40,14\r\n");
    EXPECT_EQ(read_records_csv(write_records_csv(plain)).counts, plain);

    const std::vector<TLevelCount> runs{{3, 100, 67, {}}, {12, 40, 14, 9}};
    // Row 3 has no run, yet it ends in a comma so that it has as many fields as the header.
    EXPECT_EQ(write_records_csv(runs), "level,tries,successes,longest_failure_run\r\n"
                                       "3,100,67,\r\n12,40,14,9\r\n");
    EXPECT_EQ(read_records_csv(write_records_csv(runs)).counts, runs);
    // With no counts the header is still written, so the output can be read back.
    EXPECT_EQ(write_records_csv({}), "level,tries,successes\r\n");

    // No row has drops, so that column is left out altogether. Destructions are kept on both rows
    // and stays only on the first, which leaves a blank between two commas on the second.
    const std::vector<TLevelCount> outcomes{{7, 20, 8, {}, 6, {}, 2}, {8, 10, 3, {}, {}, {}, 1}};
    EXPECT_EQ(write_records_csv(outcomes), "level,tries,successes,stays,destructions\r\n"
                                           "7,20,8,6,2\r\n8,10,3,,1\r\n");
    EXPECT_EQ(read_records_csv(write_records_csv(outcomes)).counts, outcomes);
}

struct BadLine {
    const char* text;
    // Counted from 1 over the lines of the text, blank ones included.
    std::size_t line;
    // Counts fields from 1, not characters. For a missing field it is the place where that field
    // would have stood.
    std::size_t column;
    const char* message;
};

class RecordsCsvBad : public testing::TestWithParam<BadLine> {};

TEST_P(RecordsCsvBad, NamesLineAndColumn)
{
    const BadLine& bad = GetParam();
    const TRecordsCsv csv = read_records_csv(bad.text);
    // Has to stop the test on failure, because the lines below dereference the error.
    ASSERT_TRUE(csv.error);
    EXPECT_EQ(csv.error->line, bad.line);
    EXPECT_EQ(csv.error->column, bad.column);
    EXPECT_EQ(csv.error->message, bad.message);
    EXPECT_TRUE(csv.counts.empty());
}

// Limits are checked as the fields are read: in 1,9,5,2,,3 there are 9 - 5 = 4 failures, the blank
// adds nothing, and 2 + 3 = 5 passes the limit at column 6. Level 65536 is one past what 16 bits
// hold. Levels are compared by value, so +1 repeats 1. An unclosed quote is reported at the field
// that opens it, not at the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordsCsvBad,
    testing::Values(
        BadLine{"", 1, 1, "the header level,tries,successes is missing"},
        BadLine{"level,tries\n1,2\n", 1, 3,
                "the header must be level,tries,successes; column 3 is missing"},
        BadLine{"level,presses,successes\n", 1, 2,
                "the header must be level,tries,successes; column 2 is \"presses\""},
        BadLine{"1,2,3\n", 1, 1, "the header must be level,tries,successes; column 1 is \"1\""},
        BadLine{"level,tries,successes\n1,2,1,4\n", 2, 4, "more columns than the header's 3"},
        BadLine{"level,tries,successes,longest_failure_run,x\n", 1, 5,
                "column 5 is \"x\"; after successes may come longest_failure_run, stays, "
                "drops and destructions"},
        BadLine{"level,tries,successes,streak\n", 1, 4,
                "column 4 is \"streak\"; after successes may come longest_failure_run, "
                "stays, drops and destructions"},
        BadLine{"level,tries,successes,drops,stays,DROPS\n", 1, 6, "drops is already column 4"},
        BadLine{"level,tries,successes,stays\n1,9,5,a\n", 2, 4,
                "stays is not a whole number: \"a\""},
        BadLine{"level,tries,successes,stays,drops,destructions\n1,9,5,2,,3\n", 2, 6,
                "stays, drops and destructions (5 so far) are more than the failures (4)"},
        BadLine{"level,tries,successes,destructions\n1,9,9,1\n", 2, 4,
                "stays, drops and destructions (1 so far) are more than the failures (0)"},
        BadLine{"level,tries,successes,longest_failure_run\n1,9,5,x\n", 2, 4,
                "longest_failure_run is not a whole number: \"x\""},
        BadLine{"level,tries,successes,longest_failure_run\n1,9,5,5\n", 2, 4,
                "longest_failure_run (5) is more than the failures (4)"},
        BadLine{"level,tries,successes\n1,2,1\n3,4\n", 3, 3, "successes is missing"},
        BadLine{"level,tries,successes\n1\n", 2, 2, "tries is missing"},
        BadLine{"level,tries,successes\n1,,0\n", 2, 2, "tries is empty"},
        BadLine{"level,tries,successes\n1,4o,0\n", 2, 2, "tries is not a whole number: \"4o\""},
        BadLine{"level,tries,successes\n1,-4,0\n", 2, 2, "tries is not a whole number: \"-4\""},
        BadLine{"level,tries,successes\n1,4,2.5\n", 2, 3,
                "successes is not a whole number: \"2.5\""},
        BadLine{"level,tries,successes\n+-1,4,2\n", 2, 1, "level is not a whole number: \"+-1\""},
        BadLine{"level,tries,successes\n65536,4,2\n", 2, 1, "level is too large: \"65536\""},
        BadLine{"level,tries,successes\n1,99999999999999999999,2\n", 2, 2,
                "tries is too large: \"99999999999999999999\""},
        BadLine{"level,tries,successes\n1,4,5\n", 2, 3, "successes (5) are more than tries (4)"},
        BadLine{"level,tries,successes\r\n1,4,2\r\n\r\n+1,5,1\r\n", 4, 1,
                "level +1 is already on line 2"},
        BadLine{"level,tries,successes\n1,4,\"2\n", 2, 3, "a quote that is never closed"},
        BadLine{"level,tries,successes\n1,4\"0\",2\n", 2, 2,
                "a quote inside a field that is not quoted"},
        BadLine{"level,tries,successes\n1,\"4\"0,2\n", 2, 2, "text after the closing quote"},
        // A quoted line break moves the rows after it down a line.
        BadLine{"level,\"tri\nes\",successes\n", 1, 2,
                "the header must be level,tries,successes; column 2 is \"tri\nes\""},
        BadLine{"level,tries,successes\n1,\"4\n\",2\n2,x,0\n", 4, 2,
                "tries is not a whole number: \"x\""}));

TEST(RecordsCsv, ErrorTextSaysWhere)
{
    EXPECT_EQ((TRecordsCsvError{3, 2, "tries is empty"}.text()),
              "line 3, column 2: tries is empty");
}

} // namespace
} // namespace korvex
