#pragma once
// Animates a light's colour from a point3 interpolator, clamped to [0, 1]: in ambient mode the
// ambient colour (diffuse and specular black), otherwise diffuse and specular (ambient black).
#include "engine/animation/NiPoint3InterpController.h"

class NiLightColorController : public NiPoint3InterpController
{
    NI_DECLARE_TYPE_RECORD

public:
    static constexpr std::uint16_t AmbientMode = 0x0001;

    static NiObject* CreateObject();
    NiLightColorController() = default;

    std::uint16_t GetLightFlags() const { return m_usLightFlags; }
    void SetLightFlags(std::uint16_t flags) { m_usLightFlags = flags; }
    bool GetAmbient() const { return (m_usLightFlags & AmbientMode) != 0; }

    void UpdateAtTime(float time) override;
    bool AcceptsTarget(NiObjectNET* target) const override;
    void ReadTargetValue(NiPoint3& value) const override;
    // "Ambient" or "Diffuse".
    const char* GetControllerId() const override;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    std::uint16_t m_usLightFlags = 0;
};

using NiLightColorControllerPtr = NiPointer<NiLightColorController>;
