#pragma once
// The systems an object joins when it is activated and leaves when it is deactivated, as one
// interface: the layer decides the order and the conditions, each system how it takes the
// object. The program runs on EngineObjectSystems (the real systems and, for those above this
// layer, AppGameObjectHooks); tests put a recording double in its place.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"

#include <cstdint>

class ClientUpdateLocationObject;
class LocationServiceUpdateObject;

class AppObjectSystems
{
public:
    virtual ~AppObjectSystems() = default;

    // Registration.
    virtual void InitGraphicVariables(const GameObjectPtr& object) = 0;
    virtual void RebuildFence(const GameObjectPtr& object) = 0;
    virtual void AddToCollision(const GameObjectPtr& object) = 0;
    virtual void CreateSoundSet(const GameObjectPtr& object) = 0;
    virtual void RegisterWithAI(const GameObjectPtr& object) = 0;
    virtual void AddLight(const GameObjectPtr& object) = 0;
    virtual void AddCamera(const GameObjectPtr& object) = 0;
    virtual void AddGraphic(const GameObjectPtr& object) = 0;
    // The animation's sound of the object's sound set, when it has one.
    virtual void PlayAnimationSound(const GameObjectPtr& object, std::int32_t animation) = 0;
    // Terraformer and ground locker (the system tests the flags).
    virtual void RegisterTerraformer(const GameObjectPtr& object) = 0;
    virtual void FixToGround(const GameObjectPtr& object) = 0;
    // The heating or cooling influence on the cells around the object (also recomputed when a
    // facility opens or closes).
    virtual void ApplyClimateInfluence(const GameObjectPtr& object) = 0;
    virtual void AddToObjectScan(const GameObjectPtr& object) = 0;
    virtual void DispatchDayChange() = 0;

    // Unregistration.
    virtual void RemoveFromObjectScan(const GameObjectPtr& object) = 0;
    virtual void RemoveGraphic(std::uint32_t id) = 0;
    virtual void ReleaseGroundFix(const GameObjectPtr& object) = 0;
    virtual void ReleaseGroundLock(const GameObjectPtr& object) = 0;
    virtual void RemoveCamera(std::uint32_t id) = 0;
    virtual void RemoveLight(std::uint32_t id) = 0;
    virtual void UnregisterFromAI(std::uint32_t id) = 0;
    virtual void DropSounds(std::uint32_t id) = 0;
    virtual void RemoveFromCollision(std::uint32_t id) = 0;

    // Effects.
    virtual void SetParticlesActive(const GameObjectPtr& object, bool active) = 0;
    // The sound held for the object, unless it plays already.
    virtual void PlayObjectSound(const GameObjectPtr& object, bool loop) = 0;
    virtual void StopObjectSound(const GameObjectPtr& object) = 0;
    // The handle of the object's sound for the key (0: its main sound); 0 when it has none.
    virtual std::uint32_t FindObjectSound(std::uint32_t objectId, KeyId key) = 0;
    // The sound of the handle, played at its object or stopped; handle 0 is nothing.
    virtual void PlaySoundAt(const GameObjectPtr& object, std::uint32_t handle, bool loop) = 0;
    virtual void StopSound(std::uint32_t handle) = 0;
    // The AI time's speed (0: it stands still).
    virtual std::int32_t GetAISpeed() = 0;

    // The peers: the location service tells its clients, a client its location service.
    virtual void SendToClients(ClientUpdateLocationObject& message) = 0;
    virtual void SendToLocationService(LocationServiceUpdateObject& message) = 0;
    virtual std::int32_t GetLocationServiceConnectionId() = 0;
};

// The real systems.
class EngineObjectSystems : public AppObjectSystems
{
public:
    void InitGraphicVariables(const GameObjectPtr& object) override;
    void RebuildFence(const GameObjectPtr& object) override;
    void AddToCollision(const GameObjectPtr& object) override;
    void CreateSoundSet(const GameObjectPtr& object) override;
    void RegisterWithAI(const GameObjectPtr& object) override;
    void AddLight(const GameObjectPtr& object) override;
    void AddCamera(const GameObjectPtr& object) override;
    void AddGraphic(const GameObjectPtr& object) override;
    void PlayAnimationSound(const GameObjectPtr& object, std::int32_t animation) override;
    void RegisterTerraformer(const GameObjectPtr& object) override;
    void FixToGround(const GameObjectPtr& object) override;
    void ApplyClimateInfluence(const GameObjectPtr& object) override;
    void AddToObjectScan(const GameObjectPtr& object) override;
    void DispatchDayChange() override;
    void RemoveFromObjectScan(const GameObjectPtr& object) override;
    void RemoveGraphic(std::uint32_t id) override;
    void ReleaseGroundFix(const GameObjectPtr& object) override;
    void ReleaseGroundLock(const GameObjectPtr& object) override;
    void RemoveCamera(std::uint32_t id) override;
    void RemoveLight(std::uint32_t id) override;
    void UnregisterFromAI(std::uint32_t id) override;
    void DropSounds(std::uint32_t id) override;
    void RemoveFromCollision(std::uint32_t id) override;
    void SetParticlesActive(const GameObjectPtr& object, bool active) override;
    void PlayObjectSound(const GameObjectPtr& object, bool loop) override;
    void StopObjectSound(const GameObjectPtr& object) override;
    std::uint32_t FindObjectSound(std::uint32_t objectId, KeyId key) override;
    void PlaySoundAt(const GameObjectPtr& object, std::uint32_t handle, bool loop) override;
    void StopSound(std::uint32_t handle) override;
    std::int32_t GetAISpeed() override;
    void SendToClients(ClientUpdateLocationObject& message) override;
    void SendToLocationService(LocationServiceUpdateObject& message) override;
    std::int32_t GetLocationServiceConnectionId() override;
};

namespace AppGameObject
{
// The systems activation talks to; EngineObjectSystems unless a test set others.
AppObjectSystems& ObjectSystems();
// Puts the systems in place (not owned; null brings back the real ones) and answers the ones
// before.
AppObjectSystems* SetObjectSystems(AppObjectSystems* systems);
} // namespace AppGameObject
