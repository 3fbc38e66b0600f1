#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/ai/CollisionSystemImpl.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"

#include <cmath>

void BuildSystemImpl::MoveFocused(const GameObjectPtr& obj, float dx, float dy, float dz)
{
    if (!obj || !std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(dz))
    {
        return;
    }
    const Vec3f* translation = FindVariable<VariableMap::Vec3>(obj, TRANSLATION);
    if (!translation)
    {
        return;
    }
    const float a = GetRotationZ(obj);
    const Vec3f t = *translation;
    const NiPoint3 target(t.x + std::cos(a) * dx - std::sin(a) * dy, t.y - std::sin(a) * dx - std::cos(a) * dy,
                          t.z + dz);
    COLLISIONSYSTEM()->SetObjectTranslation(obj, target);
    OBJECTSUBORDINATOR()->UpdateChildTransforms(obj);
}

void BuildSystemImpl::TurnFocused(float angle)
{
    if (!std::isfinite(angle))
    {
        return;
    }
    const GameObjectPtr obj = GAMEOBJECTMANAGER()->ObjectOrNull(GetFocusedObject());
    if (!obj || !FindVariable<VariableMap::Vec3>(obj, ROTATION))
    {
        return;
    }
    COLLISIONSYSTEM()->SetObjectRotation(obj, GetRotationZ(obj) + angle);
    OBJECTSUBORDINATOR()->UpdateChildTransforms(obj);
}
