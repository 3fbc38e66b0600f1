#pragma once
// The base of everything that acts on a particle system's particles. A system holds its modifiers
// sorted by order value and steps the active ones once per update; every modifier, active or not,
// initialises each new particle.
//
// The per-particle clock: only the position modifier and the collider manager write a particle's
// last-update time. Modifiers that work with elapsed time read time - last update and leave the
// clock alone, so they see the whole elapsed time only when they run before the position modifier.
#include "engine/main/core/NiObject.h"

#include <cstdint>
#include <string>

class NiParticleSystem;
class NiPSysData;

class NiPSysModifier : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    ~NiPSysModifier() override;

    virtual void StepParticles(float time, NiPSysData* data) = 0;
    virtual void InitializeNewParticle(NiPSysData* data, std::uint16_t index);
    virtual void ResetModifier();
    virtual void EnableModifier(bool enable);

    // Null when the modifier has no name (an empty name in a file reads as none).
    const char* GetName() const { return m_kName.empty() ? nullptr : m_kName.c_str(); }
    void SetName(const char* name) { m_kName = name ? name : ""; }
    std::uint32_t GetOrder() const { return m_uiOrder; }
    void SetOrder(std::uint32_t order) { m_uiOrder = order; }
    NiParticleSystem* GetSystemPointer() const { return m_pkTarget; }
    void SetSystemPointer(NiParticleSystem* target) { m_pkTarget = target; }
    bool GetActive() const { return m_bActive; }
    void SetActive(bool active) { m_bActive = active; }

    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;

protected:
    NiPSysModifier() = default;
    NiPSysModifier(const char* name, std::uint32_t order);
    void CopyMembers(NiPSysModifier* clone, CloneContext& context);

    std::string m_kName;
    std::uint32_t m_uiOrder = 0;
    // Not counted: the system holds the modifier.
    NiParticleSystem* m_pkTarget = nullptr;
    bool m_bActive = true;
};

using NiPSysModifierPtr = NiPointer<NiPSysModifier>;
