#pragma once
// A point-particle cloud that simulates itself: at each update its modifiers, run in ascending
// order value, create, move, recolour, resize and remove the particles of its NiPSysData. The
// update controller calls UpdateSystem with its scaled time. In world space (the default) the
// particle positions are world coordinates, so the system's own world transform is the identity
// apart from its scale.
#include "engine/main/particles/NiParticles.h"
#include "engine/particles/NiPSysData.h"
#include "engine/particles/NiPSysModifier.h"

#include <cfloat>
#include <map>
#include <string>
#include <vector>

class NiParticleSystem : public NiParticles
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiParticleSystem() = default;
    // Takes the data as its model data.
    explicit NiParticleSystem(NiPSysData* data, bool worldSpace = true);
    ~NiParticleSystem() override;

    // One simulation step at the time given.
    virtual void UpdateSystem(float time);

    // Inserted after every modifier of the same or a lower order value; the name map then finds it
    // under its name (replacing an earlier modifier of that name). The modifier's target becomes
    // this system.
    void AddModifier(NiPSysModifier* modifier);
    // Takes the modifier out of the list and, when it is the one mapped under its name, the map;
    // its target is cleared, and the system's modifier controllers and age/death modifiers stop
    // pointing at it. False when the system does not hold it.
    bool RemoveModifier(NiPSysModifier* modifier);
    NiPSysModifier* GetModifierByName(const char* name) const;
    std::uint32_t GetModifierCount() const { return static_cast<std::uint32_t>(m_kModifierList.size()); }
    NiPSysModifier* GetModifierAt(std::uint32_t index) const
    {
        return index < m_kModifierList.size() ? m_kModifierList[index].Get() : nullptr;
    }

    void ResetSystem();
    // Every modifier, active or not, initialises the new particle in list order.
    void InitializeParticle(std::uint16_t index);
    // The next update resets the system first.
    void RequestReset() { m_bResetSystem = true; }
    bool GetResetRequested() const { return m_bResetSystem; }

    NiPSysData* GetPSysData() const { return NiDynamicCast<NiPSysData>(m_spModelData.Get()); }
    bool GetWorldSpace() const { return m_bWorldSpace; }
    void SetWorldSpace(bool worldSpace) { m_bWorldSpace = worldSpace; }
    // -FLT_MAX before the first update and after a reset.
    float GetLastTime() const { return m_fLastTime; }

    void ComputeUpdateFlags(bool& selective, bool transforms, bool& rigid) override;
    void UpdateSubtreeDown(float time, bool runControllers) override;
    void UpdateFlaggedParts(float time) override;
    void UpdateFlaggedRigid(float time) override;
    void UpdateWorldTransform() override;
    void RecomputeWorldBound() override;
    void ReplaceModelData(NiGeometryData* modelData) override;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;

protected:
    void CopyMembers(NiParticleSystem* clone, CloneContext& context);

    bool m_bWorldSpace = true;
    std::vector<NiPSysModifierPtr> m_kModifierList;
    // Not counted: the list holds the modifiers. Unnamed modifiers are not entered.
    std::map<std::string, NiPSysModifier*> m_kModifierMap;
    float m_fLastTime = -FLT_MAX;
    bool m_bResetSystem = false;
};

using NiParticleSystemPtr = NiPointer<NiParticleSystem>;
