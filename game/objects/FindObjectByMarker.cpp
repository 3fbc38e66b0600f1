#include "game/objects/FindObjectByMarker.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"

bool FindObjectByMarker(GameObjectManager& manager, GameObjectPtr& out, const std::wstring& folder,
                        const std::wstring& marker)
{
    const GameObjectPtr* best = nullptr;
    for (const auto& [id, object] : manager.GetFolderObjects(folder))
    {
        bool found = false;
        const std::wstring* value = object ? object->GetWString(OBJECTMARKER, &found) : nullptr;
        if (found && value && *value == marker && (!best || id < (*best)->GetId()))
        {
            best = &object;
        }
    }
    if (!best)
    {
        return false;
    }
    out = *best;
    return true;
}
