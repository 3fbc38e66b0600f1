/*
 * Filters the manager's objects by one wide-string variable and gathers the ids of those whose
 * value matches exactly.
 */
#include "base/GameObject/CollectMarkedObjectIds.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"

void CollectMarkedObjectIds(GameObjectManager& manager, std::vector<std::uint32_t>& out, const std::wstring& folder,
                            const std::wstring& marker)
{
    const GameObjectManager::ObjectMap& objects =
        folder.empty() ? manager.GetObjects() : manager.GetFolderObjects(folder);
    for (const auto& [id, object] : objects)
    {
        // An empty entry counts as an object without the variable, so FindValue never gets a null
        // to dereference.
        const std::wstring* value = object ? FindValue<VariableMap::WString>(*object, OBJECTMARKER) : nullptr;
        if (value && *value == marker)
        {
            out.push_back(id);
        }
    }
}
