#pragma once
// The game's actor controllers: each is an actor controller (state machine and influence area)
// whose state handlers come with the behaviour of its actors.
#include "game/ai/AnimalAIController.h"
#include "game/ai/CleanerAIController.h"
#include "game/ai/GameActorController.h"
#include "game/ai/GardenerAIController.h"
#include "game/ai/KeeperAIController.h"
#include "game/ai/MechanicAIController.h"
#include "game/ai/StaffAIController.h"
#include "game/ai/VeterinaryAIController.h"
#include "game/ai/VisitorAIController.h"

#include <string>

class BoatAIController : public GameActorController
{
};

// The player's avatar: an actor with two texts of its own.
class AvatarController : public GameActorController
{
protected:
    std::string m_firstText;
    std::string m_secondText;
};
