// Removing (selling) placed objects: the focused ones with the delete key or the sell command, and
// the object-set editor's selection.
#include "base/Application/BaseApplication.h"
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

private:
    std::unordered_map<std::uint32_t, bool> m_outside;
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
    if (obj->TestBool(JAMBLESSRAIL))
    {
        GameObjectManager* manager = GAMEOBJECTMANAGER();
        for (const std::uint32_t id : CollectRailChain(obj))
        {
            const GameObjectPtr piece = manager->ObjectOrNull(id);
            if (piece && verdicts.IsOutside(piece))
            {
                return false;
            }
        }
    }
    return true;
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
    AppGameObject::DestroyObjectRecursive(id, nullptr, nullptr, true, false, true);
}
} // namespace

bool CanRemoveObject(const GameObjectPtr& obj)
{
    BuildAreaVerdicts verdicts;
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
    BuildAreaVerdicts verdicts;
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
    BuildAreaVerdicts verdicts;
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
