/*
 * Copies an object's DECAY into TIME on each update, and once on attach, where a null object also
 * returns true.
 */
#include "game/ai/DecayAnimController.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"

bool DecayAnimController::AttachObject(const GameObjectPtr& object)
{
    UpdateObject(object);
    return true;
}

void DecayAnimController::UpdateObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    const float decay = *object->FloatAt(DECAY);
    *object->FloatAt(TIME) = decay;
}
