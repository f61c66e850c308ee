/*
 * Turns a rulebook into one line of text and back. Writing joins the fields into a compact body,
 * puts the body's checksum in front and encodes both as base64url; reading undoes those steps in
 * reverse order and stops at the first that fails. The body carries no field names, so the writer
 * and the reader of the compact form must agree on the order of fields and change together.
 * Reading the body checks only its form; whether the rules make sense is asked last, through
 * rules_error.
 */
#include "engine/rules/rules_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace korvex {

namespace {

// The reader accepts this number alone, so a change to the compact form or the checksum needs a
// new one.
constexpr int text_version = 1;
// A character's position is its six-bit value in both directions, so the order is part of the
// format.
constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The cast to unsigned char matters: where char is signed, a byte of 0x80 or more would otherwise
// flip the upper bits too, and the sum would differ between platforms.
std::uint32_t checksum(std::string_view bytes)
{
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

// Writes no '=' padding. Only the low `count` bits of `bits` are still to be written; older ones
// are shifted off the top. The one byte 0x41 gives 010000, then the leftover 01 filled up to
// 010000: "QQ".
std::string base64url(std::string_view bytes)
{
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : bytes) {
        bits = (bits << 8) | static_cast<unsigned char>(c);
        count += 8;
        while (count >= 6) {
            count -= 6;
            out += alphabet[(bits >> count) & 0x3F];
        }
    }
    if (count > 0)
        out += alphabet[(bits << (6 - count)) & 0x3F];
    return out;
}

// Leftover bits number 0, 2, 4 or 6. Six means a lone last character that cannot complete a byte.
// As leftover bits must be zero, each byte string has a single accepted spelling: "QQ" reads as
// 0x41, while "QR" is refused.
std::optional<std::string> from_base64url(std::string_view text)
{
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const std::size_t digit = alphabet.find(c);
        if (digit == std::string_view::npos)
            return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(digit);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    // Only an encoder's own padding bits may be left over, and they are zero.
    if (count >= 6 || (bits & ((1u << count) - 1)) != 0)
        return std::nullopt;
    return out;
}

// to_chars writes the shortest digits that read back as the same double, whatever the locale. The
// longest such text has 24 characters, so the buffer cannot run out.
std::string number_text(double value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string compact(const TRulebook& rules)
{
    std::string out =
        std::to_string(rules.after_destroy) + ";" + number_text(rules.destroy_price) + ";";
    const TProtection& protection = rules.protection;
    out += std::string(protection.on ? "1" : "0") + "," + std::to_string(protection.from) + "," +
           (protection.becomes == TProtectedFailure::drops ? "d" : "s") + "," +
           number_text(protection.price) + ";";
    const TPity& pity = rules.pity;
    out += std::string(pity.kind == TPityKind::forced    ? "f"
                       : pity.kind == TPityKind::growing ? "g"
                                                         : "n") +
           "," + std::to_string(pity.failures) + "," + number_text(pity.step) + "," +
           number_text(pity.cap) + ";";
    for (std::size_t level = 0; level < rules.levels.size(); ++level) {
        const TLevelRule& rule = rules.levels[level];
        // The order must match `into` in from_compact.
        const double fields[] = {rule.success, rule.stay, rule.down, rule.destroy, rule.price};
        // Trailing zeros are left out: most levels are a chance of success
        // and a price.
        std::size_t used = std::size(fields);
        // At least one field stays, so a level of zeros is "0" and not an empty part, which the
        // reader refuses. A negative zero is kept to read back with its sign. A sure level without
        // a price becomes "1"; with a price of 50 it is "1,0,0,0,50", as the price comes last.
        while (used > 1 && fields[used - 1] == 0 && !std::signbit(fields[used - 1]))
            --used;
        if (level > 0)
            out += "/";
        for (std::size_t i = 0; i < used; ++i)
            out += (i > 0 ? "," : "") + number_text(fields[i]);
    }
    return out + ";" + rules.name;
}

// An empty text gives one empty part, and a separator at the end gives an empty last part. The
// parts point into the caller's text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

// The whole text must be used up: "0.5x" stops at the x and is refused. Ranges are not looked at
// here.
bool read_double(std::string_view text, double& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A count above 65535 or with a minus sign is refused by from_chars rather than wrapped.
bool read_count(std::string_view text, std::uint16_t& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::optional<TRulebook> from_compact(std::string_view text)
{
    // The name may hold ';' itself: it is everything after the fifth.
    std::vector<std::string_view> parts;
    for (int i = 0; i < 5; ++i) {
        const std::size_t at = text.find(';');
        if (at == std::string_view::npos)
            return std::nullopt;
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    TRulebook rules;
    rules.name = std::string(text);
    if (!read_count(parts[0], rules.after_destroy) || !read_double(parts[1], rules.destroy_price))
        return std::nullopt;
    const auto protection = split(parts[2], ',');
    // The size is tested first because the tests after it index into the parts.
    if (protection.size() != 4 || (protection[0] != "0" && protection[0] != "1") ||
        (protection[2] != "s" && protection[2] != "d") ||
        !read_count(protection[1], rules.protection.from) ||
        !read_double(protection[3], rules.protection.price))
        return std::nullopt;
    rules.protection.on = protection[0] == "1";
    rules.protection.becomes =
        protection[2] == "d" ? TProtectedFailure::drops : TProtectedFailure::stays;
    const auto pity = split(parts[3], ',');
    if (pity.size() != 4 || !read_count(pity[1], rules.pity.failures) ||
        !read_double(pity[2], rules.pity.step) || !read_double(pity[3], rules.pity.cap))
        return std::nullopt;
    if (pity[0] == "n")
        rules.pity.kind = TPityKind::none;
    else if (pity[0] == "f")
        rules.pity.kind = TPityKind::forced;
    else if (pity[0] == "g")
        rules.pity.kind = TPityKind::growing;
    else
        return std::nullopt;
    // No levels at all is written as an empty part. Splitting it would give one empty level, which
    // would fail as a number, so it is skipped and the list stays empty.
    if (!parts[4].empty()) {
        for (const std::string_view level : split(parts[4], '/')) {
            const auto fields = split(level, ',');
            if (fields.size() > 5)
                return std::nullopt;
            TLevelRule rule;
            // Fields the writer left out keep the defaults of TLevelRule, so those have to be zero
            // for a rulebook to come back unchanged.
            double* into[] = {&rule.success, &rule.stay, &rule.down, &rule.destroy, &rule.price};
            for (std::size_t i = 0; i < fields.size(); ++i)
                if (!read_double(fields[i], *into[i]))
                    return std::nullopt;
            rules.levels.push_back(rule);
        }
    }
    return rules;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

std::string rules_to_text(const TRulebook& rules)
{
    const std::string body = compact(rules);
    const std::uint32_t sum = checksum(body);
    std::string bytes;
    // Highest byte first, the order in which rules_from_text puts the sum together again.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>((sum >> shift) & 0xFF);
    return std::string(rules_text_prefix) + std::to_string(text_version) + ":" +
           base64url(bytes + body);
}

TRulesRead rules_from_text(std::string_view text)
{
    TRulesRead result;
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    // substr clamps to the length of the text, so a line shorter than the prefix simply compares
    // unequal.
    if (text.substr(0, rules_text_prefix.size()) != rules_text_prefix) {
        result.error = "This is not a shared rulebook: it should start with \"" +
                       std::string(rules_text_prefix) + "\".";
        return result;
    }
    text.remove_prefix(rules_text_prefix.size());
    const std::size_t colon = text.find(':');
    int version = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), version);
    // The digits must end right at the colon, so "1x:" is refused. The test for a missing colon
    // comes first, as `colon` is no usable offset then.
    if (colon == std::string_view::npos || ec != std::errc() || end != text.data() + colon) {
        result.error = "The shared rulebook is damaged: its version is missing.";
        return result;
    }
    // Tested before decoding, so that a line of another version is named as such and not reported
    // as damaged.
    if (version != text_version) {
        result.error = "The shared rulebook is of version " + std::to_string(version) +
                       ", which this program does not read (it reads version " +
                       std::to_string(text_version) + ").";
        return result;
    }
    const std::optional<std::string> bytes = from_base64url(text.substr(colon + 1));
    std::optional<TRulebook> rules;
    // Bad base64url, fewer than the four checksum bytes, a wrong sum and an unreadable body all
    // leave `rules` empty and share one message below.
    if (bytes && bytes->size() >= 4) {
        std::uint32_t sum = 0;
        for (int i = 0; i < 4; ++i)
            sum = (sum << 8) | static_cast<unsigned char>((*bytes)[static_cast<std::size_t>(i)]);
        const std::string_view body = std::string_view(*bytes).substr(4);
        if (sum == checksum(body))
            rules = from_compact(body);
    }
    if (!rules) {
        result.error = "The shared rulebook is damaged or cut short; copy it again whole.";
        return result;
    }
    // An empty message means the rules are valid.
    if (std::string message = rules_error(*rules); !message.empty()) {
        result.error = "The shared rulebook is not valid: " + message + ".";
        return result;
    }
    result.rules = std::move(*rules);
    return result;
}

} // namespace korvex
