/*
 * Adds three attenuation factors to the base light and reports the point type through
 * GetEffectType. The virtual overrides extend NiLight's own, while the protected CopyMembers is
 * not virtual and is called with the exact clone type.
 */
#pragma once
// Light from a point, fading with constant, linear and quadratic attenuation.
#include "engine/main/scene/NiLight.h"

class NiPointLight : public NiLight
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    std::int32_t GetEffectType() const override { return POINT_LIGHT; }
    float GetConstantAttenuation() const { return m_fAtten0; }
    void SetConstantAttenuation(float value) { m_fAtten0 = value; }
    float GetLinearAttenuation() const { return m_fAtten1; }
    void SetLinearAttenuation(float value) { m_fAtten1 = value; }
    float GetQuadraticAttenuation() const { return m_fAtten2; }
    void SetQuadraticAttenuation(float value) { m_fAtten2 = value; }

    void UpdateWorldTransform() override;
    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    void CopyMembers(NiPointLight* clone, CloneContext& context);

    float m_fAtten0 = 0.0f;
    // By default only the linear factor is non-zero: at distance 4 the sum is 0 + 1 * 4 + 0 * 16 =
    // 4.
    float m_fAtten1 = 1.0f;
    float m_fAtten2 = 0.0f;
};
