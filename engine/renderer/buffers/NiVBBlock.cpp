/*
 * Cuts one vertex buffer into consecutive chips and tracks the room left. A release adds to the
 * total room at once, but to the room at the end only when the highest chip goes. Chips are found
 * by slot index, so a live chip must keep its slot.
 */
#include "engine/renderer/buffers/NiVBBlock.h"

#include "engine/renderer/buffers/NiVBChip.h"
#include "engine/renderer/buffers/NiVBPools.h"

#include <algorithm>

void NiVBBlock::Reset()
{
    for (NiVBChip* chip : m_kChips)
    {
        NiVBPools::GiveChip(chip);
    }
    m_kChips.clear();
    m_pkSet = nullptr;
    m_uiIndex = 0;
    m_pkVB = nullptr;
    m_uiSize = 0;
    m_uiKey = 0;
    m_uiFlags = 0;
    m_uiUsage = 0;
    m_ePool = D3DPOOL_MANAGED;
    m_uiTop = 0;
    m_uiFreeAtEnd = 0;
    m_uiTotalFree = 0;
    m_uiHoles = 0;
    m_bInFreeList = false;
    m_kFreeListPosition = NiVBFreeList::iterator();
    m_kFreeListNode = NiVBFreeList::node_type();
}

NiVBChip* NiVBBlock::HandOut(std::uint32_t size)
{
    if (m_uiFreeAtEnd < size)
    {
        return nullptr;
    }
    NiVBChip* chip = NiVBPools::TakeChip();
    chip->m_pkBlock = this;
    chip->m_pkVB = m_pkVB;
    chip->m_uiOffset = m_uiTop;
    chip->m_uiSize = size;
    m_uiTop += size;
    m_uiFreeAtEnd -= size;
    m_uiTotalFree -= size;
    // The hole count equals the number of null slots, so the search finds one. Once a slot is
    // reused, slot order no longer follows offset order.
    if (m_uiHoles > 0)
    {
        const auto hole = std::find(m_kChips.begin(), m_kChips.end(), nullptr);
        *hole = chip;
        chip->m_uiIndex = static_cast<std::uint32_t>(hole - m_kChips.begin());
        --m_uiHoles;
    }
    else
    {
        chip->m_uiIndex = static_cast<std::uint32_t>(m_kChips.size());
        m_kChips.push_back(chip);
    }
    return chip;
}

void NiVBBlock::Release(std::uint32_t chipIndex)
{
    if (chipIndex >= m_kChips.size() || !m_kChips[chipIndex])
    {
        return;
    }
    NiVBChip* chip = m_kChips[chipIndex];
    m_kChips[chipIndex] = nullptr;
    ++m_uiHoles;
    m_uiTotalFree += chip->m_uiSize;
    // With chips at bytes 0-99, 100-149 and 150-199, freeing the middle one leaves the top at 200;
    // freeing the last one then drops it to 100.
    if (chip->m_uiOffset + chip->m_uiSize == m_uiTop)
    {
        // Every live chip counts, not only those in lower slots: a reused slot can hold a chip
        // above the freed one, and its vertices must not be handed out again.
        std::uint32_t top = 0;
        for (const NiVBChip* live : m_kChips)
        {
            if (live)
            {
                top = std::max(top, live->m_uiOffset + live->m_uiSize);
            }
        }
        m_uiTop = top;
        m_uiFreeAtEnd = m_uiSize - top;
    }
    // Trimming stops at the last live chip, since removing an inner slot would shift the indices
    // that live chips hold.
    while (!m_kChips.empty() && !m_kChips.back())
    {
        m_kChips.pop_back();
        --m_uiHoles;
    }
    NiVBPools::GiveChip(chip);
}
