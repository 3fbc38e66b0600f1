#include "game/ai/NavigationController.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionObjectValues.h"
#include "base/ai/CollisionSystemImpl.h"

void NavigationController::PlaceOnWater(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    float pitch = 0.0f;
    float roll = 0.0f;
    const float height = object->HasFloat(SWIMDEPTH) ? collision->GetSwimHeight(object, pitch, roll)
                                                     : collision->GetStandHeight(object, pitch, roll);
    GameObject& target = *object;
    Vec3f translation = target.HasVec3(TRANSLATION) ? *target.Vec3At(TRANSLATION) : Vec3f();
    translation.z = height;
    SetVariable<VariableMap::Vec3>(target, TRANSLATION, "translation", translation);
    Vec3f rotation = target.HasVec3(ROTATION) ? *target.Vec3At(ROTATION) : Vec3f();
    rotation.x = pitch;
    rotation.y = roll;
    SetVariable<VariableMap::Vec3>(target, ROTATION, "rotation", rotation);
}
