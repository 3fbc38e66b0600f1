#pragma once
// The game's actor controllers: each is an actor controller (state machine and influence area)
// whose state handlers come with the behaviour of its actors.
#include "game/ai/AnimalAIController.h"
#include "game/ai/GameActorController.h"
#include "game/ai/KeeperAIController.h"
#include "game/ai/StaffAIController.h"
#include "game/ai/VisitorAIController.h"

#include <string>

class BoatAIController : public GameActorController
{
};
class CleanerAIController : public StaffAIController
{
};
class GardenerAIController : public StaffAIController
{
};
class MechanicAIController : public StaffAIController
{
};
// The veterinarian ("veterinaryai"). So far only the player's request to sterilise an animal is
// rated here; healing comes with the veterinarian's own work.
class VeterinaryAIController : public StaffAIController
{
public:
    static constexpr AnimCode kAnimSterilize = 337;

    // Sterilising (337): true with score 1.0 for an active animal that is not dying, not indoors,
    // and has STERILE false; no skill is needed. Anything else is not rated.
    bool RateJobTarget(const GameObjectPtr& object, const GameObjectPtr& target, float value, float& score) override;
};

// The player's avatar: an actor with two texts of its own.
class AvatarController : public GameActorController
{
protected:
    std::string m_firstText;
    std::string m_secondText;
};
