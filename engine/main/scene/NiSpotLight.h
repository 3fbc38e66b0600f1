/*
 * Stores the spot angle and exponent exactly as they are set or loaded. The direction has no
 * setter: it changes when UpdateWorldTransform takes it from the world rotation.
 */
#pragma once
// A point light limited to a cone around the world direction of its local +X axis.
#include "engine/main/scene/NiPointLight.h"

class NiSpotLight : public NiPointLight
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    std::int32_t GetEffectType() const override { return SPOT_LIGHT; }
    const NiPoint3& GetWorldDirection() const { return m_kWorldDir; }
    float GetSpotAngle() const { return m_fSpotAngle; }
    void SetSpotAngle(float angle) { m_fSpotAngle = angle; }
    float GetSpotExponent() const { return m_fSpotExponent; }
    void SetSpotExponent(float exponent) { m_fSpotExponent = exponent; }

    void UpdateWorldTransform() override;
    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    // Equals column 0 of an identity rotation, so an unrotated light already has its proper
    // direction before the first update.
    NiPoint3 m_kWorldDir{1.0f, 0.0f, 0.0f};
    float m_fSpotAngle = 0.0f;
    float m_fSpotExponent = 1.0f;
};
