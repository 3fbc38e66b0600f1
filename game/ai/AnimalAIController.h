#pragma once
// The animals' actor controller. So far the queries about one animal that the need controller
// asks; the animal's states and behaviour come with the animal AI.
#include "base/GameObject/GameObjectPtr.h"
#include "game/ai/GameActorController.h"

class AnimalAIController : public GameActorController
{
public:
    // Still young enough to drink milk: LIFECOUNT below DURATIONLACTATION months of 30 game days.
    // False without either variable.
    static bool IsSuckling(const GameObjectPtr& animal);
    // GESTATIONCOUNT runs (is not -1); false without it.
    static bool IsPregnant(const GameObjectPtr& animal);
    // Both have the string KIND and the two are equal.
    static bool IsSameKind(const GameObjectPtr& a, const GameObjectPtr& b);
};
