// The chunked array against std::vector, its oracle: random appends, inserts
// and erasures across chunk edges leave both holding the same records, and
// memory no record needs goes back.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/LargeMemory.h"
#include "util/ChunkedArray.h"

namespace {

struct Record {
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::int32_t c = 0;
    friend bool operator==(const Record&, const Record&) = default;
};

// Sizes are compared first, so the index stays valid in both containers. The function returns void
// because ASSERT_EQ and FAIL need that.
template <typename Array>
void ExpectSame(const Array& array, const std::vector<Record>& oracle, int step)
{
    ASSERT_EQ(array.size(), oracle.size()) << "after step " << step;
    for (std::size_t i = 0; i < oracle.size(); ++i) {
        if (!(array[i] == oracle[i]))
            FAIL() << "record " << i << " differs after step " << step;
    }
}

// Eight records a chunk, so that every operation crosses chunk edges.
using SmallChunks = vantor::ChunkedArray<Record, std::allocator<Record>, 3>;

TEST(ChunkedArray, RandomEditsAgreeWithAVector)
{
    // Fixed seeds repeat the same edits in each run, so a reported step can be reproduced.
    for (const unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        SmallChunks array;
        std::vector<Record> oracle;
        std::uint32_t next = 0;
        // All three fields come from a rising counter, the first record being 1, its complement
        // and -1. No two records are equal, so one that lands in the wrong place shows up.
        const auto fresh = [&next] {
            ++next;
            return Record{next, ~next, -static_cast<std::int32_t>(next)};
        };
        for (int step = 0; step < 2000; ++step) {
            const std::size_t size = oracle.size();
            // Runs from 0 to size inclusive, so edits also happen at the very end, and an empty
            // array gives 0 rather than a division by zero.
            const auto at = static_cast<std::size_t>(random() % (size + 1));
            switch (random() % 6) {
            case 0:
            case 1: {
                const Record record = fresh();
                array.push_back(record);
                oracle.push_back(record);
                break;
            }
            case 2: {
                // From 0 to 19 copies: nothing at all, part of a chunk, or more than two chunks of
                // eight.
                const std::size_t count = random() % 20;
                const Record record = fresh();
                array.insert(at, count, record);
                oracle.insert(oracle.begin() + static_cast<std::ptrdiff_t>(at), count, record);
                break;
            }
            case 3: {
                std::vector<Record> added(random() % 12);
                for (Record& record : added)
                    record = fresh();
                array.insert(at, added.begin(), added.end());
                oracle.insert(oracle.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
                break;
            }
            case 4: {
                // Cut off at the size, so the range stays valid: with 10 records, at 7 and a draw
                // of 20, records 7 to 9 go. When at equals the size the range is empty.
                const std::size_t to = std::min(size, at + random() % 60);
                array.erase(at, to);
                oracle.erase(oracle.begin() + static_cast<std::ptrdiff_t>(at),
                             oracle.begin() + static_cast<std::ptrdiff_t>(to));
                break;
            }
            case 5: {
                // Never below the current size, so growTo is only asked to grow or to stay as it
                // is.
                const std::size_t to = size + random() % 10;
                const Record fill = fresh();
                array.growTo(to, fill);
                oracle.resize(to, fill);
                break;
            }
            }
            ExpectSame(array, oracle, step);
            // Never more than one spare chunk beyond what the records need.
            const std::size_t needed = (oracle.size() + SmallChunks::kChunkRecords - 1) / SmallChunks::kChunkRecords;
            // For 17 records, needed is (17 + 7) / 8 = 3, so at most 4 chunks, or 32 records, may
            // be held.
            ASSERT_LE(array.capacityBytes(), (needed + 1) * SmallChunks::kChunkRecords * sizeof(Record));
        }
        array.clear();
        EXPECT_TRUE(array.empty());
        // After clear even the spare chunk has to be gone.
        EXPECT_EQ(array.capacityBytes(), 0u);
    }
}

// The default chunks (half a million records) of large memory, as the result
// viewer uses them: a million records and more, then the middle taken out.
TEST(ChunkedArray, AMillionRecordsInLargeChunks)
{
    vantor::ChunkedArray<Record, vantor::LargeMemoryAllocator<Record>> array;
    const std::uint32_t count = 1200000;
    for (std::uint32_t i = 0; i < count; ++i)
        array.push_back({i, i * 3, static_cast<std::int32_t>(i) - 7});
    ASSERT_EQ(array.size(), count);
    // 524288 is two to the power of 19, so these two neighbours lie on either side of the first
    // chunk edge.
    EXPECT_EQ(array[524287].a, 524287u);
    EXPECT_EQ(array[524288].b, 524288u * 3);
    EXPECT_EQ(array.back().a, count - 1);
    // Takes out records 100 to 1199899 and leaves the first and last hundred, so index 100 then
    // holds the record numbered 1199900.
    array.erase(100, count - 100);
    ASSERT_EQ(array.size(), 200u);
    EXPECT_EQ(array[99].a, 99u);
    EXPECT_EQ(array[100].a, count - 100);
    EXPECT_EQ(array[199].a, count - 1);
    // The 200 records left fit in one chunk, and one spare is allowed. The full 1200000 needed
    // three, so memory must have been given back.
    EXPECT_LE(array.capacityBytes(), 2 * decltype(array)::kChunkRecords * sizeof(Record));
}

}  // namespace
