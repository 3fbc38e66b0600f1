// Destroying a game object: the sale, the undo record, every system and list that names it, its
// dependants, and the linked pieces that cannot stand without it. The cascade over linked pieces
// runs on an explicit stack in the order a recursion would take, so a long chain of pieces that
// each need the next does not exhaust the call stack.
#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/Network/LocationServiceLocationManager.h"
#include "base/Network/NetMessages/ClientObjectMessages.h"
#include "base/audio/AudioSystem.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/quest/ObjectDestroyed.h"
#include "base/quest/QuestSystem.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Inventory.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectCreateHelpers.h"
#include "game/objects/AppGameObjectDestroyJambs.h"
#include "game/objects/AppGameObjectHooks.h"

#include <optional>
#include <utility>

using namespace AppGameObjectCreation;

namespace
{
// What the cascade needs of one destroyed object: its links as they were, and the links its
// partners had before it left (recorded with undo only).
struct CascadeFrame
{
    // Holds the ids as copied before the unlink. The cascade walks this copy, since by then the
    // object has left the manager and its partners no longer list it.
    std::vector<std::uint32_t> links;
    // Entry i belongs to links[i]. A partner that no longer exists still gets an empty entry, so
    // the indices stay aligned.
    std::vector<std::vector<std::uint32_t>> partnerLinks;
    std::vector<std::vector<bool>> partnerDirections;
    // True only when undo was asked for and there were links. The two partner lists may be indexed
    // only while this is true.
    bool recorded = false;
    bool wasJamblessRail = false;
    // Index of the next link to examine. It lets the frame resume where it stopped once the frames
    // pushed above it are done.
    std::size_t next = 0;
};

bool IsLocalPlay()
{
    return !HasAppModeFlag(kAppModeClient | kAppModeLocationService);
}

std::vector<bool> DirectionList(const GameObjectPtr& object)
{
    return object->HasBoolList(LINKEDDIRECTIONS) ? *object->BoolListAt(LINKEDDIRECTIONS) : std::vector<bool>();
}

// Writes only the lists the object already has and adds none, so an object without links stays
// without them.
void SetLinkLists(const GameObjectPtr& object, const std::vector<std::uint32_t>& links,
                  const std::vector<bool>& directions)
{
    if (object->HasULongList(LINKEDOBJECTS))
    {
        *object->ULongListAt(LINKEDOBJECTS) = links;
    }
    if (object->HasBoolList(LINKEDDIRECTIONS))
    {
        *object->BoolListAt(LINKEDDIRECTIONS) = directions;
    }
}

// Each id gets a full destruction of its own, unsold but recorded for undo. Callers pass copies of
// the object's lists, because a destroyed child or item may be taken out of the live list while
// the loop runs.
void DestroyEach(const std::vector<std::uint32_t>& ids)
{
    for (std::uint32_t id : ids)
    {
        AppGameObject::DestroyObject(id, false, false, true);
    }
}

// Visitors and staff are booked like the rest but leave without the sale sound. Any object that is
// not an ANIMAL is booked as a facility sale.
void Sell(const GameObjectPtr& object, bool useSellValue)
{
    ECOSIM()->BookObjectPrice(object, object->TestBool(ANIMAL) ? "animalsale" : "facilitysale", false, useSellValue);
    if (!object->TestBool(VISITOR) && !object->TestBool(STAFF))
    {
        AUDIOSYSTEM()->PlayEventSound(kEventSoundSell, false, false, 1.0f);
    }
}

// The record is taken from the object itself, so substitute links are written into it for the
// moment of recording and the live ones put back for the unlink that follows. Example: A and B are
// linked and A goes first. B's live list is then empty, but the record of B must still name A for
// undo to restore the link. A null substitute keeps the object's own list.
void RecordUndo(const GameObjectPtr& object, const std::vector<std::uint32_t>* substituteLinks,
                const std::vector<bool>* substituteDirections, bool sell)
{
    if (!substituteLinks && !substituteDirections)
    {
        RecordDestroyedObject(object, sell);
        return;
    }
    const std::vector<std::uint32_t> links = CopyIdList(object, LINKEDOBJECTS);
    const std::vector<bool> directions = DirectionList(object);
    SetLinkLists(object, substituteLinks ? *substituteLinks : links,
                 substituteDirections ? *substituteDirections : directions);
    RecordDestroyedObject(object, sell);
    SetLinkLists(object, links, directions);
}

void ReleaseFromUsers(const GameObjectPtr& object)
{
    UserManager* users = USERMANAGER();
    const std::uint32_t id = object->GetId();
    const std::uint32_t avatar = users->GetAvatarId();
    // The avatar is named as owner only if it really owns the actor; otherwise 0 is passed.
    users->RemoveActor(users->OwnsActor(avatar, id) ? avatar : 0, id);
    if (!object->TestBool(ANIMALOWNER))
    {
        return;
    }
    const std::vector<std::uint32_t> actors = CopyIdList(object, USERACTORLIST);
    // In local play the owner's actors are destroyed with it. A location service only strikes them
    // from the owner's list and leaves the objects alone, and in any other mode nothing happens to
    // them here.
    if (IsLocalPlay())
    {
        DestroyEach(actors);
    }
    else if (HasAppModeFlag(kAppModeLocationService))
    {
        for (std::uint32_t actor : actors)
        {
            users->RemoveActor(id, actor);
        }
    }
}

void LeaveWays(const GameObjectPtr& object)
{
    if (object->TestBool(WAYPOINT))
    {
        RemoveWaypoint(object->GetId(), true);
    }
    if (object->TestBool(WAY))
    {
        // Iterates over a copy, since the list belongs to a way whose waypoints are being removed.
        // Each waypoint is first taken off the way and then destroyed as an object, which brings
        // it through this function again under its own WAYPOINT flag.
        for (std::uint32_t waypoint : CopyIdList(object, WAYPOINTLIST))
        {
            RemoveWaypoint(waypoint, false);
            AppGameObject::DestroyObject(waypoint, false, false, true);
        }
    }
}

void RemoveQuests(const GameObjectPtr& object)
{
    if (!object->TestBool(AVATAR) || !object->HasLongList(QUESTIDLIST))
    {
        return;
    }
    // Copied so that the loop does not depend on what RemoveQuest does to the avatar's list.
    const std::vector<std::int32_t> quests = *object->LongListAt(QUESTIDLIST);
    for (std::int32_t quest : quests)
    {
        QUESTSYSTEM()->RemoveQuest(quest);
    }
}

// Waypoints that lead to a decoration that left lead nowhere.
void ForgetDecoration(std::uint32_t id)
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const GameObjectManager::ObjectMap ways = manager->GetFlaggedObjects(WAY);
    for (const auto& [wayId, way] : ways)
    {
        for (std::uint32_t waypointId : CopyIdList(way, WAYPOINTLIST))
        {
            const GameObjectPtr waypoint = manager->ObjectOrNull(waypointId);
            if (waypoint && waypoint->HasULong(WAYPOINTTARGETOBJECTID) &&
                *waypoint->ULongAt(WAYPOINTTARGETOBJECTID) == id)
            {
                *waypoint->ULongAt(WAYPOINTTARGETOBJECTID) = 0;
            }
        }
    }
    // Runs even when no waypoint pointed at the decoration.
    RefreshWayEditorTargets();
}

