#pragma once
// The lights and texture effects that reach a subtree, handed down the tree to the leaves.
#include "engine/main/core/NiRefObject.h"

#include <functional>
#include <vector>

class NiDynamicEffect;

class NiDynamicEffectState : public NiRefObject
{
public:
    // A new state with the same entries.
    NiDynamicEffectState* Copy() const;
    // Null is ignored; lists stay sorted by effect index without duplicates.
    void AddEffect(NiDynamicEffect* effect);
    void RemoveEffect(NiDynamicEffect* effect);

    bool HasTextureEffects() const { return m_bMultiTexture; }
    const std::vector<NiDynamicEffect*>& GetLights() const { return m_kLights; }
    const std::vector<NiDynamicEffect*>& GetProjectedLights() const { return m_kProjLights; }
    const std::vector<NiDynamicEffect*>& GetProjectedShadows() const { return m_kProjShadows; }
    NiDynamicEffect* GetEnvironmentMap() const { return m_pkEnvMap; }
    NiDynamicEffect* GetFogMap() const { return m_pkFogMap; }

    // Lights, projected lights, projected shadows, environment map, fog map, in that order.
    void ForEachEffect(const std::function<void(NiDynamicEffect*)>& visit) const;

private:
    bool m_bMultiTexture = false;
    std::vector<NiDynamicEffect*> m_kLights;
    std::vector<NiDynamicEffect*> m_kProjLights;
    std::vector<NiDynamicEffect*> m_kProjShadows;
    NiDynamicEffect* m_pkEnvMap = nullptr;
    NiDynamicEffect* m_pkFogMap = nullptr;
};
