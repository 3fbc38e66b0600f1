#pragma once
// The "emitter" controller: objects that spawn others of a target type next to themselves and
// link them to themselves. An emitter emits when it is attached (EMITTERCOUNT attempts, each by
// chance), a permanent one (EMITTERPERMANENT) also on its updates to keep EMITTERCOUNT objects of
// its current target, and every emitter of a type with a global minimum once after a saved game is
// loaded. Local (EMITTERMAX linked objects) and global limits (EMITTERGLOBALMIN, EMITTERGLOBALMAX,
// summed over the emitters of the same name and folder) hold. EMITTERSTATE picks the target by the
// application's state. Only the program that decides the game state emits.
//
// Bounds against damaged data: counts (EMITTERCOUNT, and the attempts an attach makes) are clamped
// to kEmitterCountLimit; an emitter whose target is an emitter again emits inside its own attach,
// so emissions nest at most kEmitDepthLimit deep and one outermost attach creates at most
// kEmitterCountLimit objects in all.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

class GameObject;
class NiPoint3;

// Where an emitter puts what it makes: its TRANSLATION plus its EMITTEROFFSET turned with its
// heading (ROTATION.z, written to heading); the emitter's own place without an offset.
NiPoint3 EmissionPlace(GameObject& emitter, float& heading);

class EmitterController : public AIController
{
public:
    static constexpr std::uint32_t kEmitterCountLimit = 64;
    static constexpr int kEmitDepthLimit = 3;

    // "chanceemission" when the settings object has it.
    bool ReadSettings() override;
    // Files the emitter under its type, then makes its attach attempts.
    bool AttachObject(const GameObjectPtr& object) override;
    bool DetachObject(const GameObjectPtr& object) override;
    void UpdateObject(const GameObjectPtr& object) override;

    // One emission decision; forced (after loading) runs for an emitter that is not permanent.
    void TryEmit(const GameObjectPtr& emitter, bool forced);
    // Creates one object of the current target, within the limits, and links it to the emitter.
    void Emit(const GameObjectPtr& emitter);
    // Linked objects of the emitter's current target.
    std::uint32_t CountEmitted(const GameObjectPtr& emitter) const;
    // CountEmitted summed over the attached emitters of that name and folder.
    std::uint32_t CountEmittedOfType(const std::wstring& name, const std::wstring& folder) const;
    bool GlobalMinReached(const GameObjectPtr& emitter) const;
    bool GlobalMaxReached(const GameObjectPtr& emitter) const;
    bool LocalMaxReached(const GameObjectPtr& emitter) const;
    float GetChanceEmission() const { return m_chanceEmission; }

    // After a saved game was loaded: the registered "emitter" controller's emitters with a global
    // minimum, in an order drawn from the shared generator, each get one forced decision.
    static void EmitForGlobalMinimums();

private:
    bool RollChance(GameObject& emitter) const;

    float m_chanceEmission = 1.0f;
    // The attached emitters by type ("folder\name").
    std::map<std::wstring, std::set<std::uint32_t>> m_byType;
    // How deep emissions nest inside attaches, and what the outermost attach may still create.
    int m_attachDepth = 0;
    std::uint32_t m_attachBudget = 0;
};
