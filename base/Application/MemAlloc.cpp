/*
 * Hands out blocks from large regions, each an unbroken chain of headers that can be walked
 * forward by payload size and backward by stored distance. Allocate takes the spare block, else
 * the best fit, else a new region, and cuts off what the request does not need; Release joins the
 * block with its free neighbours and makes the result the new spare. A free block is either the
 * spare or filed in one of two collections chosen by its payload, so it must be detached before
 * its size changes.
 */
#include "base/Application/MemAlloc.h"

#include <cstdlib>
#include <new>

namespace
{
constexpr std::uint32_t kHeader = 8;
constexpr std::uint32_t kMinimumPayload = 20;
constexpr std::uint32_t kSmallPayload = 64;
constexpr std::uint32_t kRegionUnit = 65536;
constexpr std::uint32_t kInUse = 1;

// The 8-byte block header: the distance back to the previous header of the region (0 for the
// region's start) and the payload size with bit 0 as the in-use flag.
struct Block
{
    std::uint32_t previousDistance;
    std::uint32_t sizeWord;

    // Payloads are multiples of 8, so the low three bits hold no size and bit 0 can carry the
    // flag.
    std::uint32_t Payload() const { return sizeWord & ~7u; }
    bool InUse() const { return (sizeWord & kInUse) != 0; }
    void SetPayload(std::uint32_t payload) { sizeWord = payload | (sizeWord & kInUse); }
    Block* Next() { return reinterpret_cast<Block*>(reinterpret_cast<std::uint8_t*>(this) + kHeader + Payload()); }
    Block* Previous()
    {
        return previousDistance == 0
                   ? nullptr
                   : reinterpret_cast<Block*>(reinterpret_cast<std::uint8_t*>(this) - previousDistance);
    }
    void SetPrevious(Block* previous)
    {
        previousDistance = static_cast<std::uint32_t>(reinterpret_cast<std::uint8_t*>(this) -
                                                      reinterpret_cast<std::uint8_t*>(previous));
    }
    void* Address() { return reinterpret_cast<std::uint8_t*>(this) + kHeader; }
};
static_assert(sizeof(Block) == kHeader);

Block* BlockOf(const void* address)
{
    return reinterpret_cast<Block*>(const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(address)) - kHeader);
}
} // namespace

struct MemAlloc::Heap
{
    // The leftover of the last cut or the last released block. It is in neither collection, so it
    // must be filed before another block takes its place.
    Block* spare = nullptr;
    // Free blocks above 64 bytes by payload size. Blocks of one size form a ring on the first
    // one filed (element 0); later ones join right after it, and requests take the ring's last.
    std::map<std::uint32_t, std::vector<Block*>> sizeTree;
    std::unordered_set<Block*> smallFree;
    std::uint64_t reservedBytes = 0;
    std::vector<void*> regions;

    ~Heap()
    {
        for (void* region : regions)
        {
            std::free(region);
        }
    }

    void File(Block* block)
    {
        if (block->Payload() <= kSmallPayload)
        {
            smallFree.insert(block);
            return;
        }
        std::vector<Block*>& ring = sizeTree[block->Payload()];
        // Blocks A, B and C of one size, filed in that order, stand as A, C, B and are taken as B,
        // C, A.
        ring.insert(ring.empty() ? ring.end() : ring.begin() + 1, block);
    }

    // Must run while the block still has the payload it was filed under, since that size picks the
    // collection and the tree key.
    void Detach(Block* block)
    {
        if (block == spare)
        {
            spare = nullptr;
            return;
        }
        if (block->Payload() <= kSmallPayload)
        {
            smallFree.erase(block);
            return;
        }
        const auto found = sizeTree.find(block->Payload());
        if (found == sizeTree.end())
        {
            return;
        }
        std::vector<Block*>& ring = found->second;
        for (auto it = ring.begin(); it != ring.end(); ++it)
        {
            if (*it == block)
            {
                ring.erase(it);
                break;
            }
        }
        if (ring.empty())
        {
            sizeTree.erase(found);
        }
    }

    Block* TakeBestFit(std::uint32_t size)
    {
        // The smallest filed size that holds the request. Emptied rings are erased from the tree,
        // so the ring found here has a last element.
        const auto found = sizeTree.lower_bound(size);
        if (found == sizeTree.end())
        {
            return nullptr;
        }
        std::vector<Block*>& ring = found->second;
        Block* block = ring.back();
        ring.pop_back();
        if (ring.empty())
        {
            sizeTree.erase(found);
        }
        return block;
    }

