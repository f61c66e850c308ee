/*
 * Reads a player's counts from CSV text and writes counts out in the same form. The splitter cuts
 * the text into rows one at a time, the first row that isn't blank is taken as the header and
 * fixes what each column means, and later rows are checked field by field, each into one count.
 * The first problem ends the reading with its line and column, and the rows read before it are
 * dropped. Reading and writing share one list of optional columns, so names and order agree on
 * both sides.
 */
#include "engine/records/records_csv.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <map>

namespace korvex {
namespace {

// Names must be in lower case here and in the list of extras, because the comparison lowers only
// the text from the file.
constexpr std::array<std::string_view, 3> header_names{"level", "tries", "successes"};
constexpr std::size_t required_columns = 3;

// The columns that may follow, in any order, each at most once.
enum class Extra : std::uint8_t { longest_failure_run, stays, drops, destructions };
// In the order of the enum above: positions in this array are cast to Extra and back, so a change
// to one needs the same change to the other.
constexpr std::array<std::string_view, 4> extra_names{"longest_failure_run", "stays", "drops",
                                                      "destructions"};

// Gives a reference into the count, so one function serves both to fill a field and to read it. It
// needs a count that can be changed, which is why the writer works on copies.
std::optional<std::uint64_t>& extra_field(TLevelCount& count, Extra extra)
{
    switch (extra) {
    case Extra::longest_failure_run: return count.longest_failure_run;
    case Extra::stays: return count.stays;
    case Extra::drops: return count.drops;
    case Extra::destructions: break;
    }
    return count.destructions;
}

struct Field {
    std::string text;
    bool quoted = false;
};

struct Row {
    std::size_t line = 0;
    std::vector<Field> fields;
};

// Splits the text into rows by the RFC's grammar; a quoted field may hold
// line breaks, so a row's line is where it starts.
class Splitter {
public:
    // Keeps only a view, so the text must outlive the splitter. Were the mark left in, its three
    // bytes would stick to the first header name and "level" would not match.
    explicit Splitter(std::string_view text) : text_(text)
    {
        if (text_.starts_with("\xEF\xBB\xBF")) // a spreadsheet's byte-order mark
            text_.remove_prefix(3);
    }

    bool done() const { return at_ >= text_.size(); }

    // The next row, or the error that stopped it.
    std::optional<TRecordsCsvError> next(Row& row)
    {
        // Taken before any field is read, since a quoted field with line breaks moves line_ on
        // while the row is still being cut.
        row = Row{line_, {}};
        Field field;
        bool field_started = false;
        while (true) {
            if (at_ >= text_.size() || is_line_end()) {
                // A blank line yields a row with no fields, which the reader skips, while "12,5,"
                // yields three fields, the last one empty.
                if (field_started || !row.fields.empty())
                    row.fields.push_back(std::move(field));
                skip_line_end();
                return std::nullopt;
            }
            const char c = text_[at_];
            if (c == ',') {
                row.fields.push_back(std::move(field));
                field = Field{};
                field_started = true; // a comma promises a field after it
                ++at_;
                continue;
            }
            field_started = true;
            if (c == '"') {
                // Spaces before an opening quote are let through, and quoted() clears them; after
                // any other character a quote is an error.
                if (!field.text.empty() && field.text.find_first_not_of(' ') != std::string::npos)
                    return error(row, "a quote inside a field that is not quoted");
                if (auto failed = quoted(row, field))
                    return failed;
                continue;
            }
            field.text.push_back(c);
            ++at_;
        }
    }

private:
    bool is_line_end() const { return text_[at_] == '\n' || text_[at_] == '\r'; }
    // Takes "\r\n", "\n" or a lone "\r" as one line end, so the order of the two tests matters:
    // the other way round, "\r\n" would count as two lines. At the end of the text it only moves
    // the line number.
    void skip_line_end()
    {
        if (at_ < text_.size() && text_[at_] == '\r')
            ++at_;
        if (at_ < text_.size() && text_[at_] == '\n')
            ++at_;
        ++line_;
    }
    TRecordsCsvError error(const Row& row, std::string message) const
    {
        // The fields already finished plus one: the column, counted from 1, of the field being
        // read.
        return {row.line, row.fields.size() + 1, std::move(message)};
    }

