/*
 * Declares a particle modifier set up with a speed, an axis and a flag that chooses between that
 * axis and a random one. InitializeNewParticle is the hook for a particle's birth and
 * StepParticles the hook for a time step; the setters just store, so by themselves they change no
 * particle.
 */
#pragma once
// Spins each particle about its own axis, chosen at birth (at random or fixed).
#include "engine/main/math/NiPoint3.h"
#include "engine/particles/NiPSysModifier.h"

class NiPSysRotationModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    // Leaves the speed at 0 and the random axis on until setters or a stream supply other values.
    NiPSysRotationModifier() = default;
    NiPSysRotationModifier(const char* name, std::uint32_t order, float rotationSpeed, bool randomInitialAxis,
                           const NiPoint3& initialAxis);

    void StepParticles(float time, NiPSysData* data) override;
    void InitializeNewParticle(NiPSysData* data, std::uint16_t index) override;

    float GetRotationSpeed() const { return m_fRotationSpeed; }
    void SetRotationSpeed(float speed) { m_fRotationSpeed = speed; }
    bool GetRandomInitialAxis() const { return m_bRandomInitialAxis; }
    void SetRandomInitialAxis(bool random) { m_bRandomInitialAxis = random; }
    const NiPoint3& GetInitialAxis() const { return m_kInitialAxis; }
    // The axis is kept as given, without being brought to unit length here.
    void SetInitialAxis(const NiPoint3& axis) { m_kInitialAxis = axis; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    void CopyMembers(NiPSysRotationModifier* clone, CloneContext& context);

    // Radians per second.
    float m_fRotationSpeed = 0.0f;
    bool m_bRandomInitialAxis = true;
    NiPoint3 m_kInitialAxis{1.0f, 0.0f, 0.0f};
};
