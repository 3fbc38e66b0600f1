#include "game/ai/DecayController.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/time/CDateImpl.h"
#include "game/ai/LocalDecisions.h"

#include <cmath>

void DecayController::UpdateObject(const GameObjectPtr& object)
{
    if (AreLocalDecisionsSuspended() || !object)
    {
        return;
    }
    // Both are read before OPEN, so that a facility missing one is reported while it is closed too.
    const float speed = *object->FloatAt(DECAYSPEED);
    float* decay = object->FloatAt(DECAY);
    if (!object->TestBool(OPEN) || !object->HasFloat(DECAY))
    {
        return;
    }
    const float step =
        static_cast<float>(static_cast<double>(GetUpdateInterval()) / static_cast<double>(GLOBALDATE()->TicksPerDay()));
    const float next = *decay + speed * step;
    // A damaged DECAYSPEED or DECAY (no number) leaves the wear as it was.
    if (std::isnan(next))
    {
        return;
    }
    *decay = next >= 1.0f ? 1.0f : next;
    object->SetChanged<VariableMap::Float>(DECAY);
}
