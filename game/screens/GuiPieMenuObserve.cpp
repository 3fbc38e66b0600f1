// The camera's actions of the pie menu: observing an object and picking one up.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/system/DirectCameraControllerImpl.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiPieMenuObjectActions.h"
#include "game/screens/GuiPieMenuTerms.h"
#include "game/screens/ScreensHooks.h"

#include <string>
#include <vector>

namespace
{
// Gives null when no camera controller exists. Callers must handle that themselves.
DirectCameraControllerImpl* ObserveCamera()
{
    return SingletonExists<DirectCameraControllerImpl>() ? DIRECTCAMERACONTROLLER() : nullptr;
}
} // namespace

bool GuiPieMenuObserve::IsApplicable(GameObjectPtr object)
{
    using namespace pie_terms;
    // An object being placed or moved is refused whatever its flags are; for the rest one of the
    // two flags is enough.
    return object && !IsBuildObject(object) && !IsMovedObject(object) && IsAnySet(object, {ACTOR, RAILVEHICLE});
}

void GuiPieMenuObserve::Execute()
{
    const GameObjectPtr target = GetTargetObject();
    // The target is tested again here, since what held when the action was offered may have
    // changed by now.
    if (!target || !IsApplicable(target))
    {
        return;
    }
    // Dropping comes before the camera is looked up, so it happens even when there is no camera or
    // when the action only ends an observation.
    CommandDropPickedObject();
    DirectCameraControllerImpl* camera = ObserveCamera();
    if (!camera)
    {
        return;
    }
    // A toggle: while anything is observed, the action ends the observation.
    if (camera->GetChaseMode())
    {
        camera->SetInteractor(0, std::string());
        camera->SetChaseMode(false);
        return;
    }
    // With no mount node list, or an empty one, the name stays empty and the camera gets the
    // object's id with no node. Of several names only the first is used.
    std::string node;
    if (target->HasStringList(MOUNTNODENAMELIST))
    {
        const std::vector<std::string>* names = target->StringListAt(MOUNTNODENAMELIST);
        if (names && !names->empty())
        {
            node = names->front();
        }
    }
    camera->SetInteractor(target->GetId(), node);
    camera->SetChaseMode(true);
}

bool GuiCommandPickup::IsApplicable(GameObjectPtr object)
{
    using namespace pie_terms;
    if (!object || IsBuildObject(object))
    {
        return false;
    }
    // An actor needs GRAVITYMODE to be picked up; an object that is no actor skips this test.
    if (IsSet(object, ACTOR) && !IsSet(object, GRAVITYMODE))
    {
        return false;
    }
    if (IsAnySet(object, {BUILDING, JAMB, FENCE, GATE, PILLAR, JAMBLESSRAIL, VEHICLE}))
    {
        return false;
    }
    // The presence of the variable decides, not its value: an object whose MAXINTERACTORCOUNT is 0
    // is refused too.
    return !object->HasLong(MAXINTERACTORCOUNT);
}

void GuiCommandPickup::Execute()
{
    const GameObjectPtr target = GetTargetObject();
    if (!target || !IsApplicable(target))
    {
        return;
    }
    DirectCameraControllerImpl* camera = ObserveCamera();
    // A running observation ends before the pickup, with id 0 and an empty node clearing the
    // interactor. A missing camera doesn't stop the pickup, unlike in GuiPieMenuObserve::Execute.
    if (camera && camera->GetChaseMode())
    {
        camera->SetChaseMode(false);
        camera->SetInteractor(0, std::string());
    }
    CommandPickUpObject(target->GetId());
    ScreensHooks::Tell(&ScreensHooks::setBuildDisplayMode, target->GetFolder());
}
