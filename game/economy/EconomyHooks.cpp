/*
 * Forwards the economy's questions and orders to the function pointers of the one EconomyHooks
 * table, so callers need to know neither the modules above nor whether an entry is installed. Ask
 * takes the answer for an empty entry as its second argument and Tell passes on an order that has
 * no result. The functions that make objects or work out a fallback read the table through Get()
 * themselves. Some functions drop a null handle here, while the others hand it on to the hook as
 * it is.
 */
#include "game/economy/EconomyHooks.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"

bool HasUnlimitedCreditLine()
{
    return EconomyHooks::Ask(&EconomyHooks::hasUnlimitedCreditLine, false);
}

bool FindEconomyItemType(const std::string& key, EconomyItemType& out)
{
    return EconomyHooks::Ask(&EconomyHooks::findItemType, false, key, out);
}

float ComputeAttractiveness(const GameObjectPtr& object)
{
    return EconomyHooks::Ask(&EconomyHooks::computeAttractiveness, 0.0f, object);
}

float ComputeNeedAttractiveness(const GameObjectPtr& object, std::int32_t need)
{
    return EconomyHooks::Ask(&EconomyHooks::computeNeedAttractiveness, 0.0f, object, need);
}

float ComputeMaxNeedAttractiveness(const GameObjectPtr& object, std::int32_t need)
{
    return EconomyHooks::Ask(&EconomyHooks::computeMaxNeedAttractiveness, 0.0f, object, need);
}

void AddBlogEntry(const GameObjectPtr& object, const std::string& label, const std::wstring& substitution,
                  const std::wstring& author, float satisfaction, std::int32_t level)
{
    EconomyHooks::Tell(&EconomyHooks::addBlogEntry, object, label, substitution, author, satisfaction, level);
}

bool VisitorNeedsRoofing(const GameObjectPtr& visitor)
{
    return EconomyHooks::Ask(&EconomyHooks::visitorNeedsRoofing, false, visitor);
}

void ActivateEquippedObject(const GameObjectPtr& object)
{
    EconomyHooks::Tell(&EconomyHooks::activateObject, object);
}

void DeactivateEconomyObject(const GameObjectPtr& object)
{
    // A null handle ends here, whereas ActivateEquippedObject passes its handle on unchecked.
    if (object)
    {
        EconomyHooks::Tell(&EconomyHooks::deactivateObject, object);
    }
}

bool EconomyCreateItem(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder)
{
    const auto create = EconomyHooks::Get().createItem;
    if (!create)
    {
        return false;
    }
    create(out, name, folder);
    // The hook returns nothing, so success is read from the handle; this relies on the hook
    // leaving out null when the object cannot be made.
    return static_cast<bool>(out);
}

void EconomyDestroyObject(std::uint32_t id, bool sell)
{
    EconomyHooks::Tell(&EconomyHooks::destroyObject, id, sell);
}

bool EconomyIsDead(const GameObjectPtr& object)
{
    return EconomyHooks::Ask(&EconomyHooks::isDead, false, object);
}

std::int32_t EconomyComputeMaintenance(const GameObjectPtr& object)
{
    // Ask does not fit here, because the answer for an empty entry is worked out from the object
    // instead of being a constant.
    if (EconomyHooks::Get().computeMaintenance)
    {
        return EconomyHooks::Get().computeMaintenance(object);
    }
    // An object without an OPEN variable counts as open: with MAINTENANCE 50 it costs 50, and only
    // an OPEN that is present and false makes that 0. The HasLong test also guards the dereference
    // below.
    if (!object || (object->HasBool(OPEN) && !object->TestBool(OPEN)) || !object->HasLong(MAINTENANCE))
    {
        return 0;
    }
    return *object->LongAt(MAINTENANCE);
}

float EconomyFoodProduction()
{
    return EconomyHooks::Get().foodProduction ? EconomyHooks::Get().foodProduction() : 0.0f;
}

bool EconomyCreateAvatar(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder, float x, float y)
{
    const auto create = EconomyHooks::Get().createAvatar;
    if (!create)
    {
        return false;
    }
    create(out, name, folder, x, y);
    return static_cast<bool>(out);
}

void UseUserEntrance(const GameObjectPtr& actor, bool usePortal)
{
    if (actor)
    {
        EconomyHooks::Tell(&EconomyHooks::useEntrance, actor, usePortal);
    }
}

void ClearUserObjectLinks(const GameObjectPtr& object)
{
    if (object)
    {
        EconomyHooks::Tell(&EconomyHooks::clearObjectLinks, object);
    }
}

bool EconomyIsPathAnimation(const GameObjectPtr& object)
{
    return EconomyHooks::Ask(&EconomyHooks::isPathAnimation, false, object);
}

bool EconomyIsMountedAnimation(const GameObjectPtr& object)
{
    return EconomyHooks::Ask(&EconomyHooks::isMountedAnimation, false, object);
}

bool LoadUserAccessTables()
{
    // The one yes-or-no question here whose empty answer is true, so a missing hook does not look
    // like a failed load.
    return EconomyHooks::Ask(&EconomyHooks::loadAccessTables, true);
}

void DeleteUserLevelFiles(std::uint32_t userId)
{
    EconomyHooks::Tell(&EconomyHooks::deleteUserLevelFiles, userId);
}

void EconomyAddPlayerMessage(const std::wstring& label)
{
    EconomyHooks::Tell(&EconomyHooks::addPlayerMessage, label);
}
