/*
 * Adds three box sizes to the volume emitter and overrides the placement that uses them, along
 * with the cloning, streaming, comparison and listing that must carry them.
 */
#pragma once
// Places new particles at random in a box centred on its object.
#include "engine/particles/NiPSysVolumeEmitter.h"

class NiPSysBoxEmitter : public NiPSysVolumeEmitter
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysBoxEmitter() = default;
    NiPSysBoxEmitter(const char* name, std::uint32_t order, NiAVObject* emitterObject, float speed, float speedVar,
                     float declination, float declinationVar, float planarAngle, float planarAngleVar,
                     const NiColorA& initialColor, float initialRadius, float lifeSpan, float lifeSpanVar, float width,
                     float height, float depth);

    // Reads the sizes at each call, so a setter affects the particles placed after it.
    void PlaceInVolume(const Transform& transform, NiPoint3& position, NiPoint3& velocity) override;

    float GetEmitterWidth() const { return m_fEmitterWidth; }
    void SetEmitterWidth(float value) { m_fEmitterWidth = value; }
    float GetEmitterHeight() const { return m_fEmitterHeight; }
    void SetEmitterHeight(float value) { m_fEmitterHeight = value; }
    float GetEmitterDepth() const { return m_fEmitterDepth; }
    void SetEmitterDepth(float value) { m_fEmitterDepth = value; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    // Full edge lengths along x, y and z, not half sizes: a width of 10 reaches from -5 to 5. With
    // the default of 0 for each, the box is a single point.
    float m_fEmitterWidth = 0.0f;
    float m_fEmitterHeight = 0.0f;
    float m_fEmitterDepth = 0.0f;
};
