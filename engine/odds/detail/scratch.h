#pragma once
// Buffers for the walks over a climb's presses, kept once freed for the
// next walk on any thread. A walk's rings hold up to a few MB, and where a
// plan is worked out after every press, fresh pages from the system (each
// one faulted in and zeroed) cost more than the walk over them: a buffer
// used before costs only its fill. One pool behind a lock rather than one
// per thread: a lock per walk is nothing beside the walk, and a
// thread-local pool, freed as its thread ends, crashed the MinGW build.

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace korvex::detail {

class Scratch {
public:
    Scratch() = default;
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    Scratch(Scratch&& other) noexcept : values_(std::exchange(other.values_, {})) {}
    Scratch& operator=(Scratch&& other) noexcept
    {
        if (this != &other) {
            give_back(std::move(values_));
            values_ = std::exchange(other.values_, {});
        }
        return *this;
    }
    ~Scratch() { give_back(std::move(values_)); }

    // `size` values, each `value`, in a buffer a walk freed before where
    // one is big enough.
    void assign(std::size_t size, double value)
    {
        if (values_.capacity() < size) {
            give_back(std::move(values_));
            values_ = take(size);
        }
        values_.assign(size, value);
    }

    double* data() { return values_.data(); }
    std::size_t size() const { return values_.size(); }
    double& operator[](std::size_t i) { return values_[i]; }
    double operator[](std::size_t i) const { return values_[i]; }
    auto begin() { return values_.begin(); }
    auto end() { return values_.end(); }

private:
    // Below this many values a buffer is cheap to have anew.
    static constexpr std::size_t worth_keeping = 4096;
    // Two plans' walks and a race's, each with a ring or two.
    static constexpr std::size_t kept_at_most = 8;

    struct Pool {
        std::mutex mutex;
        std::vector<std::vector<double>> buffers;
    };
    // Never destroyed: a walk may end after static destructors have run.
    static Pool& pool()
    {
        static Pool* const kept = new Pool;
        return *kept;
    }
    // The smallest spare buffer that holds `size` values (empty: none).
    static std::vector<double> take(std::size_t size)
    {
        Pool& spare = pool();
        const std::lock_guard lock(spare.mutex);
        auto& buffers = spare.buffers;
        auto best = buffers.end();
        for (auto it = buffers.begin(); it != buffers.end(); ++it)
            if (it->capacity() >= size &&
                (best == buffers.end() || it->capacity() < best->capacity()))
                best = it;
        if (best == buffers.end())
            return {};
        std::vector<double> out = std::move(*best);
        buffers.erase(best);
        return out;
    }
    static void give_back(std::vector<double>&& values)
    {
        if (values.capacity() < worth_keeping)
            return;
        Pool& spare = pool();
        const std::lock_guard lock(spare.mutex);
        auto& buffers = spare.buffers;
        if (buffers.size() >= kept_at_most) {
            // Make room by dropping the smallest: the big ones are what cost.
            auto smallest =
                std::min_element(buffers.begin(), buffers.end(), [](const auto& a, const auto& b) {
                    return a.capacity() < b.capacity();
                });
            if (smallest->capacity() >= values.capacity())
                return;
            buffers.erase(smallest);
        }
        buffers.push_back(std::move(values));
    }

    std::vector<double> values_;
};

} // namespace korvex::detail
