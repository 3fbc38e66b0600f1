/*
 * Filters the object manager's map by KIND; the handle and HasString are tested before StringAt is
 * dereferenced, so null entries and objects without KIND are passed over, and ids already in the
 * output stay.
 */
#include "game/economy/ObjectIdsByKind.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"

void CollectObjectIdsByKind(std::vector<std::uint32_t>& out, const std::wstring& folder, const std::string& kind)
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const GameObjectManager::ObjectMap& objects =
        folder.empty() ? manager->GetObjects() : manager->GetFolderObjects(folder);
    for (const auto& [id, object] : objects)
    {
        if (object && object->HasString(KIND) && *object->StringAt(KIND) == kind)
        {
            out.push_back(id);
        }
    }
}
