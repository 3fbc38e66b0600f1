/*
 * Ends particles by age as one modifier of a particle system, with StepParticles doing the work
 * and the other overrides carrying its settings along. Spawning needs both the flag and a spawn
 * modifier; a default-made object has neither and simply removes old particles.
 */
#pragma once
// Ages particles and removes those past their life span, optionally handing each to a spawn
// modifier first.
#include "engine/particles/NiPSysModifier.h"

class NiPSysSpawnModifier;

class NiPSysAgeDeathModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysAgeDeathModifier() = default;
    NiPSysAgeDeathModifier(const char* name, std::uint32_t order, bool spawnOnDeath,
                           NiPSysSpawnModifier* spawnModifier);

    // The time is a point on the particles' clock, not a frame length: each particle's last update
    // is subtracted from it.
    void StepParticles(float time, NiPSysData* data) override;

    bool GetSpawnOnDeath() const { return m_bSpawnOnDeath; }
    void SetSpawnOnDeath(bool spawn) { m_bSpawnOnDeath = spawn; }
    NiPSysSpawnModifier* GetSpawnModifier() const { return m_pkSpawnModifier; }
    // Null is allowed and stops spawning even while the flag is set.
    void SetSpawnModifier(NiPSysSpawnModifier* modifier) { m_pkSpawnModifier = modifier; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;

protected:
    void CopyMembers(NiPSysAgeDeathModifier* clone, CloneContext& context);

    bool m_bSpawnOnDeath = false;
    // Not counted: a system holds the spawn modifier.
    NiPSysSpawnModifier* m_pkSpawnModifier = nullptr;
};
