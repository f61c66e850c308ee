#pragma once
// The random source both test suites script: it hands out the draws a test
// queued, one per risky press, and reports any other draw through the suite's
// own failure hook (the safe and at-maximum outcomes must not draw at all).

#include "engine/press/random.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace korvex::fakes {

class ScriptedRandom final : public TRandom {
public:
    using FailureHook = std::function<void(std::string_view what)>;

    explicit ScriptedRandom(FailureHook on_failure, std::vector<std::uint32_t> draws = {})
        : on_failure_(std::move(on_failure)), draws_(draws.begin(), draws.end())
    {}

    std::uint32_t below(std::uint32_t bound) override
    {
        if (bound != 100)
            on_failure_("a press drew with a bound other than 100");
        if (draws_.empty()) {
            on_failure_("a press drew a number the test did not script");
            return 0;
        }
        const std::uint32_t draw = draws_.front();
        draws_.pop_front();
        return draw;
    }

    void script(std::initializer_list<std::uint32_t> draws) { draws_.insert(draws_.end(), draws); }
    void clear() { draws_.clear(); }
    bool exhausted() const { return draws_.empty(); }
    std::size_t left() const { return draws_.size(); }

private:
    FailureHook on_failure_;
    std::deque<std::uint32_t> draws_;
};

} // namespace korvex::fakes
