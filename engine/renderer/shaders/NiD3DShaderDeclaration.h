#pragma once
// A shader declaration: for each vertex stream a fixed number of entries, each saying which vertex
// data goes there (position, blend weights, normal, texture set 3, ...), in which Direct3D data
// type and under which usage. From the entries it builds the Direct3D vertex declaration, each
// entry's offset and each stream's stride, and packs a geometry's data into a stream's chip.
// This is the renderer-independent base; NiDX9ShaderDeclaration does the work.
#include "engine/main/core/NiObject.h"
#include "engine/main/skinning/NiSkinPartition.h"
#include "platform/d3d9/D3D9.h"

#include <cstdint>
#include <vector>

class NiD3DRendererServices;
class NiDX9VertexBufferManager;
class NiGeometryData;
class NiSkinInstance;
class NiVBChip;

// Where custom vertex data (parameter types with bit 31) comes from: for the index in the low 31
// bits, the data, its element size and stride and its source kind (see NiD3DPackerTable.h).
class NiD3DCustomVertexSource
{
public:
    virtual bool DescribeCustomData(std::uint32_t index, const void*& data, std::uint32_t& elementSize,
                                    std::uint32_t& stride, std::uint32_t& sourceKind) const = 0;

protected:
    ~NiD3DCustomVertexSource() = default;
};

class NiD3DShaderDeclaration : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    enum ParameterType : std::uint32_t
    {
        PARAMETER_POSITION = 0,
        PARAMETER_BLENDWEIGHT = 1,
        PARAMETER_BLENDINDICES = 2,
        PARAMETER_NORMAL = 3,
        PARAMETER_COLOR = 4,
        PARAMETER_TEXCOORD0 = 5,
        PARAMETER_TEXCOORD7 = 12,
        PARAMETER_TANGENT = 13,
        PARAMETER_BINORMAL = 14,
        PARAMETER_CUSTOM = 0x80000000,
        PARAMETER_UNUSED = 0xFFFFFFFF
    };
    static constexpr std::uint32_t DATA_TYPE_UNUSED = 17;

    struct Entry
    {
        // Not used by the Direct3D 9 layout.
        std::uint32_t m_uiRegister = 0;
        // Within the stream's vertex; computed when the declaration is built.
        std::uint32_t m_uiOffset = 0;
        std::uint32_t m_uiParameterType = PARAMETER_UNUSED;
        std::uint32_t m_uiDataType = DATA_TYPE_UNUSED;
        std::uint32_t m_uiMethod = 0;
        std::uint32_t m_uiUsage = 0;
        // Only the low byte counts.
        std::uint32_t m_uiUsageIndex = 0;

        bool IsUsed() const { return m_uiParameterType != PARAMETER_UNUSED && m_uiDataType != DATA_TYPE_UNUSED; }
    };
    struct Stream
    {
        bool m_bUsed = false;
        std::vector<Entry> m_kEntries;
        std::uint32_t m_uiStride = 0;
    };

    ~NiD3DShaderDeclaration() override;

    // The operations in slot order after those of NiObject.
    virtual bool DefineEntry(std::uint32_t stream, std::uint32_t entry, std::uint32_t shaderRegister,
                             std::uint32_t parameterType, std::uint32_t dataType, std::uint32_t usage,
                             std::uint32_t usageIndex, std::uint32_t method) = 0;
    virtual bool DefineStandardEntry(std::uint32_t entry, std::uint32_t shaderRegister, std::uint32_t parameterType,
                                     std::uint32_t dataType, std::uint32_t stream) = 0;
    virtual bool BlankEntry(std::uint32_t entry, std::uint32_t stream) = 0;
    virtual bool BlankStream(std::uint32_t stream) = 0;
    virtual std::uint32_t StrideOfStream(std::uint32_t stream) = 0;
    virtual void StoreSoftwareProcessingFlag(bool) {}
    virtual bool SoftwareProcessingFlag() const { return false; }
    virtual NiVBChip* FillStream(NiGeometryData* data, NiSkinInstance* skin, NiSkinPartition::Partition* partition,
                                 const NiD3DCustomVertexSource* custom, std::uint32_t changes, NiVBChip* chip,
                                 std::uint32_t stream, void* destination) = 0;
    virtual bool DeclarationWithStreamCount(IDirect3DVertexDeclaration9*& declaration, std::uint32_t& streams) = 0;
    virtual IDirect3DVertexDeclaration9* BuildD3DDeclaration() { return nullptr; }

    std::uint32_t GetEntriesPerStream() const { return m_uiEntriesPerStream; }
    std::uint32_t GetStreamCount() const { return static_cast<std::uint32_t>(m_kStreams.size()); }
    // Null for a stream or entry out of range.
    const Entry* GetEntry(std::uint32_t stream, std::uint32_t entry) const;
    bool IsDirty() const { return m_bDirty; }

protected:
    NiD3DShaderDeclaration() = default;
    // Lets go of the Direct3D declaration.
    void DropD3DDeclaration();

    NiD3DRendererServices* m_pkRenderer = nullptr;
    NiDX9VertexBufferManager* m_pkVertexBuffers = nullptr;
    IDirect3DDevice9* m_pkDevice = nullptr;
    std::uint32_t m_uiEntriesPerStream = 0;
    std::vector<Stream> m_kStreams;
    bool m_bDirty = true;
    std::vector<D3DVERTEXELEMENT9> m_kElements;
    IDirect3DVertexDeclaration9* m_pkD3DDeclaration = nullptr;
    bool m_bSoftwareVP = false;
};

using NiD3DShaderDeclarationPtr = NiPointer<NiD3DShaderDeclaration>;
