/*
 * Swaps an object's animation sound in two steps: a looping sound of the old animation is stopped,
 * then the new animation's sound starts, looped or once as its code says.
 */
#include "game/ai/SwitchAnimationSound.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "game/objects/AppGameObjectActivationSystems.h"

void SwitchAnimationSound(AnimCode oldAnimation, const GameObjectPtr& object, AnimCode newAnimation)
{
    if (!object || oldAnimation == newAnimation)
    {
        return;
    }
    AppObjectSystems& systems = AppGameObject::ObjectSystems();
    const std::uint32_t id = object->GetId();
    // An old sound that does not loop is not stopped here.
    if (AnimCodes::HasLoopedSound(oldAnimation))
    {
        const KeyId key = AnimCodes::GetParameterKey(AnimParameterKey::Sound, oldAnimation);
        if (const std::uint32_t sound = key != 0 ? systems.FindObjectSound(id, key) : 0)
        {
            systems.StopSound(sound);
        }
    }
    const KeyId key = AnimCodes::GetParameterKey(AnimParameterKey::Sound, newAnimation);
    // Key 0 skips the lookup and sound 0 means none was found; nothing new plays then, though the
    // old loop has already stopped.
    if (const std::uint32_t sound = key != 0 ? systems.FindObjectSound(id, key) : 0)
    {
        systems.PlaySoundAt(object, sound, AnimCodes::HasLoopedSound(newAnimation));
    }
}