    // Starts on the opening quote and stops on a comma, a line end or the end of the text, so
    // next() can never add plain characters to a field that was quoted. Commas and line breaks
    // inside are kept as text, and a doubled quote gives one quote.
    std::optional<TRecordsCsvError> quoted(const Row& row, Field& field)
    {
        field.text.clear();
        field.quoted = true;
        ++at_;
        while (true) {
            if (at_ >= text_.size())
                return error(row, "a quote that is never closed");
            const char c = text_[at_++];
            if (c == '"') {
                if (at_ < text_.size() && text_[at_] == '"') {
                    field.text.push_back('"');
                    ++at_;
                    continue;
                }
                while (at_ < text_.size() && text_[at_] == ' ')
                    ++at_;
                if (at_ < text_.size() && text_[at_] != ',' && !is_line_end())
                    return error(row, "text after the closing quote");
                return std::nullopt;
            }
            // at_ is already past c here, so text_[at_] is the character after it. A "\r\n" pair
            // is counted once, at its "\n"; a "\r" on its own counts by itself.
            if (c == '\n' || (c == '\r' && (at_ >= text_.size() || text_[at_] != '\n')))
                ++line_;
            field.text.push_back(c);
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
};

// The result is a view into the text passed in, valid only as long as that text is.
std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view blank = " \t\r\n";
    const auto first = text.find_first_not_of(blank);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blank) - first + 1);
}

bool same_name(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return (x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x) == y;
    });
}

std::string quoted_text(std::string_view text)
{
    return std::string("\"") + std::string(text) + "\"";
}

// A whole number at most `largest`, or the reason it is not.
std::optional<std::string> whole_number(std::string_view name, std::string_view raw,
                                        bool plus_allowed, std::uint64_t largest,
                                        std::uint64_t& value)
{
    std::string_view text = trimmed(raw);
    if (text.empty())
        return std::string(name) + " is empty";
    if (plus_allowed && text.front() == '+')
        text.remove_prefix(1);
    // from_chars takes no sign for an unsigned type and stops at the first character that is no
    // digit, so "-3" fails at once and "1.5" stops short of the end; both are refused below as not
    // whole. A lone "+" is left empty and refused too.
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure == std::errc::result_out_of_range ||
        (failure == std::errc{} && end == text.data() + text.size() && value > largest))
        return std::string(name) + " is too large: " + quoted_text(trimmed(raw));
    if (failure != std::errc{} || end != text.data() + text.size())
        return std::string(name) + " is not a whole number: " + quoted_text(trimmed(raw));
    return std::nullopt;
}

} // namespace

std::string TRecordsCsvError::text() const
{
    return std::string("line ") + std::to_string(line) + ", column " + std::to_string(column) +
           ": " + message;
}

