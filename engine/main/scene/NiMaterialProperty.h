/*
 * Holds material values together with the bookkeeping a renderer needs: an index for identity, a
 * revision number for changes and a slot for its own data. The value setters do not touch the
 * revision, so a change to a colour and the signal for it are two separate calls.
 */
#pragma once
// Material colours, shininess and alpha; the renderer's material manager keys its data by the
// material's index.
#include "engine/main/math/NiColor.h"
#include "engine/main/scene/NiProperty.h"

class NiMaterialProperty : public NiProperty
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiMaterialProperty();
    ~NiMaterialProperty() override;
    std::int32_t GetPropertyType() const override { return MATERIAL; }

    std::int32_t GetIndex() const { return m_iIndex; }
    std::uint32_t GetRevisionID() const { return m_uiRevision; }
    // Advances the number by one; comparing it with a remembered value shows whether the material
    // was marked as changed since.
    void IncRevisionID() { ++m_uiRevision; }
    const NiColor& GetAmbientColor() const { return m_amb; }
    void SetAmbientColor(const NiColor& color) { m_amb = color; }
    const NiColor& GetDiffuseColor() const { return m_diff; }
    void SetDiffuseColor(const NiColor& color) { m_diff = color; }
    const NiColor& GetSpecularColor() const { return m_spec; }
    void SetSpecularColor(const NiColor& color) { m_spec = color; }
    const NiColor& GetEmittance() const { return m_emit; }
    void SetEmittance(const NiColor& color) { m_emit = color; }
    float GetShineness() const { return m_fShine; }
    void SetShineness(float shine) { m_fShine = shine; }
    float GetAlpha() const { return m_fAlpha; }
    void SetAlpha(float alpha) { m_fAlpha = alpha; }
    void* GetRendererData() const { return m_pvRendererData; }
    void SetRendererData(void* data) { m_pvRendererData = data; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    // Set in the constructor and offered through a getter alone, so it stays the same for the
    // object's whole life.
    std::int32_t m_iIndex;
    NiColor m_amb{0.5f, 0.5f, 0.5f};
    NiColor m_diff{0.5f, 0.5f, 0.5f};
    NiColor m_spec{0.0f, 0.0f, 0.0f};
    NiColor m_emit{0.0f, 0.0f, 0.0f};
    float m_fShine = 4.0f;
    float m_fAlpha = 1.0f;
    // Starts at 1, so a remembered value of 0 differs from that of a new material.
    std::uint32_t m_uiRevision = 1;
    void* m_pvRendererData = nullptr;
};
