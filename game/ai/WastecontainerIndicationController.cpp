/*
 * Turns a waste container's remaining room into its indication word on each update; null objects,
 * objects of other kinds and calls during suspended local decisions change nothing.
 */
#include "game/ai/WastecontainerIndicationController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/ai/IndicationWords.h"
#include "game/ai/LocalDecisions.h"

void WastecontainerIndicationController::UpdateObject(const GameObjectPtr& object)
{
    if (AreLocalDecisionsSuspended() || !object || !object->TestBool(WASTECONTAINER))
    {
        return;
    }
    // A container without DECAY keeps the indication it has.
    if (const float* decay = FindValue<VariableMap::Float>(*object, DECAY))
    {
        ShowIndication(object, *decay <= 0.0f ? L"dump" : L"");
    }
}
