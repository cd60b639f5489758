#pragma once
// An array of small plain records that grows by whole chunks: growing never
// copies what is there and never needs room for it twice, where a vector
// copies everything at each doubling and holds both copies meanwhile. The
// chunks come from 'Allocator' (platform/LargeMemory's for a million records
// in a few page faults). Indexing is a shift and a mask. Inserting or erasing
// in the middle moves the records after the place, as a vector does.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

namespace vantor {

template <typename T, typename Allocator = std::allocator<T>, unsigned kChunkShift = 19>
class ChunkedArray {
    static_assert(std::is_trivially_copyable_v<T>, "records are moved as bytes");

public:
    static constexpr std::size_t kChunkRecords = std::size_t{1} << kChunkShift;

    ChunkedArray() = default;
    ChunkedArray(const ChunkedArray&) = delete;
    ChunkedArray& operator=(const ChunkedArray&) = delete;
    ~ChunkedArray() { clear(); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t index) { return chunks_[index >> kChunkShift][index & (kChunkRecords - 1)]; }
    const T& operator[](std::size_t index) const
    {
        return chunks_[index >> kChunkShift][index & (kChunkRecords - 1)];
    }
    T& back() { return (*this)[size_ - 1]; }

    void push_back(const T& record)
    {
        if (size_ == chunks_.size() * kChunkRecords)
            addChunk();
        (*this)[size_] = record;
        ++size_;
    }

    // Grows to 'count' records with 'fill' after the present ones (never shrinks).
    void growTo(std::size_t count, const T& fill = T{})
    {
        while (size_ < count)
            push_back(fill);
    }

    // 'count' copies of 'record' before 'index' (index == size() appends).
    void insert(std::size_t index, std::size_t count, const T& record)
    {
        openGap(index, count);
        for (std::size_t i = 0; i < count; ++i)
            (*this)[index + i] = record;
    }
    template <typename Iterator>
    void insert(std::size_t index, Iterator first, Iterator last)
    {
        const auto count = static_cast<std::size_t>(std::distance(first, last));
        openGap(index, count);
        for (std::size_t i = 0; i < count; ++i, ++first)
            (*this)[index + i] = *first;
    }

    // Removes the records from..to (to not included).
    void erase(std::size_t from, std::size_t to)
    {
        if (to <= from)
            return;
        moveRecords(to, from, size_ - to);
        size_ -= to - from;
        releaseUnused();
    }

    // Drops every record and gives all the memory back.
    void clear()
    {
        for (T* chunk : chunks_)
            Traits::deallocate(allocator_, chunk, kChunkRecords);
        chunks_.clear();
        chunks_.shrink_to_fit();
        size_ = 0;
    }

    // Bytes taken from the system.
    std::size_t capacityBytes() const { return chunks_.size() * kChunkBytes; }

private:
    using Traits = std::allocator_traits<Allocator>;
    static constexpr std::size_t kChunkBytes = kChunkRecords * sizeof(T);

    void addChunk()
    {
        chunks_.reserve(chunks_.size() + 1);
        chunks_.push_back(Traits::allocate(allocator_, kChunkRecords));
    }

    // Makes room for 'count' records at 'index', moving the later ones up.
    void openGap(std::size_t index, std::size_t count)
    {
        const std::size_t before = size_;
        while (chunks_.size() * kChunkRecords < before + count)
            addChunk();
        size_ = before + count;
        moveRecords(index, index + count, before - index);
    }

    // Copies 'count' records from 'from' on to 'to' on, the ranges may overlap:
    // a memmove for each stretch that lies within one chunk at both ends.
    void moveRecords(std::size_t from, std::size_t to, std::size_t count)
    {
        constexpr std::size_t mask = kChunkRecords - 1;
        if (to > from) {   // from the end backwards
            while (count > 0) {
                const std::size_t fromEnd = from + count;
                const std::size_t toEnd = to + count;
                const std::size_t span = std::min({count, ((fromEnd - 1) & mask) + 1, ((toEnd - 1) & mask) + 1});
                std::memmove(&(*this)[toEnd - span], &(*this)[fromEnd - span], span * sizeof(T));
                count -= span;
            }
        } else if (to < from) {
            while (count > 0) {
                const std::size_t span = std::min({count, kChunkRecords - (from & mask), kChunkRecords - (to & mask)});
                std::memmove(&(*this)[to], &(*this)[from], span * sizeof(T));
                from += span;
                to += span;
                count -= span;
            }
        }
    }

    // A chunk no record uses any more goes back (one spare stays, so that a
    // removal and an insertion at a chunk's edge do not map and unmap in turn).
    void releaseUnused()
    {
        const std::size_t needed = (size_ + kChunkRecords - 1) / kChunkRecords;
        while (chunks_.size() > needed + 1) {
            Traits::deallocate(allocator_, chunks_.back(), kChunkRecords);
            chunks_.pop_back();
        }
    }

    [[no_unique_address]] Allocator allocator_;
    std::vector<T*> chunks_;
    std::size_t size_ = 0;
};

}  // namespace vantor
