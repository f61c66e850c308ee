#pragma once
// Test doubles for the engine's two seams: the view runs are written to, and
// the random source of the risky enchant.

#include "engine/engine.h"
#include "support/scripted_random.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace korvex {

// Written apart from the engine's own encoder, so a test of the engine's text
// doesn't check it against itself.
inline std::string utf8_of(std::u16string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Lets GoogleTest print a run readably when an expectation fails.
inline void PrintTo(const TLogRun& run, std::ostream* os)
{
    *os << '{' << '"' << utf8_of(run.text) << '"' << ", ";
    if (run.color)
        *os << "rgb(" << int{run.color->red} << ',' << int{run.color->green} << ','
            << int{run.color->blue} << ')';
    else
        *os << "default";
    *os << (run.bold ? ", bold}" : ", regular}");
}

// Keeps what a view would show, as runs since the last clear.
class RecordingSink final : public TLogSink {
public:
    void append_run(const TLogRun& run) override { runs.push_back(run); }
    void clear_log() override
    {
        runs.clear();
        ++clears;
    }

    std::vector<TLogRun> runs;
    int clears = 0;
};

class DiscardingSink final : public TLogSink {
public:
    void append_run(const TLogRun&) override {}
    void clear_log() override {}
};

// The shared scripted source, failing the GoogleTest case on a stray draw.
class ScriptedRandom final : public TRandom {
public:
    explicit ScriptedRandom(std::vector<std::uint32_t> draws = {})
        : scripted_([](std::string_view what) { ADD_FAILURE() << what; }, std::move(draws))
    {}
    std::uint32_t below(std::uint32_t bound) override { return scripted_.below(bound); }
    bool exhausted() const { return scripted_.exhausted(); }

private:
    fakes::ScriptedRandom scripted_;
};

} // namespace korvex
