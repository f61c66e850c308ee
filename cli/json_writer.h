#pragma once
// One JSON value written as it is built, for the subcommands' --json: keys
// in the order written, numbers in the shortest form that reads back to the
// same double, and null for what JSON can't hold (infinity, NaN) or what
// has no value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::cli {

class TJsonWriter {
public:
    TJsonWriter& begin_object();
    TJsonWriter& end_object();
    TJsonWriter& begin_array();
    TJsonWriter& end_array();
    TJsonWriter& key(std::string_view name);
    TJsonWriter& value(double number);
    TJsonWriter& value(std::optional<double> number);
    TJsonWriter& value(std::uint64_t number);
    TJsonWriter& value(bool truth);
    TJsonWriter& value(std::string_view text);
    TJsonWriter& null();

    template <typename T> TJsonWriter& field(std::string_view name, T v)
    {
        return key(name).value(v);
    }

    // The text, with a line end.
    std::string text() const { return out_ + "\n"; }

private:
    void separate();

    std::string out_;
    std::vector<bool> first_; // per open object or array: nothing in it yet
    bool after_key_ = false;
};

} // namespace korvex::cli
