/*
 * A property made of a flag word and two mode numbers. The setters only store, so acting on the
 * modes is left to whoever reads them through the getters.
 */
#pragma once
// Where vertex colours go and which lighting terms apply.
#include "engine/main/scene/NiProperty.h"

class NiVertexColorProperty : public NiProperty
{
    NI_DECLARE_TYPE_RECORD

public:
    enum SourceVertexMode : std::uint32_t
    {
        // Numbered from 0 in order. These numbers go into files and line up with the viewer's name
        // table, so new modes belong at the end.
        SOURCE_IGNORE,
        SOURCE_EMISSIVE,
        SOURCE_AMB_DIFF
    };
    enum LightingMode : std::uint32_t
    {
        LIGHTING_E,
        LIGHTING_E_A_D
    };

    static NiObject* CreateObject();
    std::int32_t GetPropertyType() const override { return VERTEX_COLOR; }

    std::uint16_t GetFlags() const { return m_usFlags; }
    void SetFlags(std::uint16_t flags) { m_usFlags = flags; }
    std::uint32_t GetSourceMode() const { return m_eSource; }
    // Takes a plain integer and does not check it against the enumerators.
    void SetSourceMode(std::uint32_t mode) { m_eSource = mode; }
    std::uint32_t GetLightingMode() const { return m_eLighting; }
    void SetLightingMode(std::uint32_t mode) { m_eLighting = mode; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    std::uint16_t m_usFlags = 0;
    std::uint32_t m_eSource = SOURCE_IGNORE;
    // A new property starts with mode 1, not with the enum's first value.
    std::uint32_t m_eLighting = LIGHTING_E_A_D;
};