void TellClients(std::uint32_t id)
{
    LocationServiceLocationManager* manager = LOCATIONSERVICELOCATIONMANAGER();
    ClientDestroyLocationObject message;
    message.locationId = manager->GetConnectionId();
    message.objectId = id;
    manager->SendToClients(message, true, nullptr);
}

// Everything of one destruction but the cascade, which the caller runs with the frame.
std::optional<CascadeFrame> DestroyOne(std::uint32_t id, const std::vector<std::uint32_t>* substituteLinks,
                                       const std::vector<bool>* substituteDirections, bool sell, bool useSellValue,
                                       bool recordUndo)
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const GameObjectPtr object = manager->ObjectOrNull(id);
    // An id without an object is no error. Nested destructions may already have taken an object
    // that a list or a frame still names, and such ids end here without effect.
    if (!object)
    {
        return std::nullopt;
    }
    CFocusSystemImpl* focus = FOCUSSYSTEM();
    if (focus->GetFirstFocusObject() == id)
    {
        focus->ClearFocus();
        focus->StopAreaVisualisation();
    }
    CascadeFrame frame;
    frame.links = CopyIdList(object, LINKEDOBJECTS);
    const std::vector<bool> directions = DirectionList(object);
    // Must run before UnlinkAll, which takes this object out of its partners' lists. If 7 is
    // linked to 8, the entry kept for 8 still contains 7, and that is the list recorded should 8
    // have to follow.
    if (recordUndo && !frame.links.empty())
    {
        frame.recorded = true;
        for (std::uint32_t partnerId : frame.links)
        {
            const GameObjectPtr partner = manager->ObjectOrNull(partnerId);
            frame.partnerLinks.push_back(partner ? CopyIdList(partner, LINKEDOBJECTS) : std::vector<std::uint32_t>());
            frame.partnerDirections.push_back(partner ? DirectionList(partner) : std::vector<bool>());
        }
    }
    if (sell)
    {
        Sell(object, useSellValue);
    }
    // Found while the links still exist, because LinkedJambs reads them. The jambs are turned only
    // at the end, when this fence or gate can no longer be picked as the one to face.
    const std::vector<std::uint32_t> jambs =
        (object->TestBool(FENCE) || object->TestBool(GATE)) ? LinkedJambs(object) : std::vector<std::uint32_t>();
    if (recordUndo)
    {
        // The record has to precede the unlink, the detach and the loss of children, or undo would
        // bring back an object already stripped of them.
        RecordUndo(object, substituteLinks, substituteDirections, sell);
    }
    if (object->TestBool(JAMBLESSRAIL))
    {
        CleanUpRail(object);
    }
    UnlinkAll(object, true);
    if (object->TestBool(HEATRADIATOR) || object->TestBool(COOLINGUNIT))
    {
        UpdateClimateInfluence(object, true);
    }
    {
        // Sent while the object is still in the manager. An object without a marker sends an empty
        // one.
        ObjectDestroyed event(object->GetName(), object->GetFolder(),
                              object->HasWString(OBJECTMARKER) ? *object->WStringAt(OBJECTMARKER) : std::wstring());
        QUESTSYSTEM()->DispatchObjectiveEvent(&event);
    }
    ReleaseFromUsers(object);
    // These go through DestroyObject again, so nesting of children, limbs and layers does use the
    // call stack, unlike chains of links.
    for (KeyId list : {CHILDIDLIST, LIMBIDLIST, LAYERIDLIST})
    {
        DestroyEach(CopyIdList(object, list));
    }
    // Read before the detach clears it: the item leaves the inventory of the object it hung on.
    const std::uint32_t parentId = object->HasULong(PARENTID) ? *object->ULongAt(PARENTID) : 0;
    OBJECTSUBORDINATOR()->Detach(id);
    if (object->TestBool(INVENTORY))
    {
        DestroyEach(CopyIdList(object, INVENTORYLIST));
    }
    // Tried for the avatar whether or not it held the item; the former parent follows separately.
    Inventory::RemoveItem(USERMANAGER()->GetAvatarId(), id);
    if (parentId != 0)
    {
        Inventory::RemoveItem(parentId, id);
    }
    AppGameObject::ReleaseInteractor(object);
    LeaveWays(object);
    if (object->TestBool(OBJECTSET))
    {
        DestroyEach(CopyIdList(object, OBJECTSETIDLIST));
    }
    // Noted while the object is still registered, for the steps that run after its removal.
    const bool wasDecoration = object->TestBool(DECORATION);
    frame.wasJamblessRail = object->TestBool(JAMBLESSRAIL);
    RemoveQuests(object);
    if (object->HasStringList(KONTOR))
    {
        TellShopObjectDestroyed(id);
    }
    // The object leaves with the links it had before the unlink (or those the caller gave).
    if (object->HasULongList(LINKEDOBJECTS))
    {
        // Only this object's lists are written. The partners stay unlinked, so the link counts the
        // cascade tests are not affected.
        SetLinkLists(object, substituteLinks ? *substituteLinks : frame.links,
                     substituteDirections ? *substituteDirections : directions);
    }
    // The removal hook unregisters the object as it leaves the manager; without it (tests, tools
    // that install only the data store's hooks) the layer does it here.
    if (GameObjectHooks::Get().objectRemoved != &AppGameObject::OnRemoveObject)
    {
        AppGameObject::UnregisterFromSystems(object);
    }
    manager->RemoveObject(id);
    if (wasDecoration)
    {
        ForgetDecoration(id);
    }
    if (HasAppModeFlag(kAppModeLocationService))
    {
        TellClients(id);
    }
    // Comes after the removal, so that each jamb looks for a fence among those that remain. Jambs
    // destroyed in the meantime are skipped there.
    TurnJambs(jambs, recordUndo);
    return frame;
}

