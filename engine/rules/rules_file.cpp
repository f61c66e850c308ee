/*
 * Converts rulebook text to a TRulebook and back. Reading goes in stages that each rely on the one
 * before: parse into a JSON tree, check format and version, copy the fields, then judge the
 * finished rulebook with rules_error. After the parse, the first fault in a stage is thrown and
 * turned into the error text at the top, so nothing later runs. The copy also notes source lines
 * of the levels and of four other parts, which lets a fault found in the finished rulebook still
 * be placed in the text. Writing is one pass that builds a string and checks nothing.
 */
#include "engine/rules/rules_file.h"

#include "engine/rules/detail/json_tree.h"
#include "engine/rules/rules_check.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>

namespace korvex {

namespace {

using detail::TJsonValue;

// Carries a fault from any depth of the readers up to read_rules_file, which catches it and words
// it. An empty `where` means the document as a whole.
struct TFieldFault {
    std::size_t line;
    std::string where;
    std::string message;
};

// Never returns, so the code after a failed test may rely on that test: read_number can read
// value.number and check_kind can dereference its pointers without an else branch.
[[noreturn]] void fault(const TJsonValue& value, std::string where, std::string message)
{
    throw TFieldFault{value.line, std::move(where), std::move(message)};
}

double read_number(const TJsonValue& value, const std::string& where)
{
    if (value.kind != TJsonValue::Kind::number)
        fault(value, where, "not a number");
    if (!value.number_in_range)
        fault(value, where, "too large or too small a number");
    return value.number;
}

std::uint16_t read_count(const TJsonValue& value, const std::string& where)
{
    const double number = read_number(value, where);
    // The range is tested before the cast, because converting a double that doesn't fit the
    // integer type is undefined. 3.0 passes, 2.5 differs from its floor of 2 and is refused, and
    // 65536 is over the maximum.
    if (number < 0 || number > std::numeric_limits<std::uint16_t>::max() ||
        number != std::floor(number))
        fault(value, where, "not a whole number from 0 to 65535");
    return static_cast<std::uint16_t>(number);
}

bool read_bool(const TJsonValue& value, const std::string& where)
{
    if (value.kind != TJsonValue::Kind::boolean)
        fault(value, where, "not true or false");
    return value.boolean;
}

// The reference points into the JSON tree, so it is good only while the tree lives;
// read_rules_file holds the tree until all fields are copied.
const std::string& read_string(const TJsonValue& value, const std::string& where)
{
    if (value.kind != TJsonValue::Kind::string)
        fault(value, where, "not a text in quotes");
    return value.text;
}

using TFieldReader = std::function<void(const TJsonValue&, const std::string& where)>;

// Hands each member of an object to the reader of its name; a name with no
// reader is a fault.
void read_object(const TJsonValue& object, const std::string& where,
                 const std::vector<std::pair<std::string_view, TFieldReader>>& readers)
{
    if (object.kind != TJsonValue::Kind::object)
        fault(object, where, "not an object in braces");
    for (const auto& [key, value] : object.members) {
        // Builds the path shown in messages: `on` inside `protection` gives "protection.on", while
        // at the root, where the path is empty, the key stands alone.
        const std::string field = where.empty() ? key : where + "." + key;
        bool known = false;
        for (const auto& [name, reader] : readers)
            if (name == key) {
                reader(value, field);
                known = true;
            }
        if (!known)
            fault(value, field, "unknown field");
    }
}

// Looks a field up ahead of the full read. Gives the first member of that name, or null when there
// is none; the pointer leads into the object, so the object must outlive it.
const TJsonValue* member(const TJsonValue& object, std::string_view key)
{
    for (const auto& [name, value] : object.members)
        if (name == key)
            return &value;
    return nullptr;
}

// Runs before read_rulebook so that a file of another kind or version is refused for that reason,
// not for the first field name this reader doesn't know.
void check_kind(const TJsonValue& root)
{
    if (root.kind != TJsonValue::Kind::object)
        fault(root, {}, "not a rulebook: the file holds no object in braces");
    const TJsonValue* format = member(root, "format");
    if (!format)
        fault(root, "format", "missing; this is not a rulebook file");
    if (read_string(*format, "format") != rules_file_format)
        fault(*format, "format",
              "\"" + format->text + "\" is not \"" + std::string(rules_file_format) + "\"");
    const TJsonValue* version = member(root, "version");
    if (!version)
        fault(root, "version", "missing");
    const double number = read_number(*version, "version");
    // Compared as a double, so 1 and 1.0 both pass and 1.5 is refused without being cut down to 1.
    if (number != rules_file_version) {
        char text[32];
        // to_chars gives the shortest form, so a version of 2 is quoted as "2"; std::to_string
        // would have made it "2.000000".
        const auto end = std::to_chars(text, text + sizeof text, number).ptr;
        fault(*version, "version",
              "version " + std::string(text, end) + " is not one this program reads (it reads " +
                  std::to_string(rules_file_version) + ")");
    }
}

// Copies the tree into a fresh TRulebook, so a field the file leaves out keeps its default. On
// return level_lines has one entry per level, in the same order as rules.levels, and part_lines is
// changed only for the parts that are present.
TRulebook read_rulebook(const TJsonValue& root, std::vector<std::size_t>& level_lines,
                        std::array<std::size_t, 4>& part_lines)
{
    TRulebook rules;
    bool has_levels = false;
    // Wraps a reader so that the line of its value is stored before the reader runs. The line is
    // held by reference, to write into part_lines; the reader is held by value, since the lambda
    // passed in is a temporary.
    auto noted = [](std::size_t& line, TFieldReader reader) {
        return [&line, reader](const TJsonValue& value, const std::string& where) {
            line = value.line;
            reader(value, where);
        };
    };
    read_object(
        root, {},
        {{"format", [](const TJsonValue&, const std::string&) {}},
         {"version", [](const TJsonValue&, const std::string&) {}},
         {"name", [&](const TJsonValue& value,
                      const std::string& where) { rules.name = read_string(value, where); }},
         {"after_destroy", noted(part_lines[0],
                                 [&](const TJsonValue& value, const std::string& where) {
                                     rules.after_destroy = read_count(value, where);
                                 })},
         {"destroy_price", noted(part_lines[1],
                                 [&](const TJsonValue& value, const std::string& where) {
                                     rules.destroy_price = read_number(value, where);
                                 })},
         {"protection", noted(part_lines[2],
                              [&](const TJsonValue& value, const std::string& where) {
                                  TProtection& protection = rules.protection;
                                  // The nested object goes through read_object as well, so its
                                  // unknown names are faults too, and a field missing from it
                                  // keeps the default already in rules.protection.
                                  read_object(
                                      value, where,
                                      {{"on",
                                        [&](const TJsonValue& v, const std::string& w) {
                                            protection.on = read_bool(v, w);
                                        }},
                                       {"from",
                                        [&](const TJsonValue& v, const std::string& w) {
                                            protection.from = read_count(v, w);
                                        }},
                                       {"becomes",
                                        [&](const TJsonValue& v, const std::string& w) {
                                            const std::string& word = read_string(v, w);
                                            // The words must match exactly, case included, and
                                            // must stay the same as those write_rules_file puts
                                            // out, or a written file would not read back.
                                            if (word == "stays")
                                                protection.becomes = TProtectedFailure::stays;
                                            else if (word == "drops")
                                                protection.becomes = TProtectedFailure::drops;
                                            else
                                                fault(v, w, "not \"stays\" or \"drops\"");
                                        }},
                                       {"price", [&](const TJsonValue& v, const std::string& w) {
                                            protection.price = read_number(v, w);
                                        }}});
                              })},
         {"pity", noted(part_lines[3],
                        [&](const TJsonValue& value, const std::string& where) {
                            TPity& pity = rules.pity;
                            read_object(value, where,
                                        {{"kind",
                                          [&](const TJsonValue& v, const std::string& w) {
                                              const std::string& word = read_string(v, w);
                                              // A new pity kind needs a word here and in
                                              // write_rules_file, which writes "none" for a kind
                                              // it doesn't name.
                                              if (word == "none")
                                                  pity.kind = TPityKind::none;
                                              else if (word == "forced")
                                                  pity.kind = TPityKind::forced;
                                              else if (word == "growing")
                                                  pity.kind = TPityKind::growing;
                                              else
                                                  fault(v, w,
                                                        "not \"none\", \"forced\" or \"growing\"");
                                          }},
                                         {"failures",
                                          [&](const TJsonValue& v, const std::string& w) {
                                              pity.failures = read_count(v, w);
                                          }},
                                         {"step",
                                          [&](const TJsonValue& v, const std::string& w) {
                                              pity.step = read_number(v, w);
                                          }},
                                         {"cap", [&](const TJsonValue& v, const std::string& w) {
                                              pity.cap = read_number(v, w);
                                          }}});
                        })},
         {"levels", [&](const TJsonValue& value, const std::string& where) {
              // Set even for an empty list, so `[]` is not reported as missing; whether a rulebook
              // without levels is valid is left to rules_error.
              has_levels = true;
              if (value.kind != TJsonValue::Kind::array)
                  fault(value, where, "not a list in brackets");
              // Level counts are cast to 16 bits in the odds code, so 65535 is the largest count
              // that survives; 65536 would wrap to 0.
              if (value.items.size() > std::numeric_limits<std::uint16_t>::max())
                  fault(value, where, "more than 65535 levels");
              for (std::size_t i = 0; i < value.items.size(); ++i) {
                  // A new rule for each entry, so a field left out takes the default and not the
                  // value of the level before.
                  TLevelRule rule;
                  const TJsonValue& item = value.items[i];
                  // The returned reader writes straight into a field of `rule`, so read_object has
                  // to finish before the rule is copied into rules.levels below.
                  auto number_into = [](double& field) {
                      return [&field](const TJsonValue& v, const std::string& w) {
                          field = read_number(v, w);
                      };
                  };
                  read_object(item, where + "[" + std::to_string(i) + "]",
                              {{"success", number_into(rule.success)},
                               {"stay", number_into(rule.stay)},
                               {"down", number_into(rule.down)},
                               {"destroy", number_into(rule.destroy)},
                               {"price", number_into(rule.price)}});
                  rules.levels.push_back(rule);
                  // Kept in step with the push above: check_rules indexes level_lines by level
                  // number without a bounds check.
                  level_lines.push_back(item.line);
              }
          }}});
    if (!has_levels)
        fault(root, "levels", "missing");
    return rules;
}

// The first fault rules_error finds, placed on the line of the part it is in.
// The parts are tried in the order rules_error checks them.
void check_rules(const TRulebook& rules, const std::vector<std::size_t>& level_lines,
                 const std::array<std::size_t, 4>& part_lines)
{
    // rules_error judges the whole rulebook but gives no line. The tests below only find the part
    // to blame; the text shown is this first message, whichever test matches.
    const std::string message = rules_error(rules);
    if (message.empty())
        return;
    // fault needs a JSON value just for its line, so an otherwise blank one is made here. Since
    // fault throws, the first call of `at` ends the search.
    auto at = [&message](std::size_t line, std::string where) {
        TJsonValue place;
        place.line = line;
        fault(place, std::move(where), message);
    };
    // Equal to the number of levels is still allowed: with 10 levels, 10 passes and 11 is placed
    // here.
    if (rules.after_destroy > rules.levels.size())
        at(part_lines[0], "after_destroy");
    for (std::size_t level = 0; level < rules.levels.size(); ++level)
        if (!level_rules_error(rules, level).empty())
            at(level_lines[level], "levels[" + std::to_string(level) + "]");
    // Only the price under test differs from the defaults, so a fault in the probe must come from
    // it. This relies on a default TRulebook passing rules_error.
    TRulebook probe;
    probe.destroy_price = rules.destroy_price;
    if (!rules_error(probe).empty())
        at(part_lines[1], "destroy_price");
    // Starts afresh so that only the protection is on trial. The levels are default ones, but as
    // many as in the real rulebook, so a limit that depends on their number is judged correctly.
    probe = TRulebook{};
    probe.levels.resize(rules.levels.size());
    probe.protection = rules.protection;
    if (!rules_error(probe).empty())
        at(part_lines[2], "protection");
    // Reached by elimination: every other part has passed. A check added to rules_error for
    // another part needs its own test above, or its fault would be placed on the pity.
    at(part_lines[3], "pity");
}

std::string number_text(double value)
{
    // JSON has no literal for infinity or NaN. read_number refuses the null, so a file holding one
    // does not read back.
    if (!std::isfinite(value))
        return "null";
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so the buffer cannot run out and the error code isn't looked at.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be
            // negative there and be taken for control characters. With it they are copied
            // unchanged.
            if (static_cast<unsigned char>(c) < 0x20) {
                static constexpr char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

} // namespace

TRulesRead read_rules_file(std::string_view text)
{
    TRulesRead result;
    detail::TJsonParse parse = detail::parse_json(text);
    if (!parse.error.empty()) {
        result.error = std::move(parse.error);
        return result;
    }
    try {
        check_kind(parse.root);
        std::vector<std::size_t> level_lines;
        // after_destroy, destroy_price, protection, pity: the object's first
        // line where the file leaves them out.
        std::array<std::size_t, 4> part_lines;
        // Filled before the read, since the array starts uninitialised and read_rulebook sets only
        // the entries of parts it meets.
        part_lines.fill(parse.root.line);
        TRulebook rules = read_rulebook(parse.root, level_lines, part_lines);
        check_rules(rules, level_lines, part_lines);
        // Assigned last, after every check, so a result with an error holds a default rulebook and
        // never a half-read one.
        result.rules = std::move(rules);
    } catch (const TFieldFault& f) {
        result.error = "line " + std::to_string(f.line) + (f.where.empty() ? "" : ", " + f.where) +
                       ": " + f.message;
    }
    return result;
}

// The field names here and in read_rulebook must change together, because the reader refuses a
// name it doesn't know.
std::string write_rules_file(const TRulebook& rules)
{
    const TProtection& protection = rules.protection;
    const TPity& pity = rules.pity;
    const char* pity_kind = pity.kind == TPityKind::forced    ? "forced"
                            : pity.kind == TPityKind::growing ? "growing"
                                                              : "none";
    std::string out = "{\n";
    out += "  \"format\": " + quoted(rules_file_format) + ",\n";
    out += "  \"version\": " + std::to_string(rules_file_version) + ",\n";
    out += "  \"name\": " + quoted(rules.name) + ",\n";
    out += "  \"after_destroy\": " + std::to_string(rules.after_destroy) + ",\n";
    out += "  \"destroy_price\": " + number_text(rules.destroy_price) + ",\n";
    out += "  \"protection\": {\"on\": " + std::string(protection.on ? "true" : "false") +
           ", \"from\": " + std::to_string(protection.from) + ", \"becomes\": " +
           quoted(protection.becomes == TProtectedFailure::drops ? "drops" : "stays") +
           ", \"price\": " + number_text(protection.price) + "},\n";
    out += "  \"pity\": {\"kind\": " + quoted(pity_kind) +
           ", \"failures\": " + std::to_string(pity.failures) +
           ", \"step\": " + number_text(pity.step) + ", \"cap\": " + number_text(pity.cap) + "},\n";
    out += "  \"levels\": [";
    for (std::size_t level = 0; level < rules.levels.size(); ++level) {
        const TLevelRule& rule = rules.levels[level];
        // The separator goes before each entry, not after it, so no comma trails the last one,
        // which JSON would not allow.
        out += level == 0 ? "\n" : ",\n";
        out += "    {\"success\": " + number_text(rule.success) +
               ", \"stay\": " + number_text(rule.stay) + ", \"down\": " + number_text(rule.down) +
               ", \"destroy\": " + number_text(rule.destroy) +
               ", \"price\": " + number_text(rule.price) + "}";
    }
    out += rules.levels.empty() ? "]\n" : "\n  ]\n";
    out += "}\n";
    return out;
}

} // namespace korvex
