/*
 * Holds the fog settings as plain values, with the switch and function packed into one word: bit 0
 * is the switch, bits 1 and 2 the function. The accessors mask their own bits, so changing one
 * setting leaves the other alone.
 */
#pragma once
// Fog switch, function, depth and colour.
#include "engine/main/math/NiColor.h"
#include "engine/main/scene/NiProperty.h"

class NiFogProperty : public NiProperty
{
    NI_DECLARE_TYPE_RECORD

public:
    enum FogFunction : std::uint16_t
    {
        // These values are stored in the flags word and index the name table in AddViewerStrings,
        // so their order must not change.
        FOG_Z_LINEAR,
        FOG_RANGE_SQ,
        FOG_VERTEX_ALPHA
    };

    static NiObject* CreateObject();
    std::int32_t GetPropertyType() const override { return FOG; }

    bool GetFog() const { return (m_usFlags & 1) != 0; }
    void SetFog(bool on) { m_usFlags = static_cast<std::uint16_t>((m_usFlags & ~1u) | (on ? 1u : 0u)); }
    FogFunction GetFogFunction() const { return static_cast<FogFunction>((m_usFlags >> 1) & 3); }
    void SetFogFunction(FogFunction function)
    {
        // Clears bits 1 and 2, then inserts the function: flags 1 with FOG_VERTEX_ALPHA (2) become
        // 1 | 4 = 5, still switched on.
        m_usFlags = static_cast<std::uint16_t>((m_usFlags & ~6u) | ((function << 1) & 6u));
    }
    std::uint16_t GetFlags() const { return m_usFlags; }
    float GetDepth() const { return m_fDepth; }
    void SetDepth(float depth) { m_fDepth = depth; }
    // The colour of a new fog property, and the renderer's fog colour before any fog is drawn.
    static const NiColor ms_kDefaultColor;
    const NiColor& GetFogColor() const { return m_kColor; }
    void SetFogColor(const NiColor& color) { m_kColor = color; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    std::uint16_t m_usFlags = 0;
    float m_fDepth = 1.0f;
    NiColor m_kColor = ms_kDefaultColor;
};
