/*
 * Each update builds the object's trigger area, gathers ids from nearby terrain cells and stores
 * target animation 410 or 110 by whether one of them triggers. m_candidates carries the ids
 * between these calls and is emptied first, because CollectCandidates only adds.
 */
#include "game/ai/TriggerAnimController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/ai/NavigationController.h"
#include "game/ai/TriggerArea.h"

#include <string>
#include <vector>

namespace
{
constexpr AnimCode kTriggerStand = 110;
constexpr AnimCode kTriggerOperate = 410;
} // namespace

void TriggerAnimController::UpdateObject(const GameObjectPtr& object)
{
    if (!object || !object->TestBool(GRAPHIC))
    {
        return;
    }
    GameObject& gate = *object;
    const AnimCode* animation = FindValue<VariableMap::AnimCode>(gate, ANIMATION);
    const std::vector<std::string>* names = FindValue<VariableMap::StringList>(gate, OPENFOR);
    // A missing OPEN does not block the gate; only one that exists and is false does.
    if (!animation || (gate.HasBool(OPEN) && !*gate.BoolAt(OPEN)) || !names || names->empty())
    {
        return;
    }
    TriggerArea area;
    trigger::MakeArea(object, area);
    m_candidates.clear();
    trigger::CollectCandidates(area, false, m_candidates);
    if (trigger::FindTrigger(area, area.base.z, m_candidates, *names) != 0)
    {
        NavigationController::StoreTargetAnim(object, kTriggerOperate);
        return;
    }
    if (*animation != kTriggerStand)
    {
        NavigationController::StoreTargetAnim(object, kTriggerStand);
    }
}
