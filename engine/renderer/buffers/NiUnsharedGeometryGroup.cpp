/*
 * Creates a vertex buffer for each accepted request and wraps it in a pooled chip that has no
 * block. The group keeps no list, so the chip is what leads back to the buffer. The record must
 * still hold that chip when it is taken back.
 */
#include "engine/renderer/buffers/NiUnsharedGeometryGroup.h"

#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/buffers/NiVBChip.h"
#include "engine/renderer/buffers/NiVBPools.h"

NiVBChip* NiUnsharedGeometryGroup::HandOutChip(GeometryBufferRecord* record, std::uint32_t stream)
{
    if (!record || stream >= record->GetStreamCount() || !m_pkDevice)
    {
        return nullptr;
    }
    const std::uint64_t needed = static_cast<std::uint64_t>(record->GetStride(stream)) * record->m_uiVertexCount;
    if (needed == 0 || needed > 0xFFFFFFFFu)
    {
        return nullptr;
    }
    const DWORD usage = D3DUSAGE_WRITEONLY | (record->m_bSoftwareVP ? D3DUSAGE_SOFTWAREPROCESSING : 0);
    IDirect3DVertexBuffer9* buffer = nullptr;
    if (FAILED(m_pkDevice->CreateVertexBuffer(static_cast<UINT>(needed), usage, record->m_uiFVF, D3DPOOL_MANAGED,
                                              &buffer, nullptr)) ||
        !buffer)
    {
        return nullptr;
    }
    NiVBChip* chip = NiVBPools::TakeChip();
    chip->m_pkVB = buffer;
    chip->m_uiSize = static_cast<std::uint32_t>(needed);
    // The chip starts at offset 0, so its first vertex is vertex 0 of the buffer.
    record->m_uiBaseVertexIndex = 0;
    return chip;
}

void NiUnsharedGeometryGroup::TakeBackChip(GeometryBufferRecord* record, std::uint32_t stream)
{
    NiVBChip* chip = record ? record->GetChip(stream) : nullptr;
    if (!chip)
    {
        return;
    }
    if (chip->m_pkVB)
    {
        chip->m_pkVB->Release();
    }
    // The pool clears the chip, buffer pointer included, so the buffer has to be released first.
    NiVBPools::GiveChip(chip);
    record->SetChip(stream, nullptr);
}
