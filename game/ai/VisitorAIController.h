#pragma once
// The visitors' actor controller ("visitorai"). One object serves every visitor; each visitor's
// state lives in its own variables. A visitor decides what to do next from its needs, its hand
// item, threats, its satisfaction, the park's ways and the way cells it walked lately, and writes
// navigation requests; the navigation calls back when a move is blocked or runs into something.
//
// Files: the settings, the update, the states and the reactions to blocks and collisions in
// VisitorAIController.cpp; the needs and the actions at interactors in VisitorNeeds.cpp and
// VisitorActions.cpp; flight, rest, riots, wandering and the ways in VisitorFlight.cpp and
// VisitorWays.cpp.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"
#include "game/ai/GameActorController.h"

#include <cstdint>

class VisitorAIController : public GameActorController
{
public:
    // The visitor states beyond the actor's own.
    static constexpr std::int32_t kStateBackToDecide = 7;
    static constexpr std::int32_t kStateReachStructure = 10;
    static constexpr std::int32_t kStateLeaveStructure = 11;
    // The path-query budget of one decision and of one walking update.
    static constexpr std::int32_t kQueryBudget = 4;
    // The bounds of "randomwayturnangle", in degrees.
    static constexpr float kMaxRandomWayTurnAngle = 90.0f;

    VisitorAIController() = default;
    ~VisitorAIController() override = default;

    // --- Settings ---

    // "usescale" (1.0: how fast a visitor uses up what it consumes), "acceptedsatisfaction" (0.0:
    // the satisfaction a visitor accepts before it leaves) and "randomwayturnangle" (0.0 degrees,
    // kept within +-90 although no behaviour turns by it: settings files name it). A missing key
    // is added with its default; a value that is not a number keeps the default. Always true.
    bool ReadActorSettings() override;
    float GetUseScale() const { return m_useScale; }
    float GetAcceptedSatisfaction() const { return m_acceptedSatisfaction; }
    float GetRandomWayTurnAngle() const { return m_randomWayTurnAngle; }

    // --- Lifecycle ---

    // False for a null visitor; else the actor's attach.
    bool AttachObject(const GameObjectPtr& object) override;
    // VISITTIME advances by the update interval, then the actor's update (indicator and state
    // machine) — the time also for a network client's or a replay's visitors.
    void UpdateObject(const GameObjectPtr& object) override;

    // --- States and the navigation's calls back ---

    // The visitor's states 0-5, 7, 10, 11, 16, 18 and 22 on the update message, and the consumed
    // posted message of the global state; nothing on a network client or during a replay.
    bool OnStateMessage(const GameObjectPtr& object, ActorMessageKind kind, PostedMessage* record,
                        std::int32_t state) override;
    // A deciding visitor keeps walking when the wanted heading lies within its TURNTOLERANCE
    // (degrees), turns on the spot when it does not, and steps away from its own place when it
    // wants no heading or already faces it; anyone else decides anew. Nothing without visitor or
    // blocker.
    void OnMoveBlocked(const GameObjectPtr& object, const GameObjectPtr& blocker, float value,
                       std::int32_t& animation) override;
    // A running visitor that runs into something drops its target and decides anew.
    void OnCollidedWith(const GameObjectPtr& object, const GameObjectPtr& other, float value,
                        std::int32_t& animation) override;
    // A child (DEFAULTAGE below 18) runs to a ride or a toilet while that need's satisfaction is
    // 0.75 or less; everyone else walks.
    static bool HurriesToNeed(const GameObjectPtr& visitor, NeedCode need);

    // --- Queries other systems ask ---

    // How much of its longest stay the visitor has spent: VISITTIME against MAXDURATIONVISIT game
    // days, 0 to 1; 0 without MAXDURATIONVISIT or for a stay of no ticks.
    static float VisitProgressMax(const GameObjectPtr& visitor);
    // Whether the visitor wants a roof: not while it carries a roofing item; yes when its type
    // minds the weather (MAXWEATHER) and the weather is bad (0.9 or more).
    static bool NeedsRoofing(const GameObjectPtr& visitor);
    // A visitor that has just come into the park sets off: standing, held on the ground, and its
    // state machine heading for its first state of the visit.
    static void StartVisitor(const GameObjectPtr& visitor);

    // The sections below are filled by the files they name; keep each one's declarations inside
    // its own section.

    // --- Needs and actions (VisitorNeeds.cpp, VisitorActions.cpp) ---

    // End of the needs and actions.
    // The flight, rest, riot and way operations follow; the state handlers call both sections
    // through these members.

    // --- Flight, rest, riots and the ways (VisitorFlight.cpp, VisitorWays.cpp) ---

    // End of the flight, rest, riots and ways.
    // What follows belongs to the settings, the update and the states
    // (VisitorAIController.cpp).

private:
    // The states on the update message (VisitorAIController.cpp).
    bool OnGlobalUpdate(const GameObjectPtr& object);
    bool OnDecideUpdate(const GameObjectPtr& object);
    void DecideWhileStanding(const GameObjectPtr& object);
    bool OnSeekInteractorUpdate(const GameObjectPtr& object);
    bool OnHoldUpdate(const GameObjectPtr& object);
    bool OnWalkUpdate(const GameObjectPtr& object);
    void CheckTargetSpot(const GameObjectPtr& object);
    bool OnReachStructureUpdate(const GameObjectPtr& object);
    bool OnLeaveStructureUpdate(const GameObjectPtr& object);
    bool OnInteractUpdate(const GameObjectPtr& object);
    // Walks back to LASTWAYCELL when it lies in the area of influence and is not the visitor's
    // cell; true when the walk was planned (the walk state is then requested).
    bool ReturnToLastWayCell(const GameObjectPtr& object);
    // The visitor steps away from its own place; true when it does (the walk state requested).
    bool StepAside(const GameObjectPtr& object);

    float m_useScale = 1.0f;
    float m_acceptedSatisfaction = 0.0f;
    float m_randomWayTurnAngle = 0.0f;
};
