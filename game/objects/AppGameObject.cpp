/*
 * Binds the object layer's removal and variable-schema functions into the framework's hooks table.
 */
#include "game/objects/AppGameObject.h"

#include "base/GameObject/GameObjectHooks.h"

void AddAppGameObjectHooks(GameObjectHooks& hooks)
{
    hooks.objectRemoved = &AppGameObject::OnRemoveObject;
    hooks.registerVariables = &AppGameObject::RegisterVariablesHook;
}
