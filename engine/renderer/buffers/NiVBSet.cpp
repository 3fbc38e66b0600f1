/*
 * Packs chips into shared vertex buffers and files the blocks by the room at their end. A request
 * takes a fitting block off the list, cuts the chip and files the block again if enough room
 * remains; a release refiles the block, or destroys it once it is empty. The list holds its own
 * copy of the room as the key, so a listed block whose room changes must be unlinked and linked
 * again.
 */
#include "engine/renderer/buffers/NiVBSet.h"

#include "engine/renderer/buffers/NiVBChip.h"
#include "engine/renderer/buffers/NiVBPools.h"

#include <algorithm>

NiVBSet::NiVBSet(IDirect3DDevice9* device, std::uint32_t key, std::uint32_t flags, std::uint32_t blockSize)
    : m_uiKey(key), m_uiFlags(flags), m_uiBlockSize(blockSize), m_pkDevice(device),
      m_uiUsage((flags & FLAG_SOFTWARE_PROCESSING) ? D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING
                                                   : D3DUSAGE_WRITEONLY)
{
    if (m_pkDevice)
    {
        m_pkDevice->AddRef();
    }
}

NiVBSet::~NiVBSet()
{
    while (!m_kBlocks.empty())
    {
        Destroy(m_kBlocks.back());
    }
    if (m_pkDevice)
    {
        m_pkDevice->Release();
    }
}

// Key 0x40000112 gives 0x112, while the stride key 0x80000020 gives 0, which makes a buffer
// without an FVF.
DWORD NiVBSet::KeyFVF(std::uint32_t key)
{
    return (key & KEY_STRIDE) ? 0 : key & ~KEY_FLAG_MASK;
}

NiVBChip* NiVBSet::Allocate(std::uint32_t size, bool forceNewBlock)
{
    if (size == 0)
    {
        return nullptr;
    }
    NiVBBlock* block = nullptr;
    if (!forceNewBlock)
    {
        // With 200, 1000 and 4000 bytes free at the ends of three blocks, a request for 600 takes
        // the one with 1000.
        const auto fit = m_kFreeList.lower_bound(size);
        if (fit != m_kFreeList.end())
        {
            block = fit->second;
            Unlink(block);
        }
    }
    if (!block)
    {
        if (!m_pkDevice)
        {
            return nullptr;
        }
        // With the default block size and no exact flag, a 300-byte request makes a block of 65536
        // bytes and a 100000-byte request one of 100000.
        const std::uint32_t blockSize = (m_uiFlags & FLAG_EXACT_BLOCKS) ? size : std::max(size, m_uiBlockSize);
        IDirect3DVertexBuffer9* buffer = nullptr;
        if (FAILED(m_pkDevice->CreateVertexBuffer(blockSize, m_uiUsage, KeyFVF(m_uiKey), m_ePool, &buffer, nullptr)) ||
            !buffer)
        {
            return nullptr;
        }
        block = NiVBPools::TakeBlock();
        block->m_pkSet = this;
        block->m_pkVB = buffer;
        block->m_uiSize = blockSize;
        block->m_uiKey = m_uiKey;
        block->m_uiFlags = m_uiFlags;
        block->m_uiUsage = m_uiUsage;
        block->m_ePool = m_ePool;
        block->m_uiFreeAtEnd = blockSize;
        block->m_uiTotalFree = blockSize;
        block->m_uiIndex = static_cast<std::uint32_t>(m_kBlocks.size());
        m_kBlocks.push_back(block);
    }
    NiVBChip* chip = block->HandOut(size);
    if (block->m_uiFreeAtEnd > FREE_THRESHOLD)
    {
        Link(block);
    }
    return chip;
}

void NiVBSet::Release(NiVBChip* chip)
{
    if (!chip || !chip->m_pkBlock || chip->m_pkBlock->m_pkSet != this)
    {
        return;
    }
    // Read now, because releasing clears the chip.
    NiVBBlock* block = chip->m_pkBlock;
    const std::uint32_t freeAtEnd = block->m_uiFreeAtEnd;
    block->Release(chip->m_uiIndex);
    // Unchanged room means a higher chip is still live, so the block is not empty and its list key
    // still holds. This relies on chips having a size above 0, which Allocate ensures.
    if (block->m_uiFreeAtEnd == freeAtEnd)
    {
        return;
    }
    Unlink(block);
    if (block->m_uiTotalFree == block->m_uiSize)
    {
        Destroy(block);
    }
    else
    {
        Link(block);
    }
}

void NiVBSet::Link(NiVBBlock* block)
{
    // Equal keys go after the ones already there, so blocks of equal room keep their order.
    if (block->m_kFreeListNode.empty())
    {
        block->m_kFreeListPosition = m_kFreeList.emplace(block->m_uiFreeAtEnd, block);
    }
    else
    {
        // The key can be changed only while the node is outside the map.
        block->m_kFreeListNode.key() = block->m_uiFreeAtEnd;
        block->m_kFreeListPosition = m_kFreeList.insert(std::move(block->m_kFreeListNode));
    }
    block->m_bInFreeList = true;
}

void NiVBSet::Unlink(NiVBBlock* block)
{
    if (block->m_bInFreeList)
    {
        block->m_kFreeListNode = m_kFreeList.extract(block->m_kFreeListPosition);
        block->m_bInFreeList = false;
    }
}

void NiVBSet::Destroy(NiVBBlock* block)
{
    Unlink(block);
    const std::uint32_t index = block->m_uiIndex;
    // The last block fills the gap and takes over the index; when the block is itself the last,
    // this changes nothing.
    m_kBlocks[index] = m_kBlocks.back();
    m_kBlocks[index]->m_uiIndex = index;
    m_kBlocks.pop_back();
    if (block->m_pkVB)
    {
        block->m_pkVB->Release();
        block->m_pkVB = nullptr;
    }
    // The pool resets the block, which also returns chips still in it and drops its list node.
    NiVBPools::GiveBlock(block);
}
