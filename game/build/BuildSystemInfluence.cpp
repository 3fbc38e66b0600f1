#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/ObjectInfluence.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"

bool BuildSystemImpl::ShowsInfluenceArea(const GameObjectPtr& obj)
{
    if (!obj || !(HasInfluenceRadius(obj) || HasInfluenceRect(obj)))
    {
        return false;
    }
    if (obj->TestBool(STAFF) || obj->TestBool(HEATRADIATOR) || obj->TestBool(COOLINGUNIT) ||
        FindLinkedObjectWithFlag(obj, STAFF, 0) != 0)
    {
        return true;
    }
    return IsEditorDialogOpen();
}

void BuildSystemImpl::ShowInfluenceArea(const GameObjectPtr& obj)
{
    const bool shows = ShowsInfluenceArea(obj);
    if (buildObjectId != 0 || shows)
    {
        ClearInfluenceDisplay();
        if (shows)
        {
            ApplyInfluenceArea(obj);
            if (!obj->TestBool(ANIMAL) && !obj->TestBool(VISITOR))
            {
                FOCUSSYSTEM()->StartAreaVisualisation();
            }
        }
    }
    if (IsEditorDialogOpen())
    {
        GROUNDVIEWER()->SetOverlayKind(GroundViewer::kOverlayInfluence);
    }
}
