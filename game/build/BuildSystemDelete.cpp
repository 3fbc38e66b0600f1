// Removing (selling) placed objects: the focused ones with the delete key or the sell command, and
// the object-set editor's selection.
#include "base/Application/BaseApplication.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/MultiSelection.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/Network/NetMessages/LocationServiceObjectMessages.h"
#include "base/ai/AISystemImpl.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/utils/Singleton.h"
#include "game/ai/StaffWorkArea.h"
#include "game/ai/VisitorHomeController.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectActivationSystems.h"
#include "game/screens/DeselectGameObject.h"
#include "game/screens/SelectGameObject.h"

#include <set>
#include <unordered_map>
#include <vector>

namespace
{
constexpr std::uint32_t kDeleteClientModeFlag = 2;

bool DeleteRunsAsClient()
{
    const BaseApplication* app = GetBaseApplication();
    return app && (app->GetAppModeFlags() & kDeleteClientModeFlag) != 0;
}

// What the build area says of each object, asked once per removal: a long rail asks it of every
// piece of its chain for every piece.
class BuildAreaVerdicts
{
public:
    // wholeRails: the removal of many objects, see IsRailChainInside.
    explicit BuildAreaVerdicts(bool wholeRails) : m_wholeRails(wholeRails) {}

    bool IsOutside(const GameObjectPtr& obj)
    {
        if (!SingletonExists<CCellPartitionSystemImpl>())
        {
            return false;
        }
        const auto [at, added] = m_outside.try_emplace(obj->GetId(), false);
        if (added)
        {
            at->second = CELLPARTITIONSYSTEM()->IsOutsideBuildArea(obj);
        }
        return at->second;
    }

    // Whether every piece of the rail's chain lies inside. With whole rails, a removal of many
    // pieces first asks whether every rail piece joined to this one in any way lies inside: the
    // chain is part of that, and a removal never brings a piece in, so the answer holds for the
    // rest of the removal and each piece needs no walk of its own.
    bool IsRailChainInside(const GameObjectPtr& obj)
    {
        if (m_wholeRails)
        {
            const auto known = m_railInside.find(obj->GetId());
            const bool inside = known != m_railInside.end() ? known->second : CheckJoinedRail(obj);
            if (inside)
            {
                return true;
            }
        }
        GameObjectManager* manager = GAMEOBJECTMANAGER();
        for (const std::uint32_t id : CollectRailChain(obj))
        {
            const GameObjectPtr piece = manager->ObjectOrNull(id);
            if (piece && IsOutside(piece))
            {
                return false;
            }
        }
        return true;
    }

private:
    bool CheckJoinedRail(const GameObjectPtr& obj)
    {
        GameObjectManager* manager = GAMEOBJECTMANAGER();
        std::vector<std::uint32_t> joined{obj->GetId()};
        std::unordered_map<std::uint32_t, bool> seen{{obj->GetId(), true}};
        bool inside = !IsOutside(obj);
        for (std::size_t next = 0; next < joined.size(); ++next)
        {
            const GameObjectPtr piece = manager->ObjectOrNull(joined[next]);
            const std::vector<std::uint32_t>* links =
                piece ? FindValue<VariableMap::ULongList>(*piece, LINKEDOBJECTS) : nullptr;
            if (!links)
            {
                continue;
            }
            for (const std::uint32_t id : *links)
            {
                const GameObjectPtr linked = manager->ObjectOrNull(id);
                if (linked && linked->TestBool(JAMBLESSRAIL) && seen.try_emplace(id, true).second)
                {
                    joined.push_back(id);
                    inside = inside && !IsOutside(linked);
                }
            }
        }
        for (const std::uint32_t id : joined)
        {
            m_railInside[id] = inside;
        }
        return inside;
    }

    bool m_wholeRails;
    std::unordered_map<std::uint32_t, bool> m_outside;
    std::unordered_map<std::uint32_t, bool> m_railInside;
};

bool CanRemoveWithVerdicts(const GameObjectPtr& obj, BuildAreaVerdicts& verdicts)
{
    if (!obj)
    {
        return false;
    }
    if ((obj->TestBool(VEHICLE) || obj->TestBool(RAILVEHICLE) || obj->TestBool(RAILEND)) && !obj->TestBool(RIDE))
    {
        return false;
    }
    if (IsEditorDialogOpen())
    {
        return true;
    }
    if (verdicts.IsOutside(obj))
    {
        return false;
    }
    return !obj->TestBool(JAMBLESSRAIL) || verdicts.IsRailChainInside(obj);
}

// A client asks the location service to remove the object; there is no transport, so the message
// is prepared and let go.
void PrepareClientRemoval(std::uint32_t id)
{
    LocationServiceDestroyObject message;
    message.objectId = id;
    message.userId = AppGameObject::ObjectSystems().GetLocationServiceConnectionId();
}

void LowerVisitorTargetForRemoval()
{
    if (!SingletonExists<AISystemImpl>())
    {
        return;
    }
    if (auto* home = dynamic_cast<VisitorHomeController*>(AISYSTEM()->GetController("visitorhome")))
    {
        home->LowerVisitorTarget(1);
    }
}

void SellAndRemove(std::uint32_t id)
{
    // A staff member's work area goes with it (nothing for other objects).
    DestroyStaffWorkArea(id);
    AppGameObject::DestroyObjectRecursive(id, nullptr, nullptr, true, false, true);
}
} // namespace

