/*
 * Reads JSON text into a tree by recursive descent, in one pass and with one character of
 * lookahead. parse_json strips a byte order mark and runs a TParser, whose methods share a
 * position and a line count and call one another through parse_value. Each method leaves the
 * position just past what it read. The first fault is thrown from wherever it is found and turned
 * into an error text in parse_json, so no method has to hand failures back.
 */
#include "engine/rules/detail/json_tree.h"

#include <charconv>
#include <cstdint>
#include <system_error>

namespace korvex::detail {

namespace {

// Deeper than any rulebook goes; keeps a hostile file from exhausting the stack.
constexpr int max_depth = 32;

// Carries a fault from any depth of the recursion up to parse_json, which catches it.
struct TFault {
    std::size_t line;
    std::string message;
};

class TParser {
public:
    explicit TParser(std::string_view text) : text_(text) {}

    TJsonValue document()
    {
        skip_space();
        TJsonValue value = parse_value(0);
        skip_space();
        if (at_ < text_.size())
            fail("text after the end of the rulebook");
        return value;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    // Advanced only in skip_space. That is enough, because a raw line break inside a string is
    // refused and no other token can contain one.
    std::size_t line_ = 1;

    // Being noreturn, it lets the callers carry on after a check without a return or an else.
    [[noreturn]] void fail(std::string message) const { throw TFault{line_, std::move(message)}; }

    bool more() const { return at_ < text_.size(); }
    // Unchecked, so more() must have been true at this position.
    char peek() const { return text_[at_]; }

    void skip_space()
    {
        while (more()) {
            const char c = peek();
            if (c == '\n')
                ++line_;
            else if (c != ' ' && c != '\t' && c != '\r')
                return;
            ++at_;
        }
    }

    // Checks only the word itself; in "truex" the leftover x is refused by whichever caller next
    // expects a comma, a bracket or the end.
    void expect_word(std::string_view word)
    {
        if (text_.substr(at_, word.size()) != word)
            fail("unexpected text");
        at_ += word.size();
    }

    // Does not skip leading space: callers do so first, which is what makes value.line the line
    // the value starts on. The depth counts the containers already open, so 32 nested brackets are
    // read and the 33rd fails.
    TJsonValue parse_value(int depth)
    {
        if (!more())
            fail("the text ends where a value should be");
        TJsonValue value;
        value.line = line_;
        switch (peek()) {
        case '{':
            if (depth >= max_depth)
                fail("nested too deeply");
            parse_object(value, depth + 1);
            break;
        case '[':
            if (depth >= max_depth)
                fail("nested too deeply");
            parse_array(value, depth + 1);
            break;
        case '"':
            value.kind = TJsonValue::Kind::string;
            value.text = parse_string();
            break;
        case 't':
            expect_word("true");
            value.kind = TJsonValue::Kind::boolean;
            value.boolean = true;
            break;
        case 'f':
            expect_word("false");
            value.kind = TJsonValue::Kind::boolean;
            // Only the kind is set, as boolean is false by default; null likewise needs no
            // assignment at all.
            break;
        case 'n': expect_word("null"); break;
        // Any other character goes to the number reader, which refuses it as "unexpected text" if
        // no digit is found.
        default: parse_number(value);
        }
        return value;
    }

    void parse_object(TJsonValue& value, int depth)
    {
        value.kind = TJsonValue::Kind::object;
        ++at_;
        skip_space();
        // The empty object is settled before the loop, because inside it a field name is required.
        // That is also why a comma before the closing brace is an error.
        if (more() && peek() == '}') {
            ++at_;
            return;
        }
        for (;;) {
            skip_space();
            if (!more() || peek() != '"')
                fail("expected a field name in quotes");
            std::string key = parse_string();
            // Checked before the value is read, so the fault names the line of the repeated key.
            for (const auto& member : value.members)
                if (member.key == key)
                    fail("\"" + key + "\" is given twice");
            skip_space();
            if (!more() || peek() != ':')
                fail("expected ':' after \"" + key + "\"");
            ++at_;
            skip_space();
            // The value is built completely on its own before being appended, so growth of members
            // cannot disturb a value still being read.
            value.members.push_back({std::move(key), parse_value(depth)});
            skip_space();
            if (more() && peek() == ',') {
                ++at_;
                continue;
            }
            if (more() && peek() == '}') {
                ++at_;
                return;
            }
            fail("expected ',' or '}'");
        }
    }

    void parse_array(TJsonValue& value, int depth)
    {
        value.kind = TJsonValue::Kind::array;
        ++at_;
        skip_space();
        // As with objects, only an empty array may close here; in "[1,]" the bracket reaches
        // parse_value and is refused.
        if (more() && peek() == ']') {
            ++at_;
            return;
        }
        for (;;) {
            skip_space();
            value.items.push_back(parse_value(depth));
            skip_space();
            if (more() && peek() == ',') {
                ++at_;
                continue;
            }
            if (more() && peek() == ']') {
                ++at_;
                return;
            }
            fail("expected ',' or ']'");
        }
    }

    unsigned hex4()
    {
        // Checked once up front so that the loop may index without looking for the end.
        if (text_.size() - at_ < 4)
            fail("a \\u escape needs four hex digits");
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            // Each digit shifts the earlier ones up by four bits, so "20AC" becomes 0x20AC.
            code <<= 4;
            if (c >= '0' && c <= '9')
                code |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                code |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                code |= unsigned(c - 'A' + 10);
            else
                fail("a \\u escape needs four hex digits");
        }
        return code;
    }

