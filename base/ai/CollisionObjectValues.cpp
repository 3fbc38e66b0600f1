/*
 * Checks the five variable maps for a COLLISIONTYPE under one key, and writes a bool variable in
 * place, falling back to adding it by name when the key is absent.
 */
#include "base/ai/CollisionObjectValues.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"

bool HasCollisionType(const GameObject& object)
{
    return object.HasString(COLLISIONTYPE) || object.HasLong(COLLISIONTYPE) || object.HasBool(COLLISIONTYPE) ||
           object.HasInt(COLLISIONTYPE) || object.HasULong(COLLISIONTYPE);
}

void SetBoolVariable(GameObject& object, KeyId key, const char* name, bool value)
{
    if (object.HasBool(key))
    {
        *object.BoolAt(key) = value;
    }
    else
    {
        object.AddBool(name, value);
    }
}
