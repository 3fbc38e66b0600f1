#pragma once
// The base of the controllers that drive actors (visitors, animals, staff, the avatar, boats):
// every object runs a state machine whose handlers (OnStateMessage, per state) get an enter
// message when the object is attached, an update message per update, posted messages when they
// come due and leave/enter messages on each state change. It also answers the influence queries
// of its objects (a square of INFLUENCERADIUS around the influence position).
#include "base/GameObject/ObjectInfluence.h"
#include "base/GameObject/VariableTypes.h"
#include "base/ai/NavigatorController.h"

#include <cstdint>
#include <list>

class ActorController : public NavigatorController, public InfluenceController
{
public:
    // State changes one call performs at most; a cycle of requests resumes at the next message.
    static constexpr int kMaxStateChanges = 50;

    ActorController() = default;
    ~ActorController() override;

    // ReadActorSettings; true.
    bool ReadSettings() override;
    // OnShutdown.
    void Shutdown() override;
    // InitObjectState's answer.
    bool AttachObject(const GameObjectPtr& object) override;
    // ReleaseObjectState's answer.
    bool DetachObject(const GameObjectPtr& object) override;
    // UpdateStateMachine.
    void UpdateObject(const GameObjectPtr& object) override;

    // The dispatcher: pending state changes, then the handler of the object's state (and the
    // global state's handler, see the source), then the changes requested meanwhile. False only
    // for a record meant for another state.
    bool SendMessage(const GameObjectPtr& object, ActorMessageKind kind, PostedMessage* record) override;
    // The behaviour of one state (0: the global state); true when handled.
    virtual bool OnStateMessage(const GameObjectPtr& object, ActorMessageKind kind, PostedMessage* record,
                                std::int32_t state);
    // The actor type's own settings and shutdown.
    virtual bool ReadActorSettings();
    virtual void OnShutdown();

    // Influence area, per object.
    virtual bool HasInfluenceRadius(const GameObjectPtr& object);
    virtual PathPosition GetInfluencePosition(const GameObjectPtr& object);
    virtual float GetInfluenceRadius(const GameObjectPtr& object);
    virtual void SetInfluenceRadius(const GameObjectPtr& object, float radius);
    virtual float GetMaxInfluenceRadius(const GameObjectPtr& object);
    virtual bool HasInfluenceRect(const GameObjectPtr& object);
    virtual float GetInfluenceRectWidth(const GameObjectPtr& object);
    virtual float GetInfluenceRectHeight(const GameObjectPtr& object);
    virtual void SetInfluenceRectWidth(const GameObjectPtr& object, float width);
    virtual void SetInfluenceRectHeight(const GameObjectPtr& object, float height);
    virtual bool IsObjectInInfluence(const GameObjectPtr& object, const GameObjectPtr& other);
    // Inside the square of half side INFLUENCERADIUS around the influence position; the mesh
    // cells are not compared.
    virtual bool IsCellInInfluence(const GameObjectPtr& object, const PathPosition& position);

    // The navigation's calls back (NavigationController's notifications): an action starts at
    // the target, the move is blocked, the actor ran into something, the animation changed, an
    // idle animation is wanted. The animation arguments may be replaced. The actor kinds override
    // them as their behaviour lands; here they leave everything as it is.
    virtual void OnStartAction(const GameObjectPtr& object, const GameObjectPtr& interactor, std::int32_t& animation);
    virtual void OnMoveBlocked(const GameObjectPtr& object, const GameObjectPtr& blocker, float value,
                               std::int32_t& animation);
    virtual void OnCollidedWith(const GameObjectPtr& object, const GameObjectPtr& other, float value,
                                std::int32_t& animation);
    virtual void OnAnimationChanged(const GameObjectPtr& object, std::int32_t newAnimation, std::int32_t oldAnimation);
    virtual void ChooseIdleAnimation(const GameObjectPtr& object, std::int32_t& animation);

    // The need controller's calls back: a need became full (true ends that update's rises), an
    // action raised a need by the amount, a need fell by the amount. The actor kinds override
    // them as their behaviour lands; here nothing follows a change.
    virtual bool OnNeedSatisfied(const GameObjectPtr& object, NeedCode need);
    virtual void UpdateSkillProgress(const GameObjectPtr& object, NeedCode need, float amount);
    virtual void OnNeedDecreased(const GameObjectPtr& object, NeedCode need, float amount);

    // Performs the pending state changes: leave the current state, enter the target.
    void ProcessStateChanges(const GameObjectPtr& object);
    bool SendEnterMessage(const GameObjectPtr& object);
    // The update message, then the posted messages that have come due.
    void SendUpdateMessage(const GameObjectPtr& object);
    // Clamps INFLUENCERADIUS to MAXINFLUENCERADIUS, then the enter message of the current state.
    bool InitObjectState(const GameObjectPtr& object);
    bool ReleaseObjectState(const GameObjectPtr& object);
    void UpdateStateMachine(const GameObjectPtr& object) { SendUpdateMessage(object); }

    // The game objects' influence queries, answered for every object of this controller.
    bool HasInfluenceRadius(GameObject& object, bool& result) override;
    bool GetInfluencePosition(GameObject& object, PathPosition& result) override;
    bool GetInfluenceRadius(GameObject& object, float& result) override;
    bool SetInfluenceRadius(GameObject& object, float value) override;
    bool GetMaxInfluenceRadius(GameObject& object, float& result) override;
    bool HasInfluenceRect(GameObject& object, bool& result) override;
    bool GetInfluenceRectWidth(GameObject& object, float& result) override;
    bool GetInfluenceRectHeight(GameObject& object, float& result) override;
    bool SetInfluenceRectWidth(GameObject& object, float value) override;
    bool SetInfluenceRectHeight(GameObject& object, float value) override;
    bool IsInInfluence(GameObject& object, const PathPosition& position, bool& result) override;

protected:
    // The actor behaviour's own list (its entries come with that behaviour).
    std::list<std::uint32_t> m_actorList;
};
