#include "engine/log/chunked_vector.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

// Chunks of four, so a few entries cross several chunk edges.
TEST(ChunkedVector, KeepsEveryEntryAcrossChunksAndGivesTheMemoryBack)
{
    TChunkedVector<std::uint16_t, 2> entries;
    EXPECT_EQ(entries.capacity(), 0u);
    for (std::uint16_t i = 0; i < 10; ++i)
        entries.push_back(static_cast<std::uint16_t>(i * 3));
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries.capacity(), 12u); // one chunk begun, never more
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(entries[i], i * 3) << i;

    const std::uint16_t* first = &entries[0];
    entries.push_back(30);
    entries.push_back(33);
    entries.push_back(36); // a new chunk: what was there stays where it was
    EXPECT_EQ(&entries[0], first);
    EXPECT_EQ(entries[12], 36);

    entries.clear();
    EXPECT_EQ(entries.size(), 0u);
    EXPECT_EQ(entries.capacity(), 0u);
    entries.push_back(7);
    EXPECT_EQ(entries[0], 7);
}

} // namespace
} // namespace korvex
