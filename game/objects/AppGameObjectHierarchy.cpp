// The layer's hooks into the framework and the hierarchy changes the peers are told.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/utils/Callback.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectActivationMessages.h"
#include "game/objects/AppGameObjectActivationSystems.h"

namespace
{
// The subordinator's callbacks answer nothing.
void SubordinationChanged(std::uint32_t parentId, std::uint32_t childId)
{
    AppGameObject::OnSubordinationChanged(parentId, childId);
}

// Tests the changed flag and clears it; false for a variable the object lacks.
template <class Has, class Fetch> bool TakeChanged(GameObject& object, KeyId key, Has has, Fetch fetch)
{
    return (object.*has)(key) && (object.*fetch)(key);
}
} // namespace

namespace AppGameObject
{
void InstallHooks()
{
    ObjectSubordinator* subordinator = OBJECTSUBORDINATOR();
    subordinator->AddAttachCallback(NewCallback<AttachmentCallback>(&SubordinationChanged));
    subordinator->AddDetachCallback(NewCallback<AttachmentCallback>(&SubordinationChanged));
}

void OnRemoveObject(std::uint32_t id)
{
    if (const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id))
    {
        UnregisterFromSystems(object);
    }
}

bool OnSubordinationChanged(std::uint32_t parentId, std::uint32_t childId)
{
    const bool parentFound = SyncHierarchyChanges(parentId);
    const bool childFound = SyncHierarchyChanges(childId);
    return parentFound && childFound;
}

bool SyncHierarchyChanges(std::uint32_t id)
{
    const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id);
    if (!object)
    {
        return false;
    }
    GameObject& target = *object;
    std::vector<std::pair<std::uint8_t, KeyId>> entries;
    // Reading a flag clears it, so the flags are cleared in every mode.
    if (TakeChanged(target, PARENTID, &GameObject::HasULong, &GameObject::FetchULongChanged))
    {
        entries.emplace_back(6, PARENTID);
    }
    if (TakeChanged(target, TRANSLATION, &GameObject::HasVec3, &GameObject::FetchVec3Changed))
    {
        entries.emplace_back(12, TRANSLATION);
    }
    for (KeyId list : {LAYERIDLIST, CHILDIDLIST, LIMBIDLIST})
    {
        if (TakeChanged(target, list, &GameObject::HasULongList, &GameObject::FetchULongListChanged))
        {
            entries.emplace_back(22, list);
        }
    }
    appobjects::SendVariableChanges(id, entries);
    return true;
}
} // namespace AppGameObject
