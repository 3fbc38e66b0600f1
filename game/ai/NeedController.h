#pragma once
// The game's need controller ("need"): the rules on top of the framework's need cycle. Which
// needs an actor's current activity serves, when a need must not fall or falls faster, how fast a
// ride or show fills one, and where each change goes (the actor's own controller, the quests and,
// on a location service, the clients). On attach it brings NEEDLIST and the need variables into
// line with the needs the object has.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"
#include "base/ai/BaseNeedController.h"

class NeedController : public BaseNeedController
{
public:
    // Housekeeping of NEEDLIST and the need variables (see the source); true.
    bool AttachObject(const GameObjectPtr& object) override;
    // The need variables stay on the object; true.
    bool DetachObject(const GameObjectPtr& object) override;
    // The need step, except on a network client and during a replay (their values come from
    // the server or the recording). The served needs belong to this call only.
    void UpdateObject(const GameObjectPtr& object) override;

    // The needs served by the animation (and what comes with it: water while swimming, sympathy
    // with social acts, rest with relaxing, work with a staff member's work, ride, entertainment
    // and adrenalin on a moving vehicle); false when none.
    bool CollectActiveNeeds(const GameObjectPtr& object) override;
    // A served need does not fall (rest does, by the exertion of the animation); then the rules
    // per need.
    void AdjustDecrease(const GameObjectPtr& object, NeedCode need, float& amount) override;
    // Rest not while severely ill; ride and entertainment not while the vehicle stands;
    // adrenalin by speed and acceleration; entertainment by what the vehicle offers.
    void AdjustIncrease(const GameObjectPtr& object, NeedCode need, float& amount) override;
    // The quest event of the full need, then the actor controller's answer (false without one).
    bool OnNeedFull(const GameObjectPtr& object, NeedCode need) override;
    // The actor controller's skill progress or decrease call, and the change to the clients.
    void OnNeedIncreased(const GameObjectPtr& object, NeedCode need, float amount) override;
    void OnNeedDecreased(const GameObjectPtr& object, NeedCode need, float amount) override;

    // Every food need of the animal's NEEDLIST that has a satisfaction (a suckling animal's only
    // food is milk) is at or below the threshold, and at least one was seen; need (when given)
    // gets the last of them. False without NEEDLIST.
    static bool IsHungry(const GameObjectPtr& animal, int* need, float threshold);
    // The animal's satisfaction of water is at or below the threshold; false without it.
    static bool IsThirsty(const GameObjectPtr& animal, float threshold);
};
