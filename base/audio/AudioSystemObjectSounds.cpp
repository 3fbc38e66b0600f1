// The sounds of game objects: created as 3D sounds when an object joins the systems, from its
// string variables named after animation and need codes (and SOUND), played where the object
// stands and kept in step with it while in hearing range.
#include "base/audio/AudioSystem.h"

#include "base/Application/ObjectFolders.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/audio/AudioBackendDevice.h"
#include "base/utils/FastLength.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "platform/win32/RandomNumbers.h"

#include <algorithm>
#include <utility>

namespace
{
// How many entries of each key table name sounds.
constexpr std::size_t kAnimSoundKeys = 700;
// With index 0 skipped in both tables, full tables give 699 animation places and 501 need places,
// so the first need key gets place 699.
constexpr std::size_t kNeedSoundKeys = 502;

// The fallback stands in only for a missing variable; a stored 0 is returned as 0.
float FloatOr(const GameObject& object, KeyId key, float fallback)
{
    const Variable<float>* variable = object.Maps().FloatMap.Find(key);
    return variable ? variable->value : fallback;
}

// The pointer leads into the object's own variable, so it is read at once and not kept. Null means
// the object has no such vector.
const NiPoint3* Vec3Of(const GameObject& object, KeyId key)
{
    const Variable<NiPoint3>* variable = object.Maps().Vec3Map.Find(key);
    return variable ? &variable->value : nullptr;
}

// The live object of an id, without taking a reference: the passes run 25 times a second.
const GameObject* FindOwner(const GameObjectManager* manager, std::uint32_t id)
{
    // Owner id 0 marks a sound that belongs to no object. The pointer returned below holds nothing
    // alive and must not outlast the pass that asked for it.
    if (!manager || id == 0)
    {
        return nullptr;
    }
    const auto found = manager->GetObjects().find(id);
    return found == manager->GetObjects().end() ? nullptr : found->second.Get();
}

bool BoolOf(const GameObject& object, KeyId key)
{
    const Variable<bool>* variable = object.Maps().BoolMap.Find(key);
    return variable && variable->value;
}
} // namespace

// The sound is set up straight after its creation, so it has its distances and volume before
// anything can play it. A result of 0 means that no sound was made, and callers leave such a
// handle out of their sets.
std::uint32_t AudioSystem::CreateObjectSound(const std::string& title, const GameObject& object)
{
    const std::uint32_t handle = CreateSound(StringToWString(title), GetFolder("sound"), kCreateObjectSound);
    if (handle != 0)
    {
        SetupObjectSound(handle, &object);
    }
    return handle;
}

