#pragma once
// "interactorlist": ranked lists of the game objects an actor may use. The object scan puts the
// objects that came into the actor's reach into its NEWINTERACTORLIST; this controller files them
// into the actor's lists (per need, typed lists of other actors, threats, herd, doors, roofs and
// fences), drops what has gone or fallen out of range and rates the entries one at a time with a
// small budget of path searches. The actors' decisions take the best-rated entries.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"
#include "base/GameObject/VariableTypes.h"
#include "game/ai/CandidateLists.h"

class InteractorListController : public ListRangeController
{
public:
    void UpdateObject(const GameObjectPtr& object) override;
    // Empties the scan's NEWINTERACTORLIST into the lists.
    void DistributeNewInteractors(const GameObjectPtr& actor);
};

void AddToInteractorList(const GameObjectPtr& actor, const GameObjectPtr& object, KeyId list, KeyId ratings,
                         KeyId cursor, float rating);
// Removes the entry from both vectors when the index is valid for both.
void RemoveFromInteractorList(const GameObjectPtr& actor, KeyId list, KeyId ratings, std::size_t index);
// Every entry whose object is gone or out of range leaves the list; the cursor follows removals
// before it.
void RefreshInteractorList(ListRangeController& controller, const GameObjectPtr& actor, KeyId list, KeyId ratings,
                           KeyId cursor);
// One rating step by path length (need 0: none).
void RateInteractorByPath(ListRangeController& controller, const GameObjectPtr& actor, KeyId list, KeyId ratings,
                          KeyId cursor, NeedCode need, int budget);
// One rating step by distance within the radius, where a free side for the animation exists.
void RateInteractorByDistance(ListRangeController& controller, const GameObjectPtr& actor, KeyId list, KeyId ratings,
                              KeyId cursor, AnimCode animation, float radius);
// The actor's own controller's CanSatisfyNeed; 0 (amount 0) without one.
AnimCode ControllerCanSatisfyNeed(const GameObjectPtr& actor, const GameObjectPtr& object, NeedCode need,
                                  float& amount);
// The actor's own controller's IsThreatenedBy; false without one.
bool ControllerIsThreatenedBy(const GameObjectPtr& actor, const GameObjectPtr& other);
