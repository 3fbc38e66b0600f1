/*
 * Tests single game objects for quests; a null object counts as inactive, while decay is answered
 * by AppGameObject.
 */
#include "game/quests/ObjectFilters.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/objects/AppGameObject.h"

bool IsActiveObject(const GameObjectPtr& object)
{
    return object && object->TestBool(ACTIVE);
}

bool IsDecayingObject(const GameObjectPtr& object)
{
    return AppGameObject::GetAIState(object);
}
