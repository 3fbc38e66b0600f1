#pragma once
// The Direct3D 9 shader declaration: builds the device's vertex declaration from the entries and
// packs streams through the packer table.
#include "engine/renderer/shaders/NiD3DShaderDeclaration.h"

class NiDX9ShaderDeclaration : public NiD3DShaderDeclaration
{
    NI_DECLARE_TYPE_RECORD

public:
    // A streams holds at most as many entries as a declaration has elements.
    static constexpr std::uint32_t MAX_ENTRIES_PER_STREAM = MAXD3DDECLLENGTH;

    // A declaration of unused entries on the renderer's device and vertex-buffer manager; null
    // without a renderer, with more streams than the device reports, or with more entries per
    // stream than a declaration can hold.
    static NiDX9ShaderDeclaration* Make(NiD3DRendererServices* renderer, std::uint32_t entriesPerStream,
                                        std::uint32_t streams);

    // False for a stream or entry out of range. The register is not stored. Blend weights are
    // always FLOAT3. A change drops the Direct3D declaration; the same values keep it.
    bool DefineEntry(std::uint32_t stream, std::uint32_t entry, std::uint32_t shaderRegister,
                     std::uint32_t parameterType, std::uint32_t dataType, std::uint32_t usage, std::uint32_t usageIndex,
                     std::uint32_t method) override;
    // Parameter types 0-14 with their standard usage; others false.
    bool DefineStandardEntry(std::uint32_t entry, std::uint32_t shaderRegister, std::uint32_t parameterType,
                             std::uint32_t dataType, std::uint32_t stream) override;
    bool BlankEntry(std::uint32_t entry, std::uint32_t stream) override;
    bool BlankStream(std::uint32_t stream) override;
    // Builds the declaration when needed; 0 for a stream out of range.
    std::uint32_t StrideOfStream(std::uint32_t stream) override;
    void StoreSoftwareProcessingFlag(bool software) override { m_bSoftwareVP = software; }
    bool SoftwareProcessingFlag() const override { return m_bSoftwareVP; }
    // Packs the stream's entries for the data (a partition's vertices through its vertex map)
    // into the record's chip of that stream (replaced when it does not fit, and then completely)
    // or into the destination without a lock. Change bits: 1 positions, 2 normals, tangents and
    // binormals, 4 colours, 8 texture sets; other entries are always packed. A skin instance
    // without a partition skins positions, normals and tangent frames on the way.
    NiVBChip* FillStream(NiGeometryData* data, NiSkinInstance* skin, NiSkinPartition::Partition* partition,
                         const NiD3DCustomVertexSource* custom, std::uint32_t changes, NiVBChip* chip,
                         std::uint32_t stream, void* destination) override;
    // True when a declaration exists after building it.
    bool DeclarationWithStreamCount(IDirect3DVertexDeclaration9*& declaration, std::uint32_t& streams) override;
    // Offsets, strides and the device's declaration, rebuilt only when an entry changed; null
    // (and still to be built) when no entry is used or the device refuses.
    IDirect3DVertexDeclaration9* BuildD3DDeclaration() override;

    // Packs one entry's data for `vertexCount` vertices at `destination` with the stream's stride;
    // answers the bytes written (0 when the entry has no source or no packing function).
    std::uint32_t FillEntry(std::uint32_t vertexCount, NiGeometryData* data, NiSkinInstance* skin,
                            NiSkinPartition::Partition* partition, const NiD3DCustomVertexSource* custom,
                            const Entry& entry, std::uint32_t stride, void* destination) const;

private:
    NiDX9ShaderDeclaration() = default;
};

// The entry a program's input semantic needs: POSITION, BLENDWEIGHT, NORMAL, TANGENT, BINORMAL as
// FLOAT3; BLENDINDICES and COLOR as D3DCOLOR; TEXCOORD 0-7 as FLOAT2. The usage is passed through
// and the usage index given back is 0. False for other usages and texture indices above 7.
bool ParameterTypeForUsage(std::uint32_t usage, std::uint32_t usageIndex, std::uint32_t& parameterType,
                           std::uint32_t& dataType, std::uint32_t& usageOut, std::uint32_t& usageIndexOut);
