// Per-animation parameters copied from one object to another (a recording replayed onto others).
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "game/objects/AppGameObject.h"

namespace
{
// The stand animation keeps no transition times to itself.
constexpr AnimCode kStand = 110;

// Key 0 means that the animation has no such parameter. A vector the source lacks is skipped, so
// the target keeps its own value.
void CopyVector(GameObject& source, GameObject& target, KeyId key)
{
    if (key == 0 || !source.HasVec3(key))
    {
        return;
    }
    // Adding a variable takes its name, so the key is turned back into one; the placeholder is
    // overwritten right after.
    if (!target.HasVec3(key))
    {
        target.AddVec3(KEYREGISTRY()->GetKeyName(key).c_str(), Vec3f());
    }
    *target.Vec3At(key) = *source.Vec3At(key);
}

// Follows the rules of CopyVector, for a float.
void CopyFloat(GameObject& source, GameObject& target, KeyId key)
{
    if (key == 0 || !source.HasFloat(key))
    {
        return;
    }
    if (!target.HasFloat(key))
    {
        target.AddFloat(KEYREGISTRY()->GetKeyName(key).c_str(), 0.0f);
    }
    *target.FloatAt(key) = *source.FloatAt(key);
}
} // namespace

namespace AppGameObject
{
// Goes through every animation code; target vectors without a counterpart in the source remain, so
// this merges and doesn't replace.
void CopyMoveVectors(const GameObjectPtr& source, const GameObjectPtr& target)
{
    if (!source || !target)
    {
        return;
    }
    for (AnimCode code = 0; code < kAnimCodeCount; ++code)
    {
        CopyVector(*source, *target, AnimCodes::GetParameterKey(AnimParameterKey::Move, code));
    }
}

void CopyAnimTimes(const GameObjectPtr& source, const GameObjectPtr& target)
{
    if (!source || !target)
    {
        return;
    }
    for (AnimCode code = 0; code < kAnimCodeCount; ++code)
    {
        // The target's own times for this code stay as they are; CopyMoveVectors makes no such
        // exception.
        if (code == kStand)
        {
            continue;
        }
        CopyFloat(*source, *target, AnimCodes::GetParameterKey(AnimParameterKey::TimeFromStand, code));
        CopyFloat(*source, *target, AnimCodes::GetParameterKey(AnimParameterKey::TimeToStand, code));
    }
}
} // namespace AppGameObject
