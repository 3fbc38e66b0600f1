// Until the commit side lands its own file, the cancel drops what a drag holds: the tint on the
// last collider, the cursor jamb with its attachments, the previewed parts and jambs, the snap
// system's attachments and the cost display.
#include "game/build/CFenceBuildController.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"
#include "game/build/CSnapSystemImpl.h"

bool CFenceBuildController::Cancel()
{
    if (collider)
    {
        if (Color4f* colour = FindVariable<VariableMap::Color4>(collider, COLORFORTEXSET0))
        {
            *colour = savedColliderColour;
        }
        collider = nullptr;
    }
    BuildSystemImpl* build = BUILDSYSTEM();
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    build->pathBuilding = false;
    if (cursorJambId != 0)
    {
        build->DropPreviewDescendants(cursorJambId);
        manager->RemoveObject(cursorJambId);
        cursorJambId = 0;
    }
    for (std::vector<std::uint32_t>* list : {&partIds, &jambIds})
    {
        for (const std::uint32_t id : *list)
        {
            build->DropPreviewDescendants(id);
            manager->RemoveObject(id);
        }
        list->clear();
    }
    CSnapSystemImpl* snap = SNAPSYSTEM();
    snap->startObjectId = 0;
    snap->endObjectId = 0;
    BuildCostDisplayCallback(0.0f);
    return true;
}
