#pragma once
// One vertex buffer of a static set, cut into chips with a bump pointer: new chips go on top, and
// room below the top comes back only once every chip above it is gone.
#include "platform/d3d9/D3D9.h"

#include <cstdint>
#include <map>
#include <vector>

class NiVBChip;
class NiVBSet;
class NiVBBlock;

// The blocks of a set that have room at their end, ordered by that room (equal room in the order
// the blocks were put in), so the first block with enough room is the best fit.
using NiVBFreeList = std::multimap<std::uint32_t, NiVBBlock*>;

class NiVBBlock
{
public:
    // Back to the state of a block fresh from the pool; the buffer must have been released.
    void Reset();
    // A chip of `size` bytes at the top, or null when fewer bytes are free at the end.
    NiVBChip* HandOut(std::uint32_t size);
    // Frees the chip in that slot (an empty or unknown slot is ignored). When it was the highest
    // chip, the top falls to the end of the highest chip still live.
    void Release(std::uint32_t chipIndex);
    std::uint32_t LiveChipCount() const { return static_cast<std::uint32_t>(m_kChips.size()) - m_uiHoles; }

    NiVBSet* m_pkSet = nullptr;
    // Slot of the block in its set's block array.
    std::uint32_t m_uiIndex = 0;
    // One reference, taken at creation.
    IDirect3DVertexBuffer9* m_pkVB = nullptr;
    std::uint32_t m_uiSize = 0;
    // The set's key, flags, usage and pool, copied at creation.
    std::uint32_t m_uiKey = 0;
    std::uint32_t m_uiFlags = 0;
    std::uint32_t m_uiUsage = 0;
    D3DPOOL m_ePool = D3DPOOL_MANAGED;
    // Offset of the first byte after the highest chip.
    std::uint32_t m_uiTop = 0;
    std::uint32_t m_uiFreeAtEnd = 0;
    // The size minus the sizes of the live chips.
    std::uint32_t m_uiTotalFree = 0;
    // A null slot is a freed chip.
    std::vector<NiVBChip*> m_kChips;
    std::uint32_t m_uiHoles = 0;
    bool m_bInFreeList = false;
    NiVBFreeList::iterator m_kFreeListPosition;
    // The list node kept while the block is out of the list, so moving it in and out allocates
    // nothing.
    NiVBFreeList::node_type m_kFreeListNode;
};
