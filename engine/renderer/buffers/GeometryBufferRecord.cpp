/*
 * Manages what one packed drawable holds: chips that belong to its geometry group, and an index
 * buffer and a declaration held by reference. The stride and chip arrays are resized together, so
 * a stream number is valid in both or in neither. Chips go back through the group, so while
 * m_pkGroup is null they are only forgotten.
 */
#include "engine/renderer/buffers/GeometryBufferRecord.h"

#include "engine/renderer/buffers/NiGeometryGroup.h"
#include "engine/renderer/buffers/NiVBChip.h"

GeometryBufferRecord::GeometryBufferRecord(std::uint32_t primitiveType, std::uint32_t format)
    : m_uiFormat(format), m_uiPrimitiveType(primitiveType)
{
}

GeometryBufferRecord::~GeometryBufferRecord()
{
    Release();
}

void GeometryBufferRecord::SetStreamCount(std::uint32_t count)
{
    const auto current = static_cast<std::uint32_t>(m_kStrides.size());
    if (count == current)
    {
        return;
    }
    // Must run before the resize, which drops the chip pointers. Going from 3 streams to 1 gives
    // back streams 1 and 2; growing skips the loop.
    for (std::uint32_t stream = count; stream < current; ++stream)
    {
        if (m_kChips[stream] && m_pkGroup)
        {
            m_pkGroup->TakeBackChip(this, stream);
        }
    }
    m_kStrides.resize(count, 0);
    m_kChips.resize(count, nullptr);
}

void GeometryBufferRecord::SetStride(std::uint32_t stream, std::uint32_t stride)
{
    if (stream < m_kStrides.size())
    {
        m_kStrides[stream] = stride;
    }
}

// Overwrites the old pointer without giving that chip back to the group.
void GeometryBufferRecord::SetChip(std::uint32_t stream, NiVBChip* chip)
{
    if (stream < m_kChips.size())
    {
        m_kChips[stream] = chip;
    }
}

bool GeometryBufferRecord::HasAllChips() const
{
    if (m_kChips.empty())
    {
        return false;
    }
    for (const NiVBChip* chip : m_kChips)
    {
        if (!chip || !chip->m_pkVB)
        {
            return false;
        }
    }
    return true;
}

void GeometryBufferRecord::SetDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    if (declaration == m_pkDeclaration)
    {
        return;
    }
    if (declaration)
    {
        declaration->AddRef();
    }
    if (m_pkDeclaration)
    {
        m_pkDeclaration->Release();
    }
    m_pkDeclaration = declaration;
}

// Takes over the caller's reference, hence no AddRef; passing the buffer already held only updates
// the size.
void GeometryBufferRecord::SetIndexBuffer(IDirect3DIndexBuffer9* buffer, std::uint32_t bytes)
{
    if (buffer != m_pkIndexBuffer && m_pkIndexBuffer)
    {
        m_pkIndexBuffer->Release();
    }
    m_pkIndexBuffer = buffer;
    m_uiIndexBufferSize = buffer ? bytes : 0;
}

void GeometryBufferRecord::ReleaseIndexBuffer()
{
    if (m_pkIndexBuffer)
    {
        m_pkIndexBuffer->Release();
        m_pkIndexBuffer = nullptr;
    }
    m_uiIndexBufferSize = 0;
}

// Chips go back while the arrays still hold them, since TakeBackChip is given only the record and
// a stream number. A second call finds empty arrays and null pointers and changes nothing.
void GeometryBufferRecord::Release()
{
    for (std::uint32_t stream = 0; stream < m_kChips.size(); ++stream)
    {
        if (m_kChips[stream] && m_pkGroup)
        {
            m_pkGroup->TakeBackChip(this, stream);
        }
    }
    ReleaseIndexBuffer();
    SetDeclaration(nullptr);
    m_kStrides.clear();
    m_kChips.clear();
}