TRecordsCsv read_records_csv(std::string_view text)
{
    TRecordsCsv result;
    Splitter splitter(text);
    Row row;
    // Clears both lists so that an error never comes with half a file. The line is taken from
    // `row`, which must therefore be the row at fault when this is called.
    const auto fail = [&](std::size_t column, std::string message) {
        result.error = TRecordsCsvError{row.line, column, std::move(message)};
        result.counts.clear();
        result.lines.clear();
        return result;
    };
    std::size_t columns = 0;    // 0 until the header is read
    std::vector<Extra> extras; // the columns after successes, in order
    // Only rows that passed their checks are entered, with the line each level first stood on.
    std::map<std::uint64_t, std::size_t> line_of_level;
    while (!splitter.done()) {
        if (auto failed = splitter.next(row)) {
            result.error = std::move(failed);
            result.counts.clear();
            result.lines.clear();
            return result;
        }
        if (row.fields.empty())
            continue;
        if (columns == 0) {
            // Runs over at least the three required columns, so a header of "level,tries" is told
            // that column 3 is missing rather than being read past its end.
            for (std::size_t i = 0; i < std::max(row.fields.size(), required_columns); ++i) {
                const std::string_view name =
                    i < row.fields.size() ? trimmed(row.fields[i].text) : "";
                if (i < required_columns) {
                    if (!same_name(name, header_names[i]))
                        return fail(i + 1, "the header must be level,tries,successes; column " +
                                               std::to_string(i + 1) + " is " +
                                               (i < row.fields.size() ? quoted_text(name)
                                                                      : "missing"));
                    continue;
                }
                const auto known = std::find_if(
                    extra_names.begin(), extra_names.end(),
                    [&](std::string_view extra) { return same_name(name, extra); });
                if (known == extra_names.end())
                    return fail(i + 1, "column " + std::to_string(i + 1) + " is " +
                                           quoted_text(name) +
                                           "; after successes may come longest_failure_run, "
                                           "stays, drops and destructions");
                const auto extra = static_cast<Extra>(known - extra_names.begin());
                // With stays in column 4 and again in column 5, the error points at column 5 and
                // names column 4 as the first.
                if (const auto twice = std::find(extras.begin(), extras.end(), extra);
                    twice != extras.end())
                    return fail(i + 1, std::string(*known) + " is already column " +
                                           std::to_string(required_columns + 1 +
                                                          (twice - extras.begin())));
                extras.push_back(extra);
            }
            // At least 3 by now, so it also marks the header as read. Later rows may be shorter
            // than this but not longer, which keeps the index into extras in range.
            columns = row.fields.size();
            continue;
        }
        if (row.fields.size() > columns)
            return fail(columns + 1,
                        std::string("more columns than the header's ") + std::to_string(columns));
        // The number of fields present is also the index of the first missing name: two fields
        // give "successes is missing" at column 3.
        if (row.fields.size() < required_columns)
            return fail(row.fields.size() + 1,
                        std::string(header_names[row.fields.size()]) + " is missing");
        std::uint64_t level = 0;
        TLevelCount count;
        constexpr auto any = std::numeric_limits<std::uint64_t>::max();
        if (auto why = whole_number("level", row.fields[0].text, true,
                                    std::numeric_limits<std::uint16_t>::max(), level))
            return fail(1, *why);
        if (auto why = whole_number("tries", row.fields[1].text, false, any, count.tries))
            return fail(2, *why);
        if (auto why = whole_number("successes", row.fields[2].text, false, any, count.successes))
            return fail(3, *why);
        // Must come before the failures are worked out below: the subtraction is unsigned and
        // would wrap to a huge number.
        if (count.successes > count.tries)
            return fail(3, std::string("successes (") + std::to_string(count.successes) +
                               ") are more than tries (" + std::to_string(count.tries) + ")");
        // Each column after successes is optional, and may be left blank on
        // a row: not counted there.
        const std::uint64_t failures = count.tries - count.successes;
        std::uint64_t outcomes = 0; // stays, drops and destructions so far
        for (std::size_t i = required_columns; i < row.fields.size(); ++i) {
            // Leaves the optional empty, which is not the same as a 0 that the player wrote down.
            if (trimmed(row.fields[i].text).empty())
                continue;
            const Extra extra = extras[i - required_columns];
            const std::string_view name = extra_names[static_cast<std::size_t>(extra)];
            std::uint64_t value = 0;
            if (auto why = whole_number(name, row.fields[i].text, false, any, value))
                return fail(i + 1, *why);
            // Held against the failures alone and not added to outcomes, since a run is made of
            // the same failures that the other columns sort by kind.
            if (extra == Extra::longest_failure_run) {
                if (value > failures)
                    return fail(i + 1, std::string("longest_failure_run (") +
                                           std::to_string(value) + ") is more than the failures (" +
                                           std::to_string(failures) + ")");
            } else {
                // Since outcomes never exceeds failures, the subtraction cannot wrap. With 10
                // tries and 3 successes there are 7 failures: 5 stays fit and leave 2, so 3 drops
                // are refused with "8 so far".
                if (value > failures - outcomes)
                    return fail(i + 1, "stays, drops and destructions (" +
                                           std::to_string(outcomes + value) +
                                           " so far) are more than the failures (" +
                                           std::to_string(failures) + ")");
                outcomes += value;
            }
            extra_field(count, extra) = value;
        }
        // emplace leaves an earlier entry as it is, so the message names the line where the level
        // first came.
        if (const auto [seen, fresh] = line_of_level.emplace(level, row.line); !fresh)
            return fail(1, std::string("level +") + std::to_string(level) + " is already on line " +
                               std::to_string(seen->second));
        // Loses nothing, as the level was held to the 16-bit maximum when it was read.
        count.level = static_cast<std::uint16_t>(level);
        result.counts.push_back(count);
        // Kept in step with counts: lines[i] is where counts[i] starts in the text.
        result.lines.push_back(row.line);
    }
    if (columns == 0) {
        row = Row{1, {}};
        return fail(1, "the header level,tries,successes is missing");
    }
    return result;
}

// Needs no quoting, as it writes only digits and the fixed names. The counts are not checked here,
// so a level given twice is written twice, which the reader refuses.
std::string write_records_csv(std::span<const TLevelCount> counts)
{
    // A column only where some count has it, in the reader's order.
    std::vector<Extra> extras;
    for (std::size_t i = 0; i < extra_names.size(); ++i) {
        const auto extra = static_cast<Extra>(i);
        if (std::any_of(counts.begin(), counts.end(), [&](TLevelCount count) {
                return extra_field(count, extra).has_value();
            }))
            extras.push_back(extra);
    }
    std::string text = "level,tries,successes";
    for (const Extra extra : extras)
        text += std::string(",") + std::string(extra_names[static_cast<std::size_t>(extra)]);
    text += "\r\n";
    for (TLevelCount count : counts) {
        text += std::to_string(count.level) + ',' + std::to_string(count.tries) + ',' +
                std::to_string(count.successes);
        for (const Extra extra : extras) {
            text += ',';
            // An empty optional leaves its cell blank, as in "12,40,10,,25" under stays and drops,
            // and the reader takes the blank as not counted.
            if (const auto value = extra_field(count, extra))
                text += std::to_string(*value);
        }
        text += "\r\n";
    }
    return text;
}

} // namespace korvex
