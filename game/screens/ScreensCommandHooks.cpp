/*
 * Gives the menu commands plain functions to call in place of the hook table. Each wrapper passes
 * its arguments on unchanged to one ScreensHooks entry: Ask for calls with an answer, Tell for
 * those without. The second argument of Ask is the answer for an entry that is not installed, and
 * it must have the meaning the header names for that entry. Mostly that is 0, false or an empty
 * pointer; breeding, unlocked achievements and disposal answer true instead.
 */
#include "base/GameObject/GameObjectPtr.h"
#include "game/screens/ScreensHooks.h"

std::uint32_t GetCommandFocusedObjectId()
{
    // Object ids use 0 for "no object", so callers must test for it before looking the object up.
    return ScreensHooks::Ask(&ScreensHooks::getFocusedObjectId, 0u);
}

std::uint32_t GetCommandBuildObjectId()
{
    return ScreensHooks::Ask(&ScreensHooks::getBuildObjectId, 0u);
}

std::uint32_t GetCommandMovedObjectId()
{
    return ScreensHooks::Ask(&ScreensHooks::getMovedObjectId, 0u);
}

void CommandDropPickedObject()
{
    ScreensHooks::Tell(&ScreensHooks::dropPickedObject);
}

void CommandPickUpObject(std::uint32_t id)
{
    ScreensHooks::Tell(&ScreensHooks::pickUpObject, id);
}

bool CommandCanRemoveObject(const GameObjectPtr& object)
{
    // False is the cautious answer: without the build system nothing counts as removable.
    return ScreensHooks::Ask(&ScreensHooks::canRemoveObject, false, object);
}

void CommandDeleteFocusedObjects()
{
    ScreensHooks::Tell(&ScreensHooks::deleteFocusedObjects);
}

void CommandDeleteSelectedObjects()
{
    ScreensHooks::Tell(&ScreensHooks::deleteSelectedObjects);
}

void CommandSelectBuildObject(const GameObjectPtr& object)
{
    ScreensHooks::Tell(&ScreensHooks::selectBuildObject, object);
}

bool CommandAddFenceFromObject(const GameObjectPtr& piece)
{
    return ScreensHooks::Ask(&ScreensHooks::addFenceFromObject, false, piece);
}

bool CommandAddRailFromObject(const GameObjectPtr& railEnd)
{
    return ScreensHooks::Ask(&ScreensHooks::addRailFromObject, false, railEnd);
}

bool CommandIsAccountBlocked(const std::string& accountType)
{
    // Without an economy no account blocks a command.
    return ScreensHooks::Ask(&ScreensHooks::isAccountBlocked, false, accountType);
}

void CommandSetObjectOpen(const GameObjectPtr& object, bool open)
{
    ScreensHooks::Tell(&ScreensHooks::setObjectOpen, object, open);
}

void CommandDestroyObjectSold(std::uint32_t id)
{
    // The id goes on without a check, whereas SellListedObject first makes sure that the object
    // still exists.
    ScreensHooks::Tell(&ScreensHooks::destroyObjectSold, id);
}

void CommandClearBlog(const GameObjectPtr& object)
{
    ScreensHooks::Tell(&ScreensHooks::clearBlog, object);
}

bool CommandIsAnimalPregnant(const GameObjectPtr& animal)
{
    return ScreensHooks::Ask(&ScreensHooks::isAnimalPregnant, false, animal);
}

bool CommandCanAnimalBreed(const GameObjectPtr& animal)
{
    // True here and false for pregnancy together describe an ordinary adult, so a missing animal
    // controller does not rule out breeding.
    return ScreensHooks::Ask(&ScreensHooks::canAnimalBreed, true, animal);
}

std::uint32_t CommandFindStaffForAction(const GameObjectPtr& target, std::int32_t action)
{
    // 0 means that no staff member can do the action, which reads the same as a missing entry.
    return ScreensHooks::Ask(&ScreensHooks::findStaffForAction, 0u, target, action);
}

void CommandLowerVisitorTargets(std::int32_t amount)
{
    ScreensHooks::Tell(&ScreensHooks::lowerVisitorTargets, amount);
}

void CommandAddObjectMessage(const std::wstring& label, std::uint32_t objectId, bool cameraJump,
                             const std::vector<std::wstring>& parameters)
{
    ScreensHooks::Tell(&ScreensHooks::addObjectMessage, label, objectId, cameraJump, parameters);
}

bool CommandIsAchievementUnlocked(const std::string& name)
{
    // True makes every achievement look already earned, so a caller that tests this first has
    // nothing left to award.
    return ScreensHooks::Ask(&ScreensHooks::isAchievementUnlocked, true, name);
}

bool CommandGetAchievementStatInt(const std::string& name, std::int32_t& value)
{
    // On a missing entry the value keeps what the caller put in, so the result must be checked
    // before it is used.
    return ScreensHooks::Ask(&ScreensHooks::getAchievementStatInt, false, name, value);
}

bool CommandSetAchievementStatInt(const std::string& name, std::int32_t value)
{
    return ScreensHooks::Ask(&ScreensHooks::setAchievementStatInt, false, name, value);
}

void CommandIndicateAchievementProgress(const std::string& name, std::uint32_t current, std::uint32_t maximum)
{
    ScreensHooks::Tell(&ScreensHooks::indicateAchievementProgress, name, current, maximum);
}

std::uint32_t CommandFindRailEnd(std::uint32_t pieceId, bool direction)
{
    return ScreensHooks::Ask(&ScreensHooks::findRailEnd, 0u, pieceId, direction);
}

std::uint32_t CommandGetCatwalkRailId(const GameObjectPtr& catwalk)
{
    return ScreensHooks::Ask(&ScreensHooks::getCatwalkRailId, 0u, catwalk);
}

void CommandUpdateRailObjects(const GameObjectPtr& piece)
{
    ScreensHooks::Tell(&ScreensHooks::updateRailObjects, piece);
}

bool CommandIsDisposalEnabled()
{
    // The same entry and default as in IsObjectListDisposalEnabled, so menus and lists agree on
    // whether selling is allowed; change both together.
    return ScreensHooks::Ask(&ScreensHooks::isDisposalEnabled, true);
}

GameObjectPtr GetScreensCellGameObject(std::int32_t cell)
{
    // The default is an empty pointer, which the caller must test before use.
    return ScreensHooks::Ask(&ScreensHooks::cellGameObject, GameObjectPtr(), cell);
}
