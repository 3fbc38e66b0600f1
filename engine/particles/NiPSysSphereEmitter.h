/*
 * Declares a volume emitter that adds a radius and supplies the placing step; speed, angles,
 * colour and life span go to the base through the constructor.
 */
#pragma once
// Places new particles at random in a ball about its object.
#include "engine/particles/NiPSysVolumeEmitter.h"

class NiPSysSphereEmitter : public NiPSysVolumeEmitter
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysSphereEmitter() = default;
    NiPSysSphereEmitter(const char* name, std::uint32_t order, NiAVObject* emitterObject, float speed, float speedVar,
                        float declination, float declinationVar, float planarAngle, float planarAngleVar,
                        const NiColorA& initialColor, float initialRadius, float lifeSpan, float lifeSpanVar,
                        float radius);

    // Position and velocity are references, handed on to CarryThrough after three random draws.
    void PlaceInVolume(const Transform& transform, NiPoint3& position, NiPoint3& velocity) override;

    float GetEmitterRadius() const { return m_fEmitterRadius; }
    void SetEmitterRadius(float value) { m_fEmitterRadius = value; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    // Measured in the emitter's own space, before the transform. The default 0 puts the points at
    // its centre.
    float m_fEmitterRadius = 0.0f;
};