// Tells whether the object could be looked at, not whether it has sounds: an object without any
// returns true and gets no entry, so a later call searches its strings again.
bool AudioSystem::RegisterObjectSounds(const GameObjectPtr& object)
{
    if (!m_initialized || !object)
    {
        return false;
    }
    // A second set for the same id would replace the first and lose its handles. A set emptied by
    // ReleaseObjectSounds still counts as registered, so new sounds need UnregisterObjectSounds
    // first.
    if (objectSounds.count(object->GetId()) != 0)
    {
        return true;
    }
    // The order map is built at the first registration and again after ClearSounds has emptied it.
    // Later objects reuse it.
    if (m_soundKeyOrder.empty())
    {
        // Entry 0 of each table is no code. Animation keys come first, so a key in both tables
        // keeps its animation place.
        const std::vector<KeyId>& animKeys = AnimCodes::AnimParameterKeys(AnimParameterKey::Sound);
        const std::vector<KeyId>& needKeys = NeedCodes::KeyTable(NeedKey::SoundSatisfied);
        std::uint32_t order = 0;
        // The place advances for zero keys too, so it follows the table index: animation entry 5
        // has place 4 whatever the entries before it hold. Since emplace leaves an existing key
        // alone, a repeated key keeps its first place.
        for (std::size_t i = 1; i < std::min(animKeys.size(), kAnimSoundKeys); ++i, ++order)
        {
            if (animKeys[i] != 0)
            {
                m_soundKeyOrder.emplace(animKeys[i], order);
            }
        }
        for (std::size_t i = 1; i < std::min(needKeys.size(), kNeedSoundKeys); ++i, ++order)
        {
            if (needKeys[i] != 0)
            {
                m_soundKeyOrder.emplace(needKeys[i], order);
            }
        }
    }
    // An object holds a handful of strings: its own are looked up among the sound keys, then
    // created in the tables' order, as walking the 1,202 keys would.
    std::vector<std::pair<std::uint32_t, KeyId>> named;
    object->Maps().StringMap.ForEach(
        [&](KeyId key, const Variable<std::string>&)
        {
            if (const auto found = m_soundKeyOrder.find(key); found != m_soundKeyOrder.end())
            {
                named.emplace_back(found->second, key);
            }
        });
    // Pairs compare by place first, and no two keys share a place, so the key itself never
    // decides. Strings found at places 712, 4 and 90 are created as 4, 90, 712.
    std::sort(named.begin(), named.end());

    auto set = std::make_unique<ObjectSoundSet>();
    for (const auto& [order, key] : named)
    {
        // The key was just collected from this same map, so Find has an entry to return. A sound
        // that can't be created is skipped and the others still go in.
        const std::uint32_t handle = CreateObjectSound(object->Maps().StringMap.Find(key)->value, *object);
        if (handle != 0)
        {
            set->sounds[key] = handle;
        }
    }
    // The SOUND string is kept apart from the keyed sounds; FindObjectSound hands it out for key
    // 0.
    if (const Variable<std::string>* main = object->Maps().StringMap.Find(SOUND))
    {
        set->mainSound = CreateObjectSound(main->value, *object);
    }
    if (!set->sounds.empty() || set->mainSound != 0)
    {
        objectSounds[object->GetId()] = std::move(set);
    }
    return true;
}

// Gives a new sound its starting values: the object's own distances where it has them, the audio
// settings otherwise.
bool AudioSystem::SetupObjectSound(std::uint32_t handle, const GameObject* object)
{
    if (!object || handle == 0 || !device || !device->HasSound(handle))
    {
        return false;
    }
    const float minimum = FloatOr(*object, SOUNDMINDISTANCE, settings.soundMinDistance);
    const float maximum = FloatOr(*object, SOUNDMAXDISTANCE, settings.soundMaxDistance);
    const float pitch = 0.95f + 0.1f * static_cast<float>(win32::rand()) / static_cast<float>(win32::kRandMax);
    device->SetSoundPitch(handle, pitch);
    device->SetSoundDistances(handle, minimum, maximum);
    device->SetSoundVolume(handle, static_cast<float>(soundVolumePercent) * 0.01f);
    // This has to come before UpdateObjectSound, which returns at once for a sound without
    // kSoundInRange. At a volume of 0 percent the sound therefore gets no position here.
    device->SetSoundFlag(handle, kSoundInRange, soundVolumePercent > 0);
    UpdateObjectSound(handle, object);
    return true;
}

