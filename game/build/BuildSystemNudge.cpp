// Moving and turning placed objects with the keyboard: each change is taken out of the world,
// tested where it lands and undone when the object may not stand there.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/MultiSelection.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"

#include <cmath>
#include <set>

namespace
{
// The heading of the camera's object, 0 without a camera.
float NudgeCameraHeading()
{
    if (!SingletonExists<CameraSystemImpl>())
    {
        return 0.0f;
    }
    const GameObjectPtr camera = GAMEOBJECTMANAGER()->ObjectOrNull(CAMERASYSTEM()->m_masterId);
    return camera ? BuildSystemImpl::GetRotationZ(camera) : 0.0f;
}

// A nudged object that stood fixed goes back into the world; a loose one only brings its
// children along.
void PutBackAfterNudge(BuildSystemImpl& build, const GameObjectPtr& obj, bool fixed)
{
    if (fixed)
    {
        build.AddToWorld(obj->GetId());
    }
    else
    {
        OBJECTSUBORDINATOR()->UpdateChildTransforms(obj);
    }
}
} // namespace

bool BuildSystemImpl::RotateFocusedObject(float delta)
{
    const std::uint32_t id = GetFocusedObject();
    const GameObjectPtr obj = GAMEOBJECTMANAGER()->ObjectOrNull(id);
    if (!obj)
    {
        return false;
    }
    if (!std::isfinite(delta))
    {
        return true;
    }
    const bool fixed = IsFixedInWorld(obj);
    if (fixed)
    {
        RemoveFromWorld(id);
    }
    const float old = GetRotationZ(obj);
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    collision->SetObjectRotation(obj, old + delta);
    if (!CanPlace(obj, nullptr))
    {
        collision->SetObjectRotation(obj, old);
    }
    PutBackAfterNudge(*this, obj, fixed);
    return true;
}

bool BuildSystemImpl::MoveObject(std::uint32_t id, float dx, float dy, float dz, bool ownAxes)
{
    const GameObjectPtr obj = GAMEOBJECTMANAGER()->ObjectOrNull(id);
    if (!obj)
    {
        return false;
    }
    const Vec3f* translation = FindVariable<VariableMap::Vec3>(obj, TRANSLATION);
    if (!translation || !std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(dz))
    {
        // Refused like a move onto a place the object may not take.
        return true;
    }
    const bool fixed = IsFixedInWorld(obj);
    if (fixed)
    {
        RemoveFromWorld(id);
    }
    const float a = ownAxes ? GetRotationZ(obj) : NudgeCameraHeading();
    const float c = std::cos(a);
    const float s = std::sin(a);
    const NiPoint3 old = *translation;
    const NiPoint3 target(old.x + c * dx - s * dy, old.y - s * dx - c * dy, old.z + dz);
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    if (collision->SetObjectTranslation(obj, target) && !CanPlace(obj, nullptr))
    {
        collision->SetObjectTranslation(obj, old);
    }
    PutBackAfterNudge(*this, obj, fixed);
    return true;
}

void BuildSystemImpl::MoveSelectedObjects(float dx, float dy, float dz)
{
    // A copy: a move may change the selection.
    const std::set<std::uint32_t> ids = GetMultiSelection();
    for (const std::uint32_t id : ids)
    {
        MoveObject(id, dx, dy, dz, false);
    }
}
