/*
 * Hands the master camera's position and direction to the environment picker and passes a hit on
 * to the caller. The picker's target is compared with the ground viewer's root on each call, so a
 * replaced mesh is taken up before the ray is cast.
 */
#include "base/graphic/system/CameraGroundPoint.h"

#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/environment/EnvironmentPicker.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiCamera.h"

void GetCameraGroundPoint(NiPoint3& out, bool& found)
{
    found = false;
    NiCamera* camera = SingletonExists<CameraSystemImpl>() ? CAMERASYSTEM()->GetMasterCamera() : nullptr;
    if (!camera)
    {
        return;
    }
    EnvironmentPicker* picker = ENVIRONMENTPICKER();
    // The picked scene follows the ground viewer's mesh once there is one.
    if (SingletonExists<GroundViewer>() && picker->GetTarget() != GROUNDVIEWER()->GetRoot())
    {
        picker->SetTarget(GROUNDVIEWER()->GetRoot());
    }
    bool hit = false;
    const NiPoint3 point = picker->Pick(camera->GetWorldTranslate(), camera->GetWorldDirection(), hit);
    if (hit)
    {
        out = point;
        found = true;
    }
}
