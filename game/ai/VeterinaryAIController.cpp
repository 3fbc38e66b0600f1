#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/ai/ActorControllers.h"
#include "game/objects/AppGameObject.h"

#include <cmath>

namespace
{
// An animal a veterinarian may treat: in the park, not being removed, not inside a building.
bool IsTreatableAnimal(const GameObjectPtr& animal)
{
    return animal && animal->TestBool(ANIMAL) && animal->TestBool(ACTIVE) && !AppGameObject::GetAIState(animal) &&
           !animal->TestBool(INDOOR);
}
} // namespace

bool VeterinaryAIController::RateJobTarget(const GameObjectPtr& object, const GameObjectPtr& target, float value,
                                           float& score)
{
    score = 0.0f;
    if (!object || !std::isfinite(value) || static_cast<AnimCode>(value) != kAnimSterilize)
    {
        return false;
    }
    // Sterilising happens only on the player's request, for an animal that is not sterile yet.
    if (!IsTreatableAnimal(target) || !target->HasBool(STERILE) || target->TestBool(STERILE))
    {
        return false;
    }
    score = 1.0f;
    return true;
}
