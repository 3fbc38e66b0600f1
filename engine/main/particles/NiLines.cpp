/*
 * Connects line geometry to the renderer and makes sure that streamed model data has the right
 * type. Drawing runs the base step first, then the line call, and does nothing without a renderer.
 */
#include "engine/main/particles/NiLines.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/particles/NiParticles.h"
#include "engine/main/render/NiRenderer.h"

NI_IMPLEMENT_TYPE_RECORD(NiLines, NiGeometry)

NiObject* NiLines::CreateObject()
{
    return new NiLines;
}

NiLines::NiLines(std::uint16_t vertices, NiPoint3* positions, NiColorA* colors, TexCoord* textures,
                 std::uint16_t textureSets, std::uint16_t normalSetBits, std::uint8_t* flags)
    : NiGeometry(new NiLinesData(vertices, positions, colors, textures, textureSets, normalSetBits, flags))
{
}

void NiLines::DrawImmediate(NiRenderer* renderer)
{
    if (!renderer)
    {
        return;
    }
    NiGeometry::DrawImmediate(renderer);
    renderer->DrawLines(this);
}

void NiLines::PushEffectState(NiDynamicEffectState* state)
{
    // Shares the particle helper, which needs this object's own effect state as well as the
    // incoming one.
    NiParticles::PushLightsOnly(m_spEffectState, state);
}

void NiLines::ResolveLinks(NiStream& stream)
{
    // The base call comes first because the type check below needs the model data link already
    // resolved.
    NiGeometry::ResolveLinks(stream);
    // The renderer reads the model data as line data.
    if (m_spModelData && !NiDynamicCast<NiLinesData>(m_spModelData.Get()))
    {
        // Dropping the pointer keeps data of another type from reaching DrawLines.
        m_spModelData = nullptr;
        stream.MarkCorrupt("lines name model data that is not line data");
    }
}

NiObject* NiLines::CloneInstance(CloneContext& context)
{
    auto* clone = new NiLines;
    CopyMembers(clone, context);
    return clone;
}

void NiLines::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiGeometry::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiLines"));
}
