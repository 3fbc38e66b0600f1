#pragma once
// A set of polylines over NiLinesData, drawn by the renderer's line call.
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/particles/NiLinesData.h"

class NiLines : public NiGeometry
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiLines() = default;
    explicit NiLines(NiLinesData* modelData) : NiGeometry(modelData) {}
    // Makes its own model data over the arrays (all adopted).
    NiLines(std::uint16_t vertices, NiPoint3* positions, NiColorA* colors, TexCoord* textures,
            std::uint16_t textureSets, std::uint16_t normalSetBits, std::uint8_t* flags);

    NiLinesData* GetLinesData() const { return NiDynamicCast<NiLinesData>(m_spModelData.Get()); }

    void DrawImmediate(NiRenderer* renderer) override;
    void PushEffectState(NiDynamicEffectState* state) override;

    void ResolveLinks(NiStream& stream) override;
    NiObject* CloneInstance(CloneContext& context) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
};

using NiLinesPtr = NiPointer<NiLines>;
