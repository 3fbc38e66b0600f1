#pragma once
// The actor controller of the game: the framework's actor controller (state machine, influence
// area) with the behaviour that needs the game's services — need-driven decisions, the actions at
// interactors, fees, quest events and sounds. Registered as "actor"; every actor kind (animals,
// visitors, staff, boats, the avatar) derives from it.
#include "base/ai/ActorController.h"

class GameActorController : public ActorController
{
public:
    GameActorController() = default;
    ~GameActorController() override = default;

    // --- Need-driven decisions ---

    // --- Actions at interactors ---
};
