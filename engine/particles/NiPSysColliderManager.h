#pragma once
// The modifier that runs a chain of colliders: for each particle it finds the earliest hit between
// the system's previous update and this step, resolves it, and sets the particle's clock to the
// moment of the hit (or to the previous update time when nothing was hit), so the position
// modifier that follows moves the particle on from there.
#include "engine/particles/NiPSysCollider.h"
#include "engine/particles/NiPSysModifier.h"

class NiPSysColliderManager : public NiPSysModifier
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPSysColliderManager() = default;
    NiPSysColliderManager(const char* name, std::uint32_t order);
    ~NiPSysColliderManager() override;

    void StepParticles(float time, NiPSysData* data) override;

    NiPSysCollider* GetColliders() const { return m_spColliders; }
    // Puts the collider at the head of the chain and makes this its manager; the former chain
    // follows it.
    void AddCollider(NiPSysCollider* collider);
    void SetColliders(NiPSysCollider* first) { m_spColliders = first; }
    // Called when the system lets the modifier go: no collider keeps it as its spawn modifier.
    void ForgetSpawnModifier(const NiPSysModifier* modifier);

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;

protected:
    void CopyMembers(NiPSysColliderManager* clone, CloneContext& context);

    NiPSysColliderPtr m_spColliders;
};
