#pragma once
// The visitors' actor controller. So far the queries about one visitor that other systems ask;
// the visitor's states and behaviour come with the visitor AI.
#include "base/GameObject/GameObjectPtr.h"
#include "game/ai/GameActorController.h"

class VisitorAIController : public GameActorController
{
public:
    // How much of its longest stay the visitor has spent: VISITTIME against MAXDURATIONVISIT game
    // days, 0 to 1; 0 without MAXDURATIONVISIT or for a stay of no ticks.
    static float VisitProgressMax(const GameObjectPtr& visitor);
    // Whether the visitor wants a roof: not while it carries a roofing item; yes when its type
    // minds the weather (MAXWEATHER) and the weather is bad (0.9 or more).
    static bool NeedsRoofing(const GameObjectPtr& visitor);
    // A visitor that has just come into the park sets off: standing, held on the ground, and its
    // state machine heading for its first state of the visit.
    static void StartVisitor(const GameObjectPtr& visitor);
};
