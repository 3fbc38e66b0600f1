/*
 * Passes each step of activation, deactivation and effects on to the engine system or free
 * function that carries it out. Callers reach it through ObjectSystems, which answers the
 * replacement held in g_systems or, when that is null, one shared engine instance. The methods
 * keep no state of their own; what they add are the tests on sound keys and handles. The order of
 * the calls is up to the caller, and the methods that take an object expect it not to be null.
 */
#include "game/objects/AppGameObjectActivationSystems.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/Network/ClientLocationManager.h"
#include "base/Network/LocationServiceLocationManager.h"
#include "base/Network/NetMessages/ClientObjectMessages.h"
#include "base/Network/NetMessages/LocationServiceObjectMessages.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/audio/AudioSystem.h"
#include "base/data/GraphicVariables.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/quest/DayChange.h"
#include "base/quest/QuestSystem.h"
#include "base/time/AITime.h"
#include "game/objects/AppGameObjectHooks.h"

namespace
{
// Not owned: whoever sets it must keep the object alive until another one, or null, is put in its
// place.
AppObjectSystems* g_systems = nullptr;
} // namespace

void EngineObjectSystems::InitGraphicVariables(const GameObjectPtr& object)
{
    ::InitGraphicVariables(*object);
}

// The leading :: picks the free function. Without it the name would find this method again and the
// call would never end. The other methods that forward to a free function of the same name need it
// too.
void EngineObjectSystems::RebuildFence(const GameObjectPtr& object)
{
    ::RebuildFence(object);
}

void EngineObjectSystems::AddToCollision(const GameObjectPtr& object)
{
    COLLISIONSYSTEM()->AddGameObject(object);
}

void EngineObjectSystems::CreateSoundSet(const GameObjectPtr& object)
{
    AUDIOSYSTEM()->RegisterObjectSounds(object);
}

// Plays the sound that the animation's Sound parameter names, looped or once as the animation
// codes say. An object whose sound set lacks that sound stays silent.
void EngineObjectSystems::PlayAnimationSound(const GameObjectPtr& object, std::int32_t animation)
{
    const KeyId key = AnimCodes::GetParameterKey(AnimParameterKey::Sound, animation);
    // Key 0 must not reach the look-up below: there it stands for the object's main sound, which
    // would then play for an animation that has no sound.
    if (key == 0)
    {
        return;
    }
    AudioSystem* audio = AUDIOSYSTEM();
    if (const std::uint32_t handle = audio->FindObjectSound(object->GetId(), key))
    {
        audio->PlayObjectSound(object, handle, AnimCodes::HasLoopedSound(animation));
    }
}

void EngineObjectSystems::DropSounds(std::uint32_t id)
{
    AUDIOSYSTEM()->UnregisterObjectSounds(id);
}

// Key 0 asks for the main sound. The test for a playing sound matters because effects can be
// started again while they run, for instance by registration and then by SetOpen; the sound is
// then neither restarted nor doubled.
void EngineObjectSystems::PlayObjectSound(const GameObjectPtr& object, bool loop)
{
    AudioSystem* audio = AUDIOSYSTEM();
    const std::uint32_t handle = audio->FindObjectSound(object->GetId(), 0);
    if (handle != 0 && !audio->IsSoundPlaying(handle))
    {
        audio->PlayObjectSound(object, handle, loop);
    }
}

void EngineObjectSystems::StopObjectSound(const GameObjectPtr& object)
{
    AudioSystem* audio = AUDIOSYSTEM();
    audio->StopSound(audio->FindObjectSound(object->GetId(), 0));
}

std::uint32_t EngineObjectSystems::FindObjectSound(std::uint32_t objectId, KeyId key)
{
    return AUDIOSYSTEM()->FindObjectSound(objectId, key);
}

// Unlike PlayObjectSound this does not ask whether the sound is already playing; a caller that
// minds must check first.
void EngineObjectSystems::PlaySoundAt(const GameObjectPtr& object, std::uint32_t handle, bool loop)
{
    if (handle != 0)
    {
        AUDIOSYSTEM()->PlayObjectSound(object, handle, loop);
    }
}

void EngineObjectSystems::StopSound(std::uint32_t handle)
{
    if (handle != 0)
    {
        AUDIOSYSTEM()->StopSound(handle);
    }
}

