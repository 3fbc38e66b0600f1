#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/MultiSelection.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"
#include "game/objects/AppGameObject.h"
#include "game/screens/DeselectGameObject.h"

#include <set>
#include <vector>

namespace
{
constexpr std::uint32_t kDeleteClientModeFlag = 2;

bool DeleteRunsAsClient()
{
    const BaseApplication* app = GetBaseApplication();
    return app && (app->GetAppModeFlags() & kDeleteClientModeFlag) != 0;
}

void SellAndRemove(std::uint32_t id)
{
    AppGameObject::DestroyObjectRecursive(id, nullptr, nullptr, true, false, true);
}
} // namespace

bool BuildSystemImpl::CanRemoveObject(const GameObjectPtr& obj)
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
    return !(SingletonExists<CCellPartitionSystemImpl>() && CELLPARTITIONSYSTEM()->IsOutsideBuildArea(obj));
}

void BuildSystemImpl::DeleteFocusedObjects()
{
    movedObjectId = 0;
    std::set<std::uint32_t> ids;
    CFocusSystemImpl* focus = FOCUSSYSTEM();
    focus->CollectFocusObjects(ids);
    const bool client = DeleteRunsAsClient();
    bool stepOpen = false;
    for (std::uint32_t id : ids)
    {
        const GameObjectPtr obj = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (!CanRemoveObject(obj))
        {
            continue;
        }
        if (client)
        {
            // A client asks the server, which has no transport yet; its own avatar ends the run.
            if (obj->TestBool(AVATAR))
            {
                return;
            }
            continue;
        }
        if (!stepOpen)
        {
            stepOpen = BeginUndoStep();
        }
        SellAndRemove(id);
    }
    if (stepOpen)
    {
        EndUndoStep();
    }
    focus->ClearFocus();
    DeselectGameObject(false);
}

void BuildSystemImpl::DeleteSelectedObjects()
{
    const std::set<std::uint32_t> ids = GetMultiSelection();
    const bool client = DeleteRunsAsClient();
    for (std::uint32_t id : ids)
    {
        const GameObjectPtr obj = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (!CanRemoveObject(obj))
        {
            continue;
        }
        if (client)
        {
            if (obj->TestBool(AVATAR))
            {
                return;
            }
            continue;
        }
        // Each object is undone on its own.
        const bool stepOpen = BeginUndoStep();
        SellAndRemove(id);
        if (stepOpen)
        {
            EndUndoStep();
        }
    }
}

bool BuildSystemImpl::DropMovedObject()
{
    const GameObjectPtr held = GAMEOBJECTMANAGER()->ObjectOrNull(movedObjectId);
    if (held && !CanPlace(held, nullptr))
    {
        return false;
    }
    if (held)
    {
        AddToWorld(movedObjectId);
    }
    movedObjectId = 0;
    if (SingletonExists<GraphicSystemImpl>())
    {
        GRAPHICSYSTEM()->placementOverlayKind = 0;
    }
    guideVisible = false;
    return true;
}