bool CanRemoveObject(const GameObjectPtr& obj)
{
    BuildAreaVerdicts verdicts(false);
    return CanRemoveWithVerdicts(obj, verdicts);
}

void BuildSystemImpl::DeleteFocusedObjects()
{
    movedObjectId = 0;
    std::set<std::uint32_t> ids;
    CFocusSystemImpl* focus = FOCUSSYSTEM();
    focus->CollectFocusObjects(ids);
    const bool client = DeleteRunsAsClient();
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    BuildAreaVerdicts verdicts(true);
    // The piece to select afterwards (a neighbour of a removed fence or rail piece, the rail's
    // other neighbour second), and the rail neighbours whose ends turn straight again.
    std::uint32_t reselect = 0;
    std::uint32_t reselectSecond = 0;
    std::uint32_t frontNeighbour = 0;
    std::uint32_t backNeighbour = 0;
    bool groupOpen = false;
    for (const std::uint32_t id : ids)
    {
        const GameObjectPtr obj = manager->ObjectOrNull(id);
        if (!obj || !CanRemoveWithVerdicts(obj, verdicts))
        {
            continue;
        }
        if (client)
        {
            // The player's own avatar ends the removal, focus and all.
            if (obj->TestBool(AVATAR))
            {
                return;
            }
            PrepareClientRemoval(id);
            continue;
        }
        if ((obj->TestBool(FENCE) || obj->TestBool(JAMB)) && reselect == 0)
        {
            reselect = FindLinkedObjectWithFlag(obj, FENCE, 0);
            if (reselect == 0)
            {
                reselect = FindLinkedObjectWithFlag(obj, JAMB, 0);
            }
        }
        if (obj->TestBool(JAMBLESSRAIL))
        {
            if (const std::uint32_t front = FindLinkedObjectByDirection(obj, JAMBLESSRAIL, true); front != 0)
            {
                frontNeighbour = front;
                if (!ids.contains(front))
                {
                    reselect = front;
                }
            }
            if (const std::uint32_t back = FindLinkedObjectByDirection(obj, JAMBLESSRAIL, false); back != 0)
            {
                backNeighbour = back;
                if (!ids.contains(back))
                {
                    reselectSecond = back;
                }
            }
        }
        if (!groupOpen)
        {
            groupOpen = BeginUndoStep();
        }
        if (obj->TestBool(VISITOR))
        {
            LowerVisitorTargetForRemoval();
        }
        SellAndRemove(id);
    }
    if (groupOpen)
    {
        EndUndoStep();
    }
    focus->ClearFocus();
    if (backNeighbour != 0)
    {
        AppGameObject::ResetPartRotation(backNeighbour, true);
    }
    if (frontNeighbour != 0)
    {
        AppGameObject::ResetPartRotation(frontNeighbour, false);
    }
    // A candidate that went with the removal (a linked piece sold with it) is passed over.
    std::uint32_t next = manager->ObjectOrNull(reselect) ? reselect : 0;
    if (next == 0 && manager->ObjectOrNull(reselectSecond))
    {
        next = reselectSecond;
    }
    if (next == 0 || !SelectGameObject(next, false))
    {
        DeselectGameObject(false);
    }
}

void BuildSystemImpl::DeleteSelectedObjects()
{
    // A copy: the removal changes the selection.
    const std::set<std::uint32_t> ids = GetMultiSelection();
    const bool client = DeleteRunsAsClient();
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    BuildAreaVerdicts verdicts(true);
    for (const std::uint32_t id : ids)
    {
        const GameObjectPtr obj = manager->ObjectOrNull(id);
        if (!obj || !CanRemoveWithVerdicts(obj, verdicts))
        {
            continue;
        }
        if (client)
        {
            if (obj->TestBool(AVATAR))
            {
                return;
            }
            PrepareClientRemoval(id);
            continue;
        }
        // Each object is undone on its own.
        const bool groupOpen = BeginUndoStep();
        SellAndRemove(id);
        if (groupOpen)
        {
            EndUndoStep();
        }
    }
}