void EngineObjectSystems::RegisterWithAI(const GameObjectPtr& object)
{
    AISYSTEM()->RegisterGameObject(object);
}

void EngineObjectSystems::AddLight(const GameObjectPtr& object)
{
    LIGHTSYSTEM()->AddLight(object);
}

void EngineObjectSystems::AddCamera(const GameObjectPtr& object)
{
    CAMERASYSTEM()->AddCamera(object);
}

void EngineObjectSystems::AddGraphic(const GameObjectPtr& object)
{
    GRAPHICSYSTEM()->AddObject(object);
}

void EngineObjectSystems::RegisterTerraformer(const GameObjectPtr& object)
{
    ::RegisterTerraformer(object);
}

void EngineObjectSystems::FixToGround(const GameObjectPtr& object)
{
    COLLISIONSYSTEM()->FixObstacleToGround(object);
}

void EngineObjectSystems::ApplyClimateInfluence(const GameObjectPtr& object)
{
    ::ApplyClimateInfluence(object);
}

void EngineObjectSystems::AddToObjectScan(const GameObjectPtr& object)
{
    AISYSTEM()->NotifyObjectAdded(object);
}

void EngineObjectSystems::DispatchDayChange()
{
    // An object joining the park changes no day flag; the value objectives only look again.
    DayChange event(false);
    // The event lives on the stack, so it is valid only for the length of this call.
    QUESTSYSTEM()->DispatchObjectiveEvent(&event);
}

void EngineObjectSystems::RemoveFromObjectScan(const GameObjectPtr& object)
{
    AISYSTEM()->NotifyObjectRemoved(object);
}

void EngineObjectSystems::RemoveGraphic(std::uint32_t id)
{
    GRAPHICSYSTEM()->RemoveObject(id);
}

void EngineObjectSystems::ReleaseGroundFix(const GameObjectPtr& object)
{
    COLLISIONSYSTEM()->UnfixObstacle(object);
}

void EngineObjectSystems::ReleaseGroundLock(const GameObjectPtr& object)
{
    ::ReleaseGroundLock(object);
}

void EngineObjectSystems::RemoveCamera(std::uint32_t id)
{
    // The camera system moves the master on when it was this one.
    CAMERASYSTEM()->RemoveCamera(id);
}

void EngineObjectSystems::RemoveLight(std::uint32_t id)
{
    LIGHTSYSTEM()->RemoveLight(id);
}

void EngineObjectSystems::UnregisterFromAI(std::uint32_t id)
{
    AISYSTEM()->UnregisterGameObject(id);
}

void EngineObjectSystems::RemoveFromCollision(std::uint32_t id)
{
    COLLISIONSYSTEM()->RemoveGameObject(id);
}

void EngineObjectSystems::SetParticlesActive(const GameObjectPtr& object, bool active)
{
    GRAPHICSYSTEM()->SetParticlesActive(object, active);
}

// Read anew at each call, so StartEffects sees a pause or a change of speed at once.
std::int32_t EngineObjectSystems::GetAISpeed()
{
    return AITIME()->m_Speed;
}

void EngineObjectSystems::SendToClients(ClientUpdateLocationObject& message)
{
    LOCATIONSERVICELOCATIONMANAGER()->SendToClients(message, true, nullptr);
}

void EngineObjectSystems::SendToLocationService(LocationServiceUpdateObject& message)
{
    CLIENTLOCATIONMANAGER()->StampClientMessage(message);
}

std::int32_t EngineObjectSystems::GetLocationServiceConnectionId()
{
    return LOCATIONSERVICELOCATIONMANAGER()->GetConnectionId();
}

namespace AppGameObject
{
AppObjectSystems& ObjectSystems()
{
    // Made at the first call and kept until the program ends, so the returned reference stays
    // valid. A replacement does not destroy it.
    static EngineObjectSystems g_engine;
    return g_systems ? *g_systems : g_engine;
}

// Answers null when the real systems were in use. Passing the answer back in later restores the
// earlier state in either case, so replacements can be nested.
AppObjectSystems* SetObjectSystems(AppObjectSystems* systems)
{
    return std::exchange(g_systems, systems);
}
} // namespace AppGameObject
