/*
 * Keeps the selected ids in one static set and mirrors membership in a text variable of each
 * object, so additions and removals change both together.
 */
#include "base/GameObject/MultiSelection.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"

namespace
{
std::set<std::uint32_t>& Selection()
{
    static std::set<std::uint32_t> selection;
    return selection;
}

void ShowSelection(GameObject& object, const wchar_t* text)
{
    *object.GetWString(INDICATIONLAYERGEOMVISUALISATION, nullptr) = text;
}
} // namespace

bool MultiSelectAdd(std::uint32_t id)
{
    GameObjectPtr object;
    // A selected id is turned away before the manager is asked.
    if (Selection().count(id) != 0 || !GAMEOBJECTMANAGER()->GetObject(id, object))
    {
        return false;
    }
    ShowSelection(*object, MultiSelectionValue);
    Selection().insert(id);
    return true;
}

void MultiSelectRemove(std::uint32_t id)
{
    GameObjectPtr object;
    // Without its object an id stays in the set until MultiSelectClear.
    if (Selection().count(id) == 0 || !GAMEOBJECTMANAGER()->GetObject(id, object))
    {
        return;
    }
    ShowSelection(*object, L"");
    Selection().erase(id);
}

void MultiSelectClear()
{
    for (std::uint32_t id : Selection())
    {
        GameObjectPtr object;
        if (GAMEOBJECTMANAGER()->GetObject(id, object))
        {
            ShowSelection(*object, L"");
        }
    }
    // Emptied after the loop, because erasing ids while iterating over the set would invalidate
    // the loop's iterator.
    Selection().clear();
}

bool IsMultiSelected(std::uint32_t id)
{
    return Selection().count(id) != 0;
}

const std::set<std::uint32_t>& GetMultiSelection()
{
    return Selection();
}
