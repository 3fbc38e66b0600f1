#pragma once
// A surface that stops particles. Colliders hang in a chain under a collider manager, which asks
// the chain for each particle's earliest hit within the step; each collider may lower the end of
// the searched span to its own hit, so a later collider reports only earlier hits.
#include "engine/main/core/NiObject.h"
#include "engine/main/math/NiPoint3.h"

#include <cstdint>

class NiParticleSystem;
class NiPSysColliderManager;
class NiPSysData;
class NiPSysSpawnModifier;

class NiPSysCollider : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    ~NiPSysCollider() override;

    // The collider of the chain from here that the particle hits first before the end time, or
    // null; the end time comes back lowered to that hit.
    virtual NiPSysCollider* FindCollision(float startTime, float& endTime, NiPSysData* data, std::uint16_t index) = 0;
    // Bounces the particle hit at the time, moves it to the collision point, then spawns from it
    // or removes it as the collider asks.
    virtual void ResolveCollision(float time, NiPSysData* data, std::uint16_t index);
    // Refreshes the cached geometry in the system's space, then the rest of the chain's.
    virtual void PrepareCollider() = 0;

    float GetBounce() const { return m_fBounce; }
    void SetBounce(float bounce) { m_fBounce = bounce; }
    bool GetSpawnOnCollide() const { return m_bSpawnOnCollide; }
    void SetSpawnOnCollide(bool spawn) { m_bSpawnOnCollide = spawn; }
    bool GetDieOnCollide() const { return m_bDieOnCollide; }
    void SetDieOnCollide(bool die) { m_bDieOnCollide = die; }
    NiPSysSpawnModifier* GetSpawnModifier() const { return m_pkSpawnModifier; }
    void SetSpawnModifier(NiPSysSpawnModifier* modifier) { m_pkSpawnModifier = modifier; }
    NiPSysColliderManager* GetManager() const { return m_pkManager; }
    void SetManager(NiPSysColliderManager* manager) { m_pkManager = manager; }
    NiPSysCollider* GetNext() const { return m_spNext; }
    // Refused (logged) when it would close the chain into a ring.
    void SetNext(NiPSysCollider* next);
    const NiPoint3& GetCollisionPoint() const { return m_kCollisionPoint; }
    float GetCollisionTime() const { return m_fCollisionTime; }
    // The system of the collider's manager, or null.
    NiParticleSystem* GetSystem() const;
    // The chain from here reaches the collider (itself included).
    bool ChainContains(const NiPSysCollider* collider) const;

    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;
    // The linked next collider is adopted here unless the chain would close into a ring.
    void AfterLinkFixup(NiStream& stream) override;

protected:
    NiPSysCollider(float bounce, bool spawnOnCollide, bool dieOnCollide, NiPSysSpawnModifier* spawnModifier);
    void CopyMembers(NiPSysCollider* clone, CloneContext& context);
    // The chain rule: the next collider's hit when it has one, else this collider when it hit.
    NiPSysCollider* ContinueChain(bool hit, float startTime, float& endTime, NiPSysData* data, std::uint16_t index);
    void PrepareNext();

    float m_fBounce;
    bool m_bSpawnOnCollide;
    bool m_bDieOnCollide;
    // Not counted: the spawn modifier belongs to a system, the manager holds the chain.
    NiPSysSpawnModifier* m_pkSpawnModifier;
    NiPoint3 m_kCollisionPoint{0.0f, 0.0f, 0.0f};
    float m_fCollisionTime = 0.0f;
    NiPSysColliderManager* m_pkManager = nullptr;
    NiPointer<NiPSysCollider> m_spNext;
    // Not counted while a file loads; adopted after the ring check (see SceneRings.h).
    NiPSysCollider* m_pkLinkedNext = nullptr;
    bool m_bReportedNoSpawner = false;
};

using NiPSysColliderPtr = NiPointer<NiPSysCollider>;
