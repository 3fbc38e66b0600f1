#pragma once
// One range of a vertex buffer that holds one stream of one drawable's vertices. Chips of the
// shared static buffers belong to a block; the unshared and dynamic groups make chips without one.
#include "platform/d3d9/D3D9.h"

#include <cstdint>

class NiVBBlock;

class NiVBChip
{
public:
    // Back to the state of a chip fresh from the pool.
    void Reset() { *this = NiVBChip(); }

    // Slot of the chip in its block's chip array.
    std::uint32_t m_uiIndex = 0;
    NiVBBlock* m_pkBlock = nullptr;
    // Not held: the block, the group or the dynamic set owns the buffer.
    IDirect3DVertexBuffer9* m_pkVB = nullptr;
    std::uint32_t m_uiOffset = 0;
    // 0, D3DLOCK_DISCARD or D3DLOCK_NOOVERWRITE: how the range is locked for writing.
    std::uint32_t m_uiLockFlags = 0;
    std::uint32_t m_uiSize = 0;
    // Links of the free pool.
    NiVBChip* m_pkNext = nullptr;
    NiVBChip* m_pkPrev = nullptr;
};