// Whether a partner left behind goes too: it has fewer links than it needs, or it is the gate
// building of a jamb-less rail that left.
bool MustFollow(const GameObjectPtr& partner, bool wasJamblessRail)
{
    // Without MINNUMLINKS the need is 0 and the count alone never condemns a partner. Example: a
    // piece that needs 2 links and had exactly 2 now has 1, and 1 < 2 takes it along.
    const std::uint32_t needed = partner->HasULong(MINNUMLINKS) ? *partner->ULongAt(MINNUMLINKS) : 0;
    const std::size_t links = partner->HasULongList(LINKEDOBJECTS) ? partner->ULongListAt(LINKEDOBJECTS)->size() : 0;
    if (links < needed)
    {
        return true;
    }
    return wasJamblessRail && partner->TestBool(RAIL) && partner->TestBool(BUILDING) && partner->TestBool(GATE);
}
} // namespace

namespace AppGameObject
{
// The result is true even when no object has the id, so it does not tell whether anything was
// destroyed.
bool DestroyObject(std::uint32_t id, bool sell, bool useSellValue, bool recordUndo)
{
    DestroyObjectRecursive(id, nullptr, nullptr, sell, useSellValue, recordUndo);
    return true;
}

// The substitute lists apply to the first object only; partners that follow get theirs from the
// frame of the object that took them along. The sale and undo settings hold for the whole cascade.
// Example: in a chain A-B-C where B needs 2 links and C needs 1, destroying A leaves B with 1, so
// B goes, which leaves C with 0, so C goes too.
void DestroyObjectRecursive(std::uint32_t id, const std::vector<std::uint32_t>* substituteLinks,
                            const std::vector<bool>* substituteDirections, bool sell, bool useSellValue,
                            bool recordUndo)
{
    std::vector<CascadeFrame> stack;
    if (std::optional<CascadeFrame> first =
            DestroyOne(id, substituteLinks, substituteDirections, sell, useSellValue, recordUndo))
    {
        stack.push_back(std::move(*first));
    }
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    while (!stack.empty())
    {
        // Fetched anew on each turn, because a push at the end of the previous one can move the
        // frames.
        CascadeFrame& frame = stack.back();
        if (frame.next >= frame.links.size())
        {
            stack.pop_back();
            continue;
        }
        // Advanced before any push, so the frame goes on with the following link when it comes
        // back to the top.
        const std::size_t index = frame.next++;
        // Looked up and judged only now, not when the frame was made: deeper frames may have
        // destroyed this partner or taken more of its links.
        const GameObjectPtr partner = manager->ObjectOrNull(frame.links[index]);
        if (!partner || !MustFollow(partner, frame.wasJamblessRail))
        {
            continue;
        }
        // Moved out: the frame's storage may move when the partner's frame is pushed.
        std::vector<std::uint32_t> links;
        std::vector<bool> directions;
        if (frame.recorded)
        {
            // Moving is fine because each index is visited once.
            links = std::move(frame.partnerLinks[index]);
            directions = std::move(frame.partnerDirections[index]);
        }
        const bool recorded = frame.recorded;
        if (std::optional<CascadeFrame> next =
                DestroyOne(partner->GetId(), recorded ? &links : nullptr, recorded ? &directions : nullptr, sell,
                           useSellValue, recordUndo))
        {
            stack.push_back(std::move(*next));
        }
    }
}
} // namespace AppGameObject
