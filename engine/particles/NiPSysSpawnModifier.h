#pragma once
// Creates new particles from an existing one (a dying particle, a collision): a few children with
// the parent's place and look, their velocities scattered about the parent's direction. The
// children go into this modifier's own system, which may differ from the parent's.
#include "engine/particles/NiPSysModifier.h"

class NiParticleSystem;

class NiPSysSpawnModifier : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysSpawnModifier() = default;
    NiPSysSpawnModifier(const char* name, std::uint32_t order, std::uint16_t numSpawnGenerations,
                        float percentageSpawned, std::uint16_t minNumToSpawn, std::uint16_t maxNumToSpawn,
                        float spawnSpeedChaos, float spawnDirChaos, float lifeSpan, float lifeSpanVar);

    // Spawning happens only when asked.
    void StepParticles(float time, NiPSysData* data) override;
    // Decides whether and how many children the particle gets, and makes them.
    virtual void SpawnFromParticle(float time, float spawnTime, std::uint16_t index, NiParticleSystem* source);
    // One child of the particle at the index of the source system's data.
    virtual void SpawnOneParticle(float time, float spawnTime, std::uint16_t index, NiParticleSystem* source);

    std::uint16_t GetNumSpawnGenerations() const { return m_usNumSpawnGenerations; }
    void SetNumSpawnGenerations(std::uint16_t count) { m_usNumSpawnGenerations = count; }
    float GetPercentageSpawned() const { return m_fPercentageSpawned; }
    void SetPercentageSpawned(float percentage) { m_fPercentageSpawned = percentage; }
    std::uint16_t GetMinNumToSpawn() const { return m_usMinNumToSpawn; }
    void SetMinNumToSpawn(std::uint16_t count) { m_usMinNumToSpawn = count; }
    std::uint16_t GetMaxNumToSpawn() const { return m_usMaxNumToSpawn; }
    void SetMaxNumToSpawn(std::uint16_t count) { m_usMaxNumToSpawn = count; }
    float GetSpawnSpeedChaos() const { return m_fSpawnSpeedChaos; }
    void SetSpawnSpeedChaos(float chaos) { m_fSpawnSpeedChaos = chaos; }
    float GetSpawnDirChaos() const { return m_fSpawnDirChaos; }
    void SetSpawnDirChaos(float chaos) { m_fSpawnDirChaos = chaos; }
    float GetLifeSpan() const { return m_fLifeSpan; }
    void SetLifeSpan(float lifeSpan) { m_fLifeSpan = lifeSpan; }
    float GetLifeSpanVar() const { return m_fLifeSpanVar; }
    void SetLifeSpanVar(float variation) { m_fLifeSpanVar = variation; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    void CopyMembers(NiPSysSpawnModifier* clone, CloneContext& context);

    std::uint16_t m_usNumSpawnGenerations = 1;
    // 0 to 1: the chance that a particle spawns at all.
    float m_fPercentageSpawned = 1.0f;
    std::uint16_t m_usMinNumToSpawn = 1;
    std::uint16_t m_usMaxNumToSpawn = 1;
    float m_fSpawnSpeedChaos = 0.0f;
    float m_fSpawnDirChaos = 0.0f;
    float m_fLifeSpan = 0.0f;
    float m_fLifeSpanVar = 0.0f;
};
