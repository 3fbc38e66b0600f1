#pragma once
// Renderer-specific data of kind 8: the custom vertex source that the entries of a vertex
// declaration marked custom are packed from. A property state carrying it hands it to the
// packing of every geometry drawn under it; the source is not owned.
#include "engine/main/scene/NiRendererSpecificProperty.h"
#include "engine/renderer/shaders/NiD3DShaderDeclaration.h"

#include <cstdint>
#include <memory>

class NiPropertyState;

class NiD3DVertexSourceData final : public NiRendererSpecificData
{
public:
    static constexpr std::uint32_t KIND = 8;

    explicit NiD3DVertexSourceData(const NiD3DCustomVertexSource* source) : m_pkSource(source) {}
    std::unique_ptr<NiRendererSpecificData> Clone(CloneContext&) const override
    {
        return std::make_unique<NiD3DVertexSourceData>(m_pkSource);
    }
    std::uint32_t ReportKind() const override { return KIND; }
    const NiD3DCustomVertexSource* GetSource() const { return m_pkSource; }

    // The source the property state's renderer-specific property carries, or null when it has
    // none of this kind.
    static const NiD3DCustomVertexSource* PackingOptionOf(const NiPropertyState* properties);

private:
    const NiD3DCustomVertexSource* m_pkSource;
};
