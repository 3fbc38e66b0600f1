/*
 * Picks between a need's word and an empty string for the object's indication on each update,
 * after guards on suspended decisions, needs and DECAY that leave the shown text as it is.
 */
#include "game/ai/FeederIndicationController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/utils/StringConvert.h"
#include "game/ai/IndicationWords.h"
#include "game/ai/LocalDecisions.h"
#include "game/objects/AppGameObject.h"

#include <vector>

void FeederIndicationController::UpdateObject(const GameObjectPtr& object)
{
    if (AreLocalDecisionsSuspended() || !object)
    {
        return;
    }
    std::vector<int> needs;
    AppGameObject::CollectNeeds(object, needs);
    // A first food value that is not above 0 (or no number) leaves the indication alone.
    if (needs.empty() || !(AppGameObject::GetNeedValue(object, needs.front()) > 0.0f))
    {
        return;
    }
    const float* decay = FindValue<VariableMap::Float>(*object, DECAY);
    if (!decay)
    {
        return;
    }
    // ShowIndication is called in both cases, so a DECAY falling from 1 to 0.99 replaces the word
    // with nothing.
    ShowIndication(object, *decay >= 1.0f ? ToWide(NeedCodes::GetName(needs.front())) : std::wstring());
}
