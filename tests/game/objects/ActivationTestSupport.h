/*
 * Lets a test run activation without real systems and then read back what was asked of them.
 * RecordingSystems appends one short string per call to a single list, so the order across
 * different systems can be compared in one step, while outgoing messages go to a separate list.
 * ModeApplication supplies the mode that decides who is told, and MakeObject supplies the objects.
 * The lists keep growing until the test clears them, usually just before the step it wants to
 * observe.
 */
#pragma once
// A recording double of the systems activation talks to, a base application whose mode the test
// sets, and small object builders for the activation and query tests.
#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"
#include "game/objects/AppGameObjectActivationSystems.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace activationtest
{
// One message reduced to what the tests compare. The entries keep the order of the message's
// changes, so a comparison also checks the order in which they were written.
struct SentMessage
{
    bool toClients = false; // else to the location service
    std::uint32_t objectId = 0;
    std::int32_t connectionId = 0;
    std::vector<std::pair<std::uint8_t, KeyId>> entries;
};

// A plus or minus at the end of a string marks a matching add and remove. The strings don't say
// which object was meant, so tests with several objects tell them apart by order or by count.
class RecordingSystems : public AppObjectSystems
{
public:
    std::vector<std::string> calls;
    std::vector<SentMessage> messages;
    // Returned by GetAISpeed. A test sets 0 to make the AI time stand still, and the value stays
    // until it is set again.
    std::int32_t aiSpeed = 1;

    void InitGraphicVariables(const GameObjectPtr&) override { calls.push_back("graphicvariables"); }
    void RebuildFence(const GameObjectPtr&) override { calls.push_back("fence"); }
    void AddToCollision(const GameObjectPtr&) override { calls.push_back("collision+"); }
    void CreateSoundSet(const GameObjectPtr&) override { calls.push_back("soundset+"); }
    void RegisterWithAI(const GameObjectPtr&) override { calls.push_back("ai+"); }
    void AddLight(const GameObjectPtr&) override { calls.push_back("light+"); }
    void AddCamera(const GameObjectPtr&) override { calls.push_back("camera+"); }
    void AddGraphic(const GameObjectPtr&) override { calls.push_back("graphic+"); }
    void PlayAnimationSound(const GameObjectPtr&, std::int32_t animation) override
    {
        // The animation code is part of the string, so 110 is recorded as "animsound 110" and a
        // wrong code fails the comparison.
        calls.push_back("animsound " + std::to_string(animation));
    }
    void RegisterTerraformer(const GameObjectPtr&) override { calls.push_back("terraformer+"); }
    void FixToGround(const GameObjectPtr&) override { calls.push_back("groundfix+"); }
    void ApplyClimateInfluence(const GameObjectPtr&) override { calls.push_back("climate"); }
    void AddToObjectScan(const GameObjectPtr&) override { calls.push_back("scan+"); }
    void DispatchDayChange() override { calls.push_back("daychange"); }
    void RemoveFromObjectScan(const GameObjectPtr&) override { calls.push_back("scan-"); }
    void RemoveGraphic(std::uint32_t) override { calls.push_back("graphic-"); }
    void ReleaseGroundFix(const GameObjectPtr&) override { calls.push_back("groundfix-"); }
    void ReleaseGroundLock(const GameObjectPtr&) override { calls.push_back("groundlock-"); }
    void RemoveCamera(std::uint32_t) override { calls.push_back("camera-"); }
    void RemoveLight(std::uint32_t) override { calls.push_back("light-"); }
    void UnregisterFromAI(std::uint32_t) override { calls.push_back("ai-"); }
    void DropSounds(std::uint32_t) override { calls.push_back("sounds-"); }
    void RemoveFromCollision(std::uint32_t) override { calls.push_back("collision-"); }
    void SetParticlesActive(const GameObjectPtr&, bool active) override
    {
        calls.push_back(active ? "particles on" : "particles off");
    }
    void PlayObjectSound(const GameObjectPtr&, bool loop) override { calls.push_back(loop ? "sound loop" : "sound"); }
    void StopObjectSound(const GameObjectPtr&) override { calls.push_back("sound stop"); }
    // Answers 0 for every object and key and records nothing, so a lookup leaves no trace in the
    // call list.
    std::uint32_t FindObjectSound(std::uint32_t, KeyId) override { return 0; }
    void PlaySoundAt(const GameObjectPtr&, std::uint32_t handle, bool) override
    {
        calls.push_back("play " + std::to_string(handle));
    }
    void StopSound(std::uint32_t handle) override { calls.push_back("stop " + std::to_string(handle)); }
    std::int32_t GetAISpeed() override { return aiSpeed; }
    void SendToClients(ClientUpdateLocationObject& message) override;
    void SendToLocationService(LocationServiceUpdateObject& message) override;
    // A fixed value that differs from the 0 default of SentMessage::connectionId, so a test can
    // see that it reached the message.
    std::int32_t GetLocationServiceConnectionId() override { return 77; }
};

// A base application whose mode word the test sets; installed as the process's for its life.
class ModeApplication : public BaseApplication
{
public:
    ModeApplication();
    ~ModeApplication() override;
    bool Initialize() override { return true; }
    void Shutdown() override {}
    void UpdateFrame() override {}
};

// A bare object of the manager under the id (0: a new one).
GameObjectPtr MakeObject(const wchar_t* name, std::uint32_t id = 0);
} // namespace activationtest