// Copies the object's present state to the sound: position, pitch and volume. The volume is the
// percentage times a factor that starts at 0.5, so at 80 percent a plain object sounds at 0.4.
bool AudioSystem::UpdateObjectSound(std::uint32_t handle, const GameObject* object)
{
    if (!m_initialized || !object || !device || !device->HasSound(handle) ||
        (device->GetSoundFlags(handle) & kSoundInRange) == 0)
    {
        return false;
    }
    float pitch = 1.0f;
    float factor = 0.5f;
    const Variable<float>* velocity = object->Maps().FloatMap.Find(MOUNTEDVELOCITY);
    // A visitor with id 1237 and velocity 10 gets pitch 7 * 0.03 + 1 = 1.21 and factor 10 * 0.03 +
    // 0.5 = 0.8. Without a velocity neither branch applies, and pitch 1 and factor 0.5 stay.
    if (BoolOf(*object, VISITOR) && velocity)
    {
        // Visitors differ in voice by their id.
        pitch = static_cast<float>(object->GetId() % 10) * 0.03f + 1.0f;
        factor = velocity->value * 0.03f + 0.5f;
    }
    else if (BoolOf(*object, VEHICLE) && velocity)
    {
        const Variable<AnimCode>* animation = object->Maps().AnimCodeMap.Find(ANIMATION);
        // Speed changes a vehicle's sound only during a flagged animation. Velocity 10 then gives
        // pitch 1.05 and factor 1.0; any other animation leaves 1 and 0.5.
        if (animation && IsAnimCodeFlagged(animation->value))
        {
            pitch = velocity->value * 0.005f + 1.0f;
            factor = velocity->value * 0.05f + 0.5f;
        }
    }
    factor *= FloatOr(*object, SOUNDSCALEVOLUME, 1.0f);
    pitch *= FloatOr(*object, SOUNDSCALEPITCH, 1.0f);
    // OpenAL takes only pitches above 0, while a scale of 0 or a strongly negative velocity would
    // bring the product to 0 or below.
    pitch = std::max(pitch, 0.01f);
    // The sound sits at the top of the object.
    const NiPoint3* position = Vec3Of(*object, TRANSLATION);
    const NiPoint3* size = Vec3Of(*object, DIMENSION);
    const NiPoint3 at = position ? *position : NiPoint3();
    device->SetSoundPosition(handle, at.x, at.y, at.z + (size ? size->z : 0.0f));
    // This replaces the plain volume that SetupObjectSound and PlayObjectSound set, so those hold
    // only while the sound is out of range.
    device->SetSoundVolume(handle, static_cast<float>(soundVolumePercent) * 0.01f * factor);
    device->SetSoundPitch(handle, pitch);
    return true;
}

// Measures against the object's own maximum distance if it has one. An object exactly at the
// maximum is out of range. Whether the listener has been placed is not asked here; PlayObjectSound
// checks listenerValid itself.
bool AudioSystem::IsInHearingRange(const GameObject& object, const std::array<float, 3>& listener) const
{
    const float maximum = FloatOr(object, SOUNDMAXDISTANCE, settings.soundMaxDistance);
    const NiPoint3* position = Vec3Of(object, TRANSLATION);
    const NiPoint3 at = position ? *position : NiPoint3();
    return FastLength(NiPoint3(at.x - listener[0], at.y - listener[1], at.z - listener[2])) < maximum;
}

// Returns 0 both for an object without a set and for a key without a sound.
std::uint32_t AudioSystem::FindObjectSound(std::uint32_t objectId, KeyId key) const
{
    const auto found = objectSounds.find(objectId);
    if (found == objectSounds.end())
    {
        return 0;
    }
    if (key == 0)
    {
        return found->second->mainSound;
    }
    const auto sound = found->second->sounds.find(key);
    return sound == found->second->sounds.end() ? 0 : sound->second;
}

// True means the object is in range of a valid listener, even if the sound was paused and nothing
// was started. Otherwise a looping sound waits on the pending list, a single one is dropped, and
// the result is false.
bool AudioSystem::PlayObjectSound(const GameObjectPtr& object, std::uint32_t handle, bool loop)
{
    if (!object || !device || !device->HasSound(handle))
    {
        return false;
    }
    device->SetSoundFlag(handle, kSoundInRange, IsInHearingRange(*object, listenerPosition));
    device->SetSoundFlag(handle, kSoundLooping, loop);
    device->SetSoundVolume(handle, static_cast<float>(soundVolumePercent) * 0.01f);
    // The owner and the looping flag must be stored before the sound can wait: UpdateAllSounds
    // finds the object through the owner and passes the flag on when it resumes the sound.
    device->SetSoundOwner(handle, object->GetId());
    if ((device->GetSoundFlags(handle) & kSoundInRange) != 0 && listenerValid)
    {
        if ((device->GetSoundFlags(handle) & kSoundPaused) == 0)
        {
            // Updating first lets the sound start at the object's present place, with the scaled
            // volume instead of the plain one set above.
            UpdateObjectSound(handle, object.Get());
            PlaySound(handle, loop, false);
        }
        return true;
    }
    if (loop)
    {
        AddPendingSound(handle);
        device->PauseSound(handle);
    }
    return false;
}

