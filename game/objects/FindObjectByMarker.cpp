/*
 * Looks for a marker value either in one folder or among all objects, passing every candidate
 * through the same test, and hands out the match with the lowest id.
 */
#include "game/objects/FindObjectByMarker.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"

#include <cstdint>

bool FindObjectByMarker(GameObjectManager& manager, GameObjectPtr& out, const std::wstring& folder,
                        const std::wstring& marker)
{
    const GameObjectPtr* best = nullptr;
    // Comparing ids makes the result independent of the container's order: matches 12, 7 and 9
    // leave 7. best keeps the address of the loop's element, so the container must not change
    // before the copy into out.
    const auto consider = [&best, &marker](std::uint32_t id, const GameObjectPtr& object)
    {
        bool found = false;
        const std::wstring* value = object ? object->GetWString(OBJECTMARKER, &found) : nullptr;
        if (found && value && *value == marker && (!best || id < (*best)->GetId()))
        {
            best = &object;
        }
    };
    // An empty folder names every object, as the quests' marker addresses do.
    if (folder.empty())
    {
        for (const auto& [id, object] : manager.GetObjects())
        {
            consider(id, object);
        }
    }
    else
    {
        for (const auto& [id, object] : manager.GetFolderObjects(folder))
        {
            consider(id, object);
        }
    }
    if (!best)
    {
        return false;
    }
    out = *best;
    return true;
}
