#pragma once
// The simulation state of one particle slot beside the drawn arrays of the particle data.
#include "engine/main/math/NiPoint3.h"

#include <cstdint>

struct NiPSysParticleInfo
{
    // Units per second, in the system's space.
    NiPoint3 m_kVelocity{0.0f, 0.0f, 0.0f};
    NiPoint3 m_kRotationAxis{1.0f, 0.0f, 0.0f};
    float m_fAge = 0.0f;
    // The age at which the age/death modifier removes the particle.
    float m_fLifeSpan = 0.0f;
    // The time up to which the motion has been integrated.
    float m_fLastUpdate = 0.0f;
    // 0 for emitted particles; a spawned particle is one above its parent.
    std::uint16_t m_usGeneration = 0;
    // Carried through copies, comparisons and files; nothing reads it.
    std::uint16_t m_usCode = 0;

    bool Equals(const NiPSysParticleInfo& other) const;
};