// Releases the sounds but leaves the emptied set in the map, so the id stays registered.
void AudioSystem::ReleaseObjectSounds(std::uint32_t objectId)
{
    const auto found = objectSounds.find(objectId);
    if (found == objectSounds.end())
    {
        return;
    }
    ObjectSoundSet& set = *found->second;
    for (const auto& [key, handle] : set.sounds)
    {
        // UpdateAllSounds keeps pending handles the device does not know, so a released handle
        // left in the list would stay there.
        std::erase(pendingSounds, handle);
        if (device)
        {
            device->ReleaseSound(handle);
        }
    }
    set.sounds.clear();
    ReleaseSound(set.mainSound);
    set.mainSound = 0;
}

void AudioSystem::UnregisterObjectSounds(std::uint32_t objectId)
{
    ReleaseObjectSounds(objectId);
    objectSounds.erase(objectId);
}

// One pass over the waiting and the playing sounds: waiting ones whose object is near again are
// resumed, then each slot's sound follows its object. The result is false on every path.
bool AudioSystem::UpdateAllSounds()
{
    // UpdatePause stands last because it does work: it refreshes the paused state and, when a
    // pause begins, pauses the playing sounds. It runs only with a started system and a device
    // that is not suspended.
    if (!m_initialized || !device || device->IsSuspended() || UpdatePause())
    {
        return false;
    }
    const GameObjectManager* manager = SingletonExists<GameObjectManager>() ? GAMEOBJECTMANAGER() : nullptr;
    // Handles to resume are gathered first and played after the erase. PlaySound puts a looping
    // sound back on pendingSounds when no slot is free, which would change the vector while
    // erase_if walks it.
    std::vector<std::uint32_t> resume;
    std::erase_if(pendingSounds,
                  [&](std::uint32_t handle)
                  {
                      if (handle == 0)
                      {
                          return true;
                      }
                      const std::uint32_t ownerId = device->GetSoundOwner(handle);
                      if (ownerId == 0)
                      {
                          // A sound of no object leaves; one the device does not know stays.
                          return device->HasSound(handle);
                      }
                      const GameObject* owner = FindOwner(manager, ownerId);
                      // The object is gone, or there is no manager to ask, so nothing could bring
                      // the sound back into range.
                      if (!owner)
                      {
                          return true;
                      }
                      if (paused || !IsInHearingRange(*owner, listenerPosition))
                      {
                          return false;
                      }
                      resume.push_back(handle);
                      return true;
                  });
    for (const std::uint32_t handle : resume)
    {
        // PlaySound overwrites the looping and keep flags with its arguments, so the stored ones
        // are read and handed back.
        const std::uint8_t flags = device->GetSoundFlags(handle);
        PlaySound(handle, (flags & kSoundLooping) != 0, (flags & kSoundKeep) != 0);
    }
    for (const std::uint32_t handle : device->GetSlotHandles())
    {
        // Done before the owner is looked up, so that sounds without an object get it too.
        device->UpdateSoundRolloff(handle);
        const GameObject* owner = FindOwner(manager, device->GetSoundOwner(handle));
        if (!owner)
        {
            continue;
        }
        const bool inRange = IsInHearingRange(*owner, listenerPosition);
        device->SetSoundFlag(handle, kSoundInRange, inRange);
        if (inRange)
        {
            // The range flag set just above lets this call through. A sound that left the range
            // without looping is neither updated nor paused and plays out in its slot.
            UpdateObjectSound(handle, owner);
        }
        else if ((device->GetSoundFlags(handle) & kSoundLooping) != 0)
        {
            // It resumes from the pending list when the listener comes near again.
            AddPendingSound(handle);
            device->PauseSound(handle);
        }
    }
    if (!paused)
    {
        device->Update();
    }
    return false;
}
