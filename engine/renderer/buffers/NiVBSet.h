#pragma once
// The shared static vertex buffers of one vertex format (a key): 64 KB managed blocks kept in a
// best-fit free list, each cut into chips. Many small drawables of one format so share few
// buffers.
#include "engine/renderer/buffers/NiVBBlock.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>
#include <vector>

class NiVBChip;

class NiVBSet
{
public:
    enum : std::uint32_t
    {
        // Keys: bit 31 marks a stride (data packed with a declaration, no FVF code), bit 30 data
        // drawn with software vertex processing.
        KEY_STRIDE = 0x80000000,
        KEY_SOFTWARE = 0x40000000,
        KEY_FLAG_MASK = 0xC0000000,
        // Set flags.
        FLAG_SOFTWARE_PROCESSING = 0x80000000,
        FLAG_EXACT_BLOCKS = 0x10000000
    };
    static constexpr std::uint32_t DEFAULT_BLOCK_SIZE = 65536;
    // A block with this many bytes or fewer left at its end leaves the free list when it hands
    // out a chip.
    static constexpr std::uint32_t FREE_THRESHOLD = 128;

    // Takes one reference on the device.
    NiVBSet(IDirect3DDevice9* device, std::uint32_t key, std::uint32_t flags,
            std::uint32_t blockSize = DEFAULT_BLOCK_SIZE);
    // Releases every block's buffer; chips still handed out go back to the pool.
    ~NiVBSet();
    NiVBSet(const NiVBSet&) = delete;
    NiVBSet& operator=(const NiVBSet&) = delete;

    // A chip of `size` bytes (more than 0): from the best-fitting block of the free list, or,
    // when forced or when none fits, from a new block. Null when the device refuses the buffer.
    NiVBChip* Allocate(std::uint32_t size, bool forceNewBlock);
    // Gives the chip back to its block; a block left without chips is released.
    void Release(NiVBChip* chip);

    // The FVF word the buffers are made with: the key without its flag bits, and none for a
    // stride key, whose value is no vertex format.
    static DWORD KeyFVF(std::uint32_t key);

    std::uint32_t GetKey() const { return m_uiKey; }
    std::uint32_t GetFlags() const { return m_uiFlags; }
    std::uint32_t GetUsage() const { return m_uiUsage; }
    std::uint32_t GetBlockCount() const { return static_cast<std::uint32_t>(m_kBlocks.size()); }
    NiVBBlock* GetBlockAt(std::uint32_t index) const { return index < m_kBlocks.size() ? m_kBlocks[index] : nullptr; }
    const NiVBFreeList& GetFreeList() const { return m_kFreeList; }

private:
    void Link(NiVBBlock* block);
    void Unlink(NiVBBlock* block);
    void Destroy(NiVBBlock* block);

    std::uint32_t m_uiKey;
    std::uint32_t m_uiFlags;
    std::uint32_t m_uiBlockSize;
    IDirect3DDevice9* m_pkDevice;
    std::uint32_t m_uiUsage;
    D3DPOOL m_ePool = D3DPOOL_MANAGED;
    std::vector<NiVBBlock*> m_kBlocks;
    NiVBFreeList m_kFreeList;
};
