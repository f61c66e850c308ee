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
        if (bound != bound_)
            on_failure_("a press drew with another bound than the test expects");
        if (draws_.empty()) {
            on_failure_("a press drew a number the test did not script");
            return 0;
        }
        const std::uint32_t draw = draws_.front();
        draws_.pop_front();
        return draw;
    }

    // The classic press draws below 100; a rulebook's press below its own bound.
    void expect_bound(std::uint32_t bound) { bound_ = bound; }
    void script(std::initializer_list<std::uint32_t> draws) { draws_.insert(draws_.end(), draws); }
    // Forgets the queued draws and expects the classic bound again.
    void clear()
    {
        draws_.clear();
        bound_ = 100;
    }
    bool exhausted() const { return draws_.empty(); }
    std::size_t left() const { return draws_.size(); }

private:
    FailureHook on_failure_;
    std::uint32_t bound_ = 100;
    std::deque<std::uint32_t> draws_;
};

} // namespace korvex::fakes
