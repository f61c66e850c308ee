#pragma once
// A sequence that only grows at its end, kept in fixed-size chunks: it never
// moves what it holds, so growing past a hundred million entries costs what
// growing past a thousand does, where one contiguous vector would copy all
// of them at every doubling (and stall its caller for the copy), and it holds
// at most one chunk of spare room instead of up to as much again.

#include <cstddef>
#include <memory>
#include <vector>

namespace korvex {

template <typename T, std::size_t ChunkBits = 15> class TChunkedVector {
public:
    static constexpr std::size_t chunk_size = std::size_t{1} << ChunkBits;

    void push_back(const T& value)
    {
        if (size_ == chunks_.size() * chunk_size)
            chunks_.push_back(std::make_unique_for_overwrite<T[]>(chunk_size));
        chunks_[size_ >> ChunkBits][size_ & (chunk_size - 1)] = value;
        ++size_;
    }
    const T& operator[](std::size_t index) const
    {
        return chunks_[index >> ChunkBits][index & (chunk_size - 1)];
    }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return chunks_.size() * chunk_size; }
    // Empties it and gives its memory back.
    void clear()
    {
        std::vector<std::unique_ptr<T[]>>().swap(chunks_);
        size_ = 0;
    }

private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    std::size_t size_ = 0;
};

} // namespace korvex
