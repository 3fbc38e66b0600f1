/*
 * Compares two particle states field by field, stopping at the first difference; ages and times
 * must match exactly.
 */
#include "engine/particles/NiPSysParticleInfo.h"

bool NiPSysParticleInfo::Equals(const NiPSysParticleInfo& other) const
{
    return m_kVelocity == other.m_kVelocity && m_kRotationAxis == other.m_kRotationAxis && m_fAge == other.m_fAge &&
           m_fLifeSpan == other.m_fLifeSpan && m_fLastUpdate == other.m_fLastUpdate &&
           m_usGeneration == other.m_usGeneration && m_usCode == other.m_usCode;
}
