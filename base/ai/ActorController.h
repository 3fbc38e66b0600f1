#pragma once
// The base of the controllers that drive actors (visitors, animals, staff, the avatar, boats):
// every object runs a state machine whose handlers (OnStateMessage, per state) get an enter
// message when the object is attached, an update message per update, posted messages when they
// come due and leave/enter messages on each state change. It also answers the influence queries
// of its objects (a square of INFLUENCERADIUS around the influence position).
#include "base/GameObject/GameObjectPtr.h"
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
    // The object names this controller as its own (GameObject::controllerName), shows its care
    // indicator, then InitObjectState (whose answer it gives).
    bool AttachObject(const GameObjectPtr& object) override;
    // The object's controller name is cleared; no leave message. ReleaseObjectState's answer.
    bool DetachObject(const GameObjectPtr& object) override;
    // The per-tick update: the care indicator; then, unless the actor is driven from outside
    // (IsDrivenFromOutside), the way-point counter and the state machine.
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

    // The navigation's calls back (NavigationController's notifications): the move is blocked,
    // the actor ran into something. The animation arguments may be replaced.
    virtual void OnMoveBlocked(const GameObjectPtr& object, const GameObjectPtr& blocker, float value,
                               std::int32_t& animation);
    virtual void OnCollidedWith(const GameObjectPtr& object, const GameObjectPtr& other, float value,
                                std::int32_t& animation);

    // Influence area, per object; a missing variable reads as 0 (position: none).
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

    // Walks to a point (x, y of the world) with the animation to play there, facing the direction
    // (below 0: any). The framework takes no decision: false.
    virtual bool GoToPoint(const GameObjectPtr& object, const float point[2], AnimCode animation, float direction);
    // The navigation's calls back: an action starts at the target (the animation may be
    // replaced), an interaction goes on (true while it does), the animation changed, an idle
    // animation is wanted. The game's actor controller acts on them; here an action leaves
    // everything as it is and an interaction ends at once.
    virtual void OnStartAction(const GameObjectPtr& object, const GameObjectPtr& interactor, std::int32_t& animation);
    virtual bool UpdateInteraction(const GameObjectPtr& object, const GameObjectPtr& interactor, AnimCode animation);
    virtual void OnAnimationChanged(const GameObjectPtr& object, std::int32_t newAnimation, std::int32_t oldAnimation);
    // Stand. The game's actor controller also makes it the target animation.
    virtual void ChooseIdleAnimation(const GameObjectPtr& object, std::int32_t& animation);

    // The need controller's calls back: a need became full (true ends that update's rises), an
    // action raised a need by the amount, a need fell by the amount. Here nothing follows.
    virtual bool OnNeedSatisfied(const GameObjectPtr& object, NeedCode need);
    virtual void UpdateSkillProgress(const GameObjectPtr& object, NeedCode need, float amount);
    virtual void OnNeedDecreased(const GameObjectPtr& object, NeedCode need, float amount);

    // The decisions of an actor, taken by the game's actor controller; the framework knows no
    // interactor, cell or need worth going to: no animation (0), amounts and urgencies 0, false.
    virtual AnimCode GetBestNeedForInteractor(const GameObjectPtr& object, const GameObjectPtr& interactor,
                                              float& urgency);
    virtual AnimCode CanSatisfyNeed(const GameObjectPtr& object, const GameObjectPtr& interactor, NeedCode need,
                                    float& amount);
    virtual AnimCode FindCellAction(const GameObjectPtr& object, const PathPosition& cell, float heading,
                                    float& amount);
    virtual AnimCode GetCellActionForNeed(const GameObjectPtr& object, const PathPosition& cell, float heading,
                                          NeedCode need, float& amount);
    // A staff member's rating of a job target: score 0, false.
    virtual bool RateJobTarget(const GameObjectPtr& object, const GameObjectPtr& target, float value, float& score);
    virtual bool ApproachInteractor(const GameObjectPtr& object, const GameObjectPtr& interactor, AnimCode animation);
    virtual bool SeekNeedSatisfaction(const GameObjectPtr& object, NeedCode& need, bool cellsOnly);
    virtual bool IdleOrWander(const GameObjectPtr& object);
    virtual bool EvadeIntruder(const GameObjectPtr& object, AnimCode animation);
    virtual bool EnterIndoorInteractor(const GameObjectPtr& object, const GameObjectPtr& interactor);
    virtual void ChooseMovementAnimation(const GameObjectPtr& object, bool hurry);

    // The actor kinds' status: 0 = indicator mode (every update), above 0 = message mode with at
    // most that many messages. Nothing here.
    virtual void UpdateStatusMessages(const GameObjectPtr& object, std::int32_t maximum);
    // The staff member of this controller best placed to do the animation at the job object, or
    // none (staff controllers rate their members with RateJobTarget): none here.
    virtual void FindJobTarget(GameObjectPtr& staff, const GameObjectPtr& job, AnimCode animation);
    virtual bool IsThreatenedBy(const GameObjectPtr& object, const GameObjectPtr& other);
    // Boards a ride (the visitors'); needsPositiveOffer: only when it offers something. False here.
    virtual bool TryEnterRide(const GameObjectPtr& object, const GameObjectPtr& ride, bool needsPositiveOffer);
    // A way-point animation started at the way point; nothing here.
    virtual void OnWaypoint(const GameObjectPtr& object, const GameObjectPtr& waypoint, AnimCode animation);
    // The care indicator over the actor (INDICATIONOBJECTVISUALISATION): it needs the game's
    // states and users, so the game's actor controller keeps it; nothing here.
    virtual void UpdateIndicator(const GameObjectPtr& object);

    // Performs the pending state changes: leave the current state, enter the target.
    void ProcessStateChanges(const GameObjectPtr& object);
    bool SendEnterMessage(const GameObjectPtr& object);
    // The update message, then the posted messages that have come due.
    void SendUpdateMessage(const GameObjectPtr& object);
    // Clamps INFLUENCERADIUS to MAXINFLUENCERADIUS, then the enter message of the current state.
    bool InitObjectState(const GameObjectPtr& object);
    bool ReleaseObjectState(const GameObjectPtr& object);
    void UpdateStateMachine(const GameObjectPtr& object) { SendUpdateMessage(object); }

    // The need the care indicator shows and its satisfaction: cure (500) with 0 for a diseased
    // actor; else the least satisfied of the NEEDLIST's feeding, drinking, grooming and sympathy
    // needs that the actor has a satisfaction for (the first of equal values), 1 when all are
    // full; need 0 with 0 without a NEEDLIST.
    static float GetMostUrgentCareNeed(const GameObjectPtr& object, NeedCode& need);
    // LASTWAYPOINTACTIONKEYRESET counts the updates since a way-point action was recorded (1 on
    // recording, 0 when none is); on the 26th the recorded key is forgotten.
    static void AdvanceWaypointCounter(const GameObjectPtr& object);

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
    // A network client's or a replay's actors follow the received or recorded variables: their
    // AI changes nothing. Here the client mode; the game's actor controller adds the replay
    // recorder. The event system's replay re-runs the game from its input, decisions included.
    virtual bool IsDrivenFromOutside() const;

    // The actor behaviour's own list (its entries come with that behaviour).
    std::list<std::uint32_t> m_actorList;
};

// The actor controller the object's controller name names (written at attach); null when there is
// none or it is no actor controller.
ActorController* ActorControllerOf(const GameObject& object);
