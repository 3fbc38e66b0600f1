/*
 * Sorts effects by kind into three lists, ordered by effect index, and two single slots for the
 * environment and fog maps. AddEffect and RemoveEffect choose the place by the same type tests, so
 * an effect must report the same types at both calls. The entries are raw pointers: Copy gives a
 * state whose lists change independently but point to the same effects.
 */
#include "engine/main/scene/NiDynamicEffectState.h"

#include "engine/main/scene/NiDynamicEffect.h"

#include <algorithm>

namespace
{
void SortedInsert(std::vector<NiDynamicEffect*>& list, NiDynamicEffect* effect)
{
    // Finds the first entry whose index is not below the new one. With indices 2, 5, 9, effect 7
    // goes in before 9, while another 5 meets its equal and is dropped.
    auto at =
        std::lower_bound(list.begin(), list.end(), effect->GetIndex(),
                         [](const NiDynamicEffect* entry, std::int32_t index) { return entry->GetIndex() < index; });
    if (at != list.end() && (*at)->GetIndex() == effect->GetIndex())
    {
        return;
    }
    list.insert(at, effect);
}

void RemoveByIndex(std::vector<NiDynamicEffect*>& list, const NiDynamicEffect* effect)
{
    auto found =
        std::find_if(list.begin(), list.end(),
                     [effect](const NiDynamicEffect* entry) { return entry->GetIndex() == effect->GetIndex(); });
    if (found != list.end())
    {
        list.erase(found);
    }
}
} // namespace

NiDynamicEffectState* NiDynamicEffectState::Copy() const
{
    auto* copy = new NiDynamicEffectState;
    copy->m_bMultiTexture = m_bMultiTexture;
    copy->m_kLights = m_kLights;
    copy->m_kProjLights = m_kProjLights;
    copy->m_kProjShadows = m_kProjShadows;
    copy->m_pkEnvMap = m_pkEnvMap;
    copy->m_pkFogMap = m_pkFogMap;
    return copy;
}

void NiDynamicEffectState::AddEffect(NiDynamicEffect* effect)
{
    if (!effect)
    {
        return;
    }
    // Relies on the enum order: the light types are 0 to 3 and TEXTURE_EFFECT is 4.
    if (effect->GetEffectType() <= NiDynamicEffect::SPOT_LIGHT)
    {
        SortedInsert(m_kLights, effect);
        return;
    }
    switch (effect->GetTextureType())
    {
    case 0:
        SortedInsert(m_kProjLights, effect);
        break;
    case 1:
        SortedInsert(m_kProjShadows, effect);
        break;
    case 2:
        // There is one slot, so the effect added last replaces the one before it.
        m_pkEnvMap = effect;
        break;
    case 3:
        m_pkFogMap = effect;
        break;
    default:
        break;
    }
    m_bMultiTexture = true;
}

void NiDynamicEffectState::RemoveEffect(NiDynamicEffect* effect)
{
    if (!effect)
    {
        return;
    }
    if (effect->GetEffectType() <= NiDynamicEffect::SPOT_LIGHT)
    {
        RemoveByIndex(m_kLights, effect);
        return;
    }
    switch (effect->GetTextureType())
    {
    case 0:
        RemoveByIndex(m_kProjLights, effect);
        break;
    case 1:
        RemoveByIndex(m_kProjShadows, effect);
        break;
    case 2:
        // An effect that was replaced in the slot must not clear its successor when it is removed.
        if (m_pkEnvMap == effect)
        {
            m_pkEnvMap = nullptr;
        }
        break;
    case 3:
        if (m_pkFogMap == effect)
        {
            m_pkFogMap = nullptr;
        }
        break;
    default:
        break;
    }
    // Worked out anew, since other texture effects may remain. Lights returned earlier and have no
    // part in it.
    m_bMultiTexture = !m_kProjLights.empty() || !m_kProjShadows.empty() || m_pkEnvMap || m_pkFogMap;
}

void NiDynamicEffectState::ForEachEffect(const std::function<void(NiDynamicEffect*)>& visit) const
{
    // The visitor must not add or remove effects in this state, as that could invalidate the
    // running iteration.
    for (NiDynamicEffect* effect : m_kLights)
    {
        visit(effect);
    }
    for (NiDynamicEffect* effect : m_kProjLights)
    {
        visit(effect);
    }
    for (NiDynamicEffect* effect : m_kProjShadows)
    {
        visit(effect);
    }
    if (m_pkEnvMap)
    {
        visit(m_pkEnvMap);
    }
    if (m_pkFogMap)
    {
        visit(m_pkFogMap);
    }
}
