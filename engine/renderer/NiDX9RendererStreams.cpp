// The vertex streams of a record: one fixed-function stream, or the streams of a shader's
// declaration (positions in one, normals and texture sets in another, ...). The draws, their
// repacks and preloading all take the layout from here, so a record never mixes the two.
#include "engine/main/geometry/NiGeometryData.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/buffers/NiVBChip.h"
#include "engine/renderer/shaders/NiD3DShaderDeclaration.h"

#include <algorithm>

bool NiDX9Renderer::ReadDeclaredStreams(NiD3DShaderDeclaration* declaration, IDirect3DVertexDeclaration9*& device,
                                        std::vector<std::uint32_t>& strides)
{
    device = nullptr;
    strides.clear();
    std::uint32_t streams = 0;
    if (!declaration || !declaration->DeclarationWithStreamCount(device, streams) || !device)
    {
        return false;
    }
    // A declaration made for more streams than it fills ends at its last stream with entries;
    // an empty stream below that would have nothing to bind, and the declaration is not used.
    for (std::uint32_t stream = 0; stream < streams; ++stream)
    {
        strides.push_back(declaration->StrideOfStream(stream));
    }
    while (!strides.empty() && strides.back() == 0)
    {
        strides.pop_back();
    }
    if (strides.empty() || std::find(strides.begin(), strides.end(), 0u) != strides.end() ||
        strides.size() > m_uiMaxStreams)
    {
        strides.clear();
        device = nullptr;
        return false;
    }
    return true;
}

bool NiDX9Renderer::ShapeRecordStreams(GeometryBufferRecord* record, NiD3DShaderDeclaration* declaration)
{
    IDirect3DVertexDeclaration9* device = nullptr;
    std::vector<std::uint32_t> strides;
    if (ReadDeclaredStreams(declaration, device, strides))
    {
        bool same = record->m_uiFVF == 0 && record->GetDeclaration() == device &&
                    record->GetStreamCount() == static_cast<std::uint32_t>(strides.size());
        for (std::uint32_t stream = 0; same && stream < strides.size(); ++stream)
        {
            same = record->GetStride(stream) == strides[stream];
        }
        if (!same)
        {
            // Every chip back, so no stream keeps bytes laid out for another declaration.
            record->SetStreamCount(0);
            record->SetStreamCount(static_cast<std::uint32_t>(strides.size()));
            for (std::uint32_t stream = 0; stream < strides.size(); ++stream)
            {
                record->SetStride(stream, strides[stream]);
            }
            record->SetDeclaration(device);
            record->m_uiFVF = 0;
            record->m_uiBaseVertexIndex = 0;
        }
        if (!UsesPureHardwareProcessing())
        {
            record->m_bSoftwareVP = declaration->SoftwareProcessingFlag();
        }
        return true;
    }
    if (record->GetDeclaration() || record->GetStreamCount() > 1)
    {
        record->SetStreamCount(0);
        record->SetDeclaration(nullptr);
        record->m_uiBaseVertexIndex = 0;
    }
    return false;
}

bool NiDX9Renderer::FillDeclaredStreams(GeometryBufferRecord* record, NiGeometryData* data, NiSkinInstance* skin,
                                        NiSkinPartition::Partition* partition, NiD3DShaderDeclaration* declaration,
                                        std::uint32_t changes, const NiD3DCustomVertexSource* custom)
{
    for (std::uint32_t stream = 0; stream < record->GetStreamCount(); ++stream)
    {
        NiVBChip* chip =
            declaration->FillStream(data, skin, partition, custom, changes, record->GetChip(stream), stream, nullptr);
        if (!chip)
        {
            return false;
        }
        if (record->GetChip(stream) != chip)
        {
            record->SetChip(stream, chip);
        }
    }
    return true;
}
