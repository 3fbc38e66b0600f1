/*
 * Copies the fee of the target to the objects of its folder that match it, by KIND or, lacking
 * that, by name. Execute repeats the IsApplicable test, gathers the objects whose fee differs, and
 * only then writes the fee, marks it as changed and clears the guest book of each.
 */
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiPieMenuObjectActions.h"
#include "game/screens/GuiPieMenuTerms.h"
#include "game/screens/ScreensHooks.h"

#include <string>
#include <vector>

bool GuiPieMenuEqualizePrices::IsApplicable(GameObjectPtr object)
{
    using namespace pie_terms;
    return object && !IsBuildObject(object) && object->HasLong(FEE) && !IsSet(object, WASTE);
}

void GuiPieMenuEqualizePrices::Execute()
{
    const GameObjectPtr target = GetTargetObject();
    if (!target || !IsApplicable(target) || !SingletonExists<GameObjectManager>())
    {
        return;
    }
    // IsApplicable has confirmed that FEE exists, so the pointer can be dereferenced.
    const std::int32_t fee = *target->LongAt(FEE);
    std::string kind;
    if (const std::string* value = target->HasString(KIND) ? target->StringAt(KIND) : nullptr)
    {
        kind = *value;
    }
    else
    {
        LogDebugFormat(LOGSOURCE(), L"Missing variable KIND of object #", target->GetId());
    }
    // The changes are collected first: clearing a guest book may reach into the folder's index.
    std::vector<GameObjectPtr> changed;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetFolderObjects(target->GetFolder()))
    {
        if (!object || !object->HasLong(FEE))
        {
            // An object without a fee is given none.
            continue;
        }
        if (!kind.empty())
        {
            const std::string* other = object->HasString(KIND) ? object->StringAt(KIND) : nullptr;
            // An object without a KIND does not match a target that has one, even if their names
            // are equal.
            if (!other || *other != kind)
            {
                continue;
            }
        }
        else if (object->GetName() != target->GetName())
        {
            continue;
        }
        // Equal fees are skipped, the target's own included, so those guest books are kept. With a
        // fee of 5 and matches at 5, 7 and 9, only the last two are collected.
        if (*object->LongAt(FEE) != fee)
        {
            changed.push_back(object);
        }
    }
    for (const GameObjectPtr& object : changed)
    {
        *object->LongAt(FEE) = fee;
        object->SetLongChanged(FEE);
        CommandClearBlog(object);
    }
}
