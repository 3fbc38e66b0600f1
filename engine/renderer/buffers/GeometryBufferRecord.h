#pragma once
// The renderer's record of one packed drawable (a geometry's data, one skin partition, a screen
// texture or a screen polygon): vertex format, counts, per-stream strides and chips, index buffer
// and primitives. A geometry group makes it when the drawable is added and hangs it on the
// drawable; the pass pipeline binds it.
#include "platform/d3d9/D3D9.h"

#include <cstdint>
#include <vector>

class NiGeometryGroup;
class NiVBChip;

class GeometryBufferRecord
{
public:
    enum : std::uint32_t
    {
        // Format word: the caller's and the group's flags below bit 23, bit 23 when the data has
        // normals, bits 24-29 the number of texture-coordinate sets.
        FORMAT_FLAG_MASK = 0x007FFFFF,
        FORMAT_NORMALS = 0x00800000,
        FORMAT_SET_SHIFT = 24,
        FORMAT_SET_MASK = 0x3F000000
    };

    explicit GeometryBufferRecord(std::uint32_t primitiveType = D3DPT_TRIANGLELIST, std::uint32_t format = 0);
    // Release().
    ~GeometryBufferRecord();
    GeometryBufferRecord(const GeometryBufferRecord&) = delete;
    GeometryBufferRecord& operator=(const GeometryBufferRecord&) = delete;

    // Growing adds streams without stride or chip; shrinking gives the dropped streams' chips back
    // to the group.
    void SetStreamCount(std::uint32_t count);
    std::uint32_t GetStreamCount() const { return static_cast<std::uint32_t>(m_kStrides.size()); }
    // Out-of-range streams read 0 or null and are not written.
    std::uint32_t GetStride(std::uint32_t stream) const { return stream < m_kStrides.size() ? m_kStrides[stream] : 0; }
    void SetStride(std::uint32_t stream, std::uint32_t stride);
    NiVBChip* GetChip(std::uint32_t stream) const { return stream < m_kChips.size() ? m_kChips[stream] : nullptr; }
    void SetChip(std::uint32_t stream, NiVBChip* chip);
    // True when there is a stream and every stream has a chip with a vertex buffer.
    bool HasAllChips() const;

    // The vertex declaration, held with a reference (null for data drawn with an FVF code).
    IDirect3DVertexDeclaration9* GetDeclaration() const { return m_pkDeclaration; }
    void SetDeclaration(IDirect3DVertexDeclaration9* declaration);

    // The index buffer keeps the reference it was made with; replacing it releases the old one.
    void SetIndexBuffer(IDirect3DIndexBuffer9* buffer, std::uint32_t bytes);
    void ReleaseIndexBuffer();
    // Every stream's chip back to the group (while the record has one), then the index buffer,
    // the declaration and the stream arrays.
    void Release();

    std::uint32_t GetTextureSetCount() const { return (m_uiFormat & FORMAT_SET_MASK) >> FORMAT_SET_SHIFT; }
    bool HasNormals() const { return (m_uiFormat & FORMAT_NORMALS) != 0; }

    std::uint32_t m_uiFormat;
    // Null once the record was removed from its group.
    NiGeometryGroup* m_pkGroup = nullptr;
    // 0 when a declaration is used instead.
    DWORD m_uiFVF = 0;
    // Drawn with software vertex processing: index buffers are made with that usage too.
    bool m_bSoftwareVP = false;
    std::uint32_t m_uiActiveVertexCount = 0;
    std::uint32_t m_uiVertexCount = 0;
    std::uint32_t m_uiIndexCount = 0;
    std::uint32_t m_uiIndexBufferSize = 0;
    IDirect3DIndexBuffer9* m_pkIndexBuffer = nullptr;
    // The chip's offset in vertices (0 when the chip starts its buffer, and always 0 for a record
    // of several streams).
    std::uint32_t m_uiBaseVertexIndex = 0;
    // D3DPT_TRIANGLELIST, D3DPT_TRIANGLESTRIP or D3DPT_TRIANGLEFAN.
    std::uint32_t m_uiPrimitiveType;
    std::uint32_t m_uiActiveTriangleCount = 0;
    std::uint32_t m_uiTriangleCount = 0;
    // 1 for lists and fans.
    std::uint32_t m_uiStripCount = 1;
    // Not owned: the drawable's or the renderer's arrays.
    const std::uint16_t* m_pusStripLengths = nullptr;
    const std::uint16_t* m_pusIndices = nullptr;

private:
    IDirect3DVertexDeclaration9* m_pkDeclaration = nullptr;
    std::vector<std::uint32_t> m_kStrides;
    std::vector<NiVBChip*> m_kChips;
};

// A record whose group went with an earlier renderer holds nothing any more: it is deleted and
// its drawable (geometry data, screen texture or polygon) forgets it, to be given a new one.
template <class Holder> void DeleteOrphanRecord(Holder* holder)
{
    auto* record = holder ? static_cast<GeometryBufferRecord*>(holder->GetRendererData()) : nullptr;
    if (record && !record->m_pkGroup)
    {
        delete record;
        holder->SetRendererData(nullptr);
    }
}