    // The first byte's high bits tell the sequence's length and each later byte carries six bits:
    // 0x20AC becomes E2 82 AC. Surrogate halves must be joined or refused before the call, since
    // they would be encoded here as they are.
    static void append_utf8(std::string& out, std::uint32_t code)
    {
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }

    std::string parse_string()
    {
        ++at_; // the opening quote
        std::string out;
        for (;;) {
            if (!more())
                fail("a text in quotes is not closed");
            const char c = text_[at_++];
            if (c == '"')
                return out;
            // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be
            // negative and be refused as control characters. A raw tab is refused too and must be
            // written as \t.
            if (static_cast<unsigned char>(c) < 0x20)
                fail("a text in quotes runs past the end of its line");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (!more())
                fail("a text in quotes is not closed");
            const char e = text_[at_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                std::uint32_t code = hex4();
                // A character beyond 0xFFFF is written as two escapes, high half first, and the
                // low half must follow at once.
                if (code >= 0xD800 && code < 0xDC00) {
                    if (text_.substr(at_, 2) != "\\u")
                        fail("a \\u escape is half of a pair");
                    at_ += 2;
                    const unsigned low = hex4();
                    if (low < 0xDC00 || low >= 0xE000)
                        fail("a \\u escape is half of a pair");
                    // Each half gives ten bits: D83D and DE00 make 0x10000 + 0xF400 + 0x200 =
                    // 0x1F600.
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                } else if (code >= 0xDC00 && code < 0xE000) {
                    fail("a \\u escape is half of a pair");
                }
                append_utf8(out, code);
                break;
            }
            default: fail("an unknown escape in a text in quotes");
            }
        }
    }

    void parse_number(TJsonValue& value)
    {
        // JSON's own grammar first: from_chars alone would take "inf" or "1.".
        const std::size_t start = at_;
        auto digits = [this] {
            const std::size_t from = at_;
            while (more() && peek() >= '0' && peek() <= '9')
                ++at_;
            return at_ - from;
        };
        if (more() && peek() == '-')
            ++at_;
        const std::size_t whole_start = at_;
        const std::size_t whole = digits();
        if (whole == 0)
            fail("unexpected text");
        // Counted from after the minus sign, so "0" and "-0.5" pass while "01" and "-01" do not.
        if (whole > 1 && text_[whole_start] == '0')
            fail("a number starts with 0");
        if (more() && peek() == '.') {
            ++at_;
            if (digits() == 0)
                fail("a number has no digits after its point");
        }
        if (more() && (peek() == 'e' || peek() == 'E')) {
            ++at_;
            if (more() && (peek() == '+' || peek() == '-'))
                ++at_;
            if (digits() == 0)
                fail("a number has no digits in its exponent");
        }
        value.kind = TJsonValue::Kind::number;
        const char* first = text_.data() + start;
        const char* last = text_.data() + at_;
        const auto [end, ec] = std::from_chars(first, last, value.number);
        // Not a syntax fault: reading goes on and number keeps its default 0, so a user of the
        // value must look at number_in_range before trusting it.
        if (ec == std::errc::result_out_of_range)
            value.number_in_range = false;
        else if (ec != std::errc() || end != last)
            fail("unexpected text");
    }
};

} // namespace

// On a fault the root stays a default null, the same as for the text "null", so only an empty
// error tells that the reading succeeded.
TJsonParse parse_json(std::string_view text)
{
    TJsonParse result;
    // Some editors on Windows start a UTF-8 file with a byte order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    try {
        TParser parser(text);
        result.root = parser.document();
    } catch (const TFault& fault) {
        result.error = "line " + std::to_string(fault.line) + ": " + fault.message;
    }
    return result;
}

} // namespace korvex::detail
