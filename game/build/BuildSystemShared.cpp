/*
 * Gives the build system small tools for walking object hierarchies, rounding numbers, reading
 * variables and asking the data store about types. Missing objects, variables or systems mostly
 * lead to an empty, zero or false result, so callers need few checks of their own. New build
 * objects are made only after the store confirms their type.
 */
#include "game/build/BuildSystemShared.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiPoint3.h"
#include "game/screens/DialogSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

bool IsEditorDialogOpen()
{
    return SingletonExists<DialogSystem>() && DIALOGSYSTEM()->IsAnyDialogOpen();
}

std::vector<std::uint32_t> CollectDescendants(std::uint32_t id)
{
    std::vector<std::uint32_t> found;
    // The start id counts as seen, so a loop back to it ends and it is not in the result. If 1 has
    // children 2 and 3, and 2 has child 4, the result is 2, 3, 4.
    std::set<std::uint32_t> seen{id};
    std::vector<std::uint32_t> pending{id};
    while (!pending.empty())
    {
        const std::uint32_t next = pending.back();
        pending.pop_back();
        std::set<std::uint32_t> children;
        OBJECTSUBORDINATOR()->CollectChildren(next, children);
        for (const std::uint32_t child : children)
        {
            if (child != 0 && seen.insert(child).second)
            {
                found.push_back(child);
                pending.push_back(child);
            }
        }
    }
    return found;
}

std::int32_t ClampToInt(float value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    // The limits are compared as doubles because a float cannot hold 2147483647 exactly, and
    // casting a value beyond the range is undefined. So 3e9 gives 2147483647, while -1.9 is cut to
    // -1.
    return static_cast<std::int32_t>(std::clamp(static_cast<double>(value), -2147483648.0, 2147483647.0));
}

float RoundToQuarterTurn(float angle)
{
    constexpr float quarter = std::numbers::pi_v<float> / 2.0f;
    // 0.8 gives one quarter turn and 0.7 gives 0. The result is not wrapped: 6.0 becomes a full
    // turn, not 0.
    return std::floor(angle / quarter + 0.5f) * quarter;
}

NiPoint3 Vec3Or0(const GameObjectPtr& object, KeyId key)
{
    const NiPoint3* value = FindVariable<VariableMap::Vec3>(object, key);
    // Returns a copy, so changing it does not move the object.
    return value ? *value : NiPoint3();
}

bool BuildTypeExists(const std::wstring& name, const std::wstring& folder)
{
    return SingletonExists<DataImpl>() && DataObjectExists(name, folder);
}

GameObjectPtr NewBuildObjectOfType(const std::wstring& name, const std::wstring& folder)
{
    GameObjectPtr object;
    if (BuildTypeExists(name, folder))
    {
        GAMEOBJECTMANAGER()->CreateObject(object, name, folder, 0);
    }
    if (!object)
    {
        LogDebugFormat(LOGSOURCE(), L"# in # not found", name, folder);
    }
    return object;
}

bool DataHasParameter(const std::wstring& name, const std::wstring& folder, const char* parameter)
{
    if (!SingletonExists<DataImpl>())
    {
        return false;
    }
    DataImpl* store = DATA();
    // Selecting sets the position that NextParameter advances, so it must come before the loop.
    if (!store->SelectObjectParameters(folder, name))
    {
        return false;
    }
    std::string key;
    const DataImpl::ValueList* values = nullptr;
    while (store->NextParameter(key, values))
    {
        if (key == parameter)
        {
            return true;
        }
    }
    return false;
}

void AdoptDefaultChild(const GameObjectPtr& owner, const GameObjectPtr& child)
{
    if (!owner || !child)
    {
        return;
    }
    // An earlier parent is overwritten, but that parent's child list is not touched.
    if (std::uint32_t* parent = FindVariable<VariableMap::ULong>(child, PARENTID))
    {
        *parent = owner->GetId();
    }
    else
    {
        child->AddULong("parentid", owner->GetId());
    }
    // The list must exist before the line below uses the pointer unchecked.
    if (!owner->HasULongList(CHILDIDLIST))
    {
        owner->AddULongList("childidlist", {});
    }
    FindVariable<VariableMap::ULongList>(owner, CHILDIDLIST)->push_back(child->GetId());
}
