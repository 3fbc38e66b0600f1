#pragma once
// The base of the modifiers that create particles. An emitter's own step does nothing: its
// emitter controller decides how many particles are born and how old each already is, and calls
// SpawnParticles, which draws each particle's life span, speed and direction and places it.
#include "engine/main/math/NiColor.h"
#include "engine/main/math/NiPoint3.h"
#include "engine/particles/NiPSysModifier.h"
#include "engine/particles/NiPSysParticleInfo.h"

class NiPSysEmitter : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD

public:
    void StepParticles(float time, NiPSysData* data) override;
    // Up to count particles, born ages[i] before the time; draws per particle in this order: life
    // span, speed, declination, planar angle, then the placement's own.
    virtual void SpawnParticles(float time, std::uint16_t count, const float* ages);
    // The new particle's position; may turn its velocity.
    virtual void InitialPlacement(NiPoint3& position, NiPSysParticleInfo& info) = 0;

    float GetSpeed() const { return m_fSpeed; }
    void SetSpeed(float speed) { m_fSpeed = speed; }
    float GetSpeedVar() const { return m_fSpeedVar; }
    void SetSpeedVar(float variation) { m_fSpeedVar = variation; }
    float GetDeclination() const { return m_fDeclination; }
    void SetDeclination(float declination) { m_fDeclination = declination; }
    float GetDeclinationVar() const { return m_fDeclinationVar; }
    void SetDeclinationVar(float variation) { m_fDeclinationVar = variation; }
    float GetPlanarAngle() const { return m_fPlanarAngle; }
    void SetPlanarAngle(float angle) { m_fPlanarAngle = angle; }
    float GetPlanarAngleVar() const { return m_fPlanarAngleVar; }
    void SetPlanarAngleVar(float variation) { m_fPlanarAngleVar = variation; }
    const NiColorA& GetInitialColor() const { return m_kInitialColor; }
    void SetInitialColor(const NiColorA& color) { m_kInitialColor = color; }
    float GetInitialRadius() const { return m_fInitialRadius; }
    void SetInitialRadius(float radius) { m_fInitialRadius = radius; }
    float GetLifeSpan() const { return m_fLifeSpan; }
    void SetLifeSpan(float lifeSpan) { m_fLifeSpan = lifeSpan; }
    float GetLifeSpanVar() const { return m_fLifeSpanVar; }
    void SetLifeSpanVar(float variation) { m_fLifeSpanVar = variation; }

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    NiPSysEmitter() = default;
    // Angles in radians, times in seconds.
    NiPSysEmitter(const char* name, std::uint32_t order, float speed, float speedVar, float declination,
                  float declinationVar, float planarAngle, float planarAngleVar, const NiColorA& initialColor,
                  float initialRadius, float lifeSpan, float lifeSpanVar);
    void CopyMembers(NiPSysEmitter* clone, CloneContext& context);

    float m_fSpeed = 0.0f;
    float m_fSpeedVar = 0.0f;
    // From the +Z axis.
    float m_fDeclination = 0.0f;
    float m_fDeclinationVar = 0.0f;
    // About +Z from the +X axis.
    float m_fPlanarAngle = 0.0f;
    float m_fPlanarAngleVar = 0.0f;
    NiColorA m_kInitialColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fInitialRadius = 1.0f;
    float m_fLifeSpan = 0.0f;
    float m_fLifeSpanVar = 0.0f;
};

using NiPSysEmitterPtr = NiPointer<NiPSysEmitter>;