    Block* AddRegion(std::uint32_t size)
    {
        // The 24 extra bytes are three headers: the start marker, the block's own and the end
        // marker. A request of 104 needs 128 bytes, which rounds up to 65536 and gives a block
        // with a payload of 65512.
        const std::uint64_t bytes =
            (static_cast<std::uint64_t>(size) + 24 + kRegionUnit - 1) / kRegionUnit * kRegionUnit;
        if (bytes > 0xFFFF0000u)
        {
            return nullptr;
        }
        void* memory = std::aligned_alloc(kRegionUnit, bytes);
        if (!memory)
        {
            return nullptr;
        }
        regions.push_back(memory);
        reservedBytes += bytes;
        auto* start = static_cast<Block*>(memory);
        start->previousDistance = 0;
        // Both markers have no payload and stay in use, which stops Release from merging past
        // either edge of the region.
        start->sizeWord = kInUse;
        Block* block = start->Next();
        block->SetPrevious(start);
        block->sizeWord = static_cast<std::uint32_t>(bytes) - 24;
        Block* end = block->Next();
        end->SetPrevious(block);
        end->sizeWord = kInUse;
        return block;
    }
};

MemAlloc::MemAlloc() : m_heap(new Heap) {}

MemAlloc::~MemAlloc()
{
    if (--m_references <= 0)
    {
        delete m_heap;
        m_heap = nullptr;
    }
}

void* MemAlloc::Allocate(std::uint32_t n)
{
    // Keeps the rounding below from wrapping around 32 bits.
    if (n > 0xFFFF0000u)
    {
        return nullptr;
    }
    // A request of 0 becomes 20 and then 24; a request of 100 becomes 104.
    const std::uint32_t size = ((n < kMinimumPayload ? kMinimumPayload : n) + 7u) & ~7u;
    Heap& heap = *m_heap;
    Block* block = nullptr;
    if (heap.spare && heap.spare->Payload() >= size)
    {
        block = heap.spare;
        heap.spare = nullptr;
    }
    else
    {
        block = heap.TakeBestFit(size);
    }
    if (!block)
    {
        block = heap.AddRegion(size);
        if (!block)
        {
            return nullptr;
        }
    }
    // Cuts only when the rest can hold a header and a minimum payload. For a size of 104, a
    // payload of 136 leaves a block of 24, while one of 128 is handed out whole.
    if (block->Payload() >= size + 28)
    {
        const std::uint32_t rest = block->Payload() - size - kHeader;
        // Must be read before the payload shrinks, because Next() is computed from it.
        Block* following = block->Next();
        block->SetPayload(size);
        Block* cut = block->Next();
        cut->SetPrevious(block);
        cut->sizeWord = rest;
        following->SetPrevious(cut);
        // A spare still set here was too small for this request.
        if (heap.spare)
        {
            heap.File(heap.spare);
        }
        heap.spare = cut;
    }
    block->sizeWord |= kInUse;
    return block->Address();
}

void MemAlloc::Release(void* address)
{
    if (!address)
    {
        return;
    }
    Heap& heap = *m_heap;
    Block* block = BlockOf(address);
    block->sizeWord &= ~kInUse;
    Block* next = block->Next();
    if (!next->InUse())
    {
        heap.Detach(next);
        // The absorbed header becomes plain payload; the block after it must get its new back
        // distance, or a later backward merge would start from a stale header.
        block->SetPayload(block->Payload() + kHeader + next->Payload());
        block->Next()->SetPrevious(block);
    }
    Block* previous = block->Previous();
    if (previous && !previous->InUse())
    {
        heap.Detach(previous);
        previous->SetPayload(previous->Payload() + kHeader + block->Payload());
        previous->Next()->SetPrevious(previous);
        block = previous;
    }
    if (heap.spare && heap.spare != block)
    {
        heap.File(heap.spare);
    }
    heap.spare = block;
}

std::uint64_t MemAlloc::GetReservedBytes() const
{
    return m_heap->reservedBytes;
}

std::uint32_t MemAlloc::PayloadSize(const void* address)
{
    // Can exceed the size asked for, through rounding or a rest too small to cut.
    return BlockOf(address)->Payload();
}

std::size_t MemAlloc::SmallFreeCount() const
{
    return m_heap->smallFree.size();
}

std::size_t MemAlloc::TreeFreeCount() const
{
    std::size_t count = 0;
    for (const auto& entry : m_heap->sizeTree)
    {
        count += entry.second.size();
    }
    return count;
}

const void* MemAlloc::SpareBlock() const
{
    return m_heap->spare ? m_heap->spare->Address() : nullptr;
}
