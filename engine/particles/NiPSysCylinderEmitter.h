/*
 * Adds a radius and a height to the volume emitter and overrides PlaceInVolume to choose a point
 * within them. The constructor hands the other settings on to the base class.
 */
#pragma once
// Places new particles at random in a cylinder about its object's Z axis.
#include "engine/particles/NiPSysVolumeEmitter.h"

class NiPSysCylinderEmitter : public NiPSysVolumeEmitter
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysCylinderEmitter() = default;
    NiPSysCylinderEmitter(const char* name, std::uint32_t order, NiAVObject* emitterObject, float speed, float speedVar,
                          float declination, float declinationVar, float planarAngle, float planarAngleVar,
                          const NiColorA& initialColor, float initialRadius, float lifeSpan, float lifeSpanVar,
                          float radius, float height);

    void PlaceInVolume(const Transform& transform, NiPoint3& position, NiPoint3& velocity) override;

    float GetEmitterRadius() const { return m_fEmitterRadius; }
    // PlaceInVolume reads both sizes on each call, so a change affects particles placed afterwards
    // and leaves existing ones where they are.
    void SetEmitterRadius(float value) { m_fEmitterRadius = value; }
    float GetEmitterHeight() const { return m_fEmitterHeight; }
    void SetEmitterHeight(float value) { m_fEmitterHeight = value; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    // With both sizes left at 0, the chosen point is the emitter's own origin.
    float m_fEmitterRadius = 0.0f;
    // The full height, half of it on either side of the origin.
    float m_fEmitterHeight = 0.0f;
};
