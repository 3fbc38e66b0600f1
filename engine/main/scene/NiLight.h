/*
 * Stores the values shared by lights, plus an opaque pointer for the renderer. The setters just
 * assign: they tell nobody of a change and do not limit the range of what they are given.
 */
#pragma once
// The base of the four lights: a dimmer and ambient, diffuse and specular colours.
#include "engine/main/math/NiColor.h"
#include "engine/main/scene/NiDynamicEffect.h"

class NiLight : public NiDynamicEffect
{
    NI_DECLARE_TYPE_RECORD

public:
    float GetDimmer() const { return m_fDimmer; }
    void SetDimmer(float dimmer) { m_fDimmer = dimmer; }
    const NiColor& GetAmbientColor() const { return m_kAmb; }
    void SetAmbientColor(const NiColor& color) { m_kAmb = color; }
    const NiColor& GetDiffuseColor() const { return m_kDiff; }
    void SetDiffuseColor(const NiColor& color) { m_kDiff = color; }
    const NiColor& GetSpecularColor() const { return m_kSpec; }
    void SetSpecularColor(const NiColor& color) { m_kSpec = color; }
    void* GetRendererData() const { return m_pvRendererData; }
    void SetRendererData(void* data) { m_pvRendererData = data; }

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    // Takes a NiLight, so a derived light's clone code can pass its own clone here before copying
    // its own fields.
    void CopyMembers(NiLight* clone, CloneContext& context);

    float m_fDimmer = 1.0f;
    NiColor m_kAmb{1.0f, 1.0f, 1.0f};
    NiColor m_kDiff{1.0f, 1.0f, 1.0f};
    NiColor m_kSpec{1.0f, 1.0f, 1.0f};
    // Runtime state that is neither cloned, compared nor written to a stream.
    void* m_pvRendererData = nullptr;
};
