/*
 * Builds JSON by appending to one string, with separate() placing the commas before each value,
 * key and opening bracket. first_ has one flag per open object or array, and after_key_ says that
 * the next value belongs to a key. Callers must match each begin with its end and follow each key
 * with one value.
 */
#include "cli/json_writer.h"

#include <array>
#include <charconv>
#include <cmath>

namespace korvex::cli {

void TJsonWriter::separate()
{
    if (after_key_) {
        after_key_ = false;
        return;
    }
    // In {"a":1,"b":2} key "a" finds the flag true, 1 follows a key, and "b" finds it false and
    // adds the comma.
    if (!first_.empty()) {
        if (!first_.back())
            out_ += ',';
        first_.back() = false;
    }
}

TJsonWriter& TJsonWriter::begin_object()
{
    separate();
    out_ += '{';
    first_.push_back(true);
    return *this;
}

TJsonWriter& TJsonWriter::end_object()
{
    out_ += '}';
    first_.pop_back();
    return *this;
}

TJsonWriter& TJsonWriter::begin_array()
{
    separate();
    out_ += '[';
    first_.push_back(true);
    return *this;
}

TJsonWriter& TJsonWriter::end_array()
{
    out_ += ']';
    first_.pop_back();
    return *this;
}

TJsonWriter& TJsonWriter::key(std::string_view name)
{
    // after_key_ is set only after this call, or separate() would take the key itself for the
    // value.
    value(name);
    out_ += ':';
    after_key_ = true;
    return *this;
}

TJsonWriter& TJsonWriter::value(double number)
{
    // Comes before separate(), since null() calls it too.
    if (!std::isfinite(number))
        return null();
    separate();
    std::array<char, 32> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    out_.append(digits.data(), result.ptr);
    return *this;
}

TJsonWriter& TJsonWriter::value(std::optional<double> number)
{
    return number ? value(*number) : null();
}

TJsonWriter& TJsonWriter::value(std::uint64_t number)
{
    separate();
    out_ += std::to_string(number);
    return *this;
}

TJsonWriter& TJsonWriter::value(bool truth)
{
    separate();
    out_ += truth ? "true" : "false";
    return *this;
}

TJsonWriter& TJsonWriter::value(std::string_view text)
{
    separate();
    out_ += '"';
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would count as below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out_ += '\\';
            out_ += c;
        } else if (byte < 0x20) {
            std::array<char, 8> escape{};
            constexpr std::string_view hex = "0123456789abcdef";
            escape = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 15]};
            out_.append(escape.data(), 6);
        } else {
            out_ += c;
        }
    }
    out_ += '"';
    return *this;
}

TJsonWriter& TJsonWriter::null()
{
    separate();
    out_ += "null";
    return *this;
}

} // namespace korvex::cli
