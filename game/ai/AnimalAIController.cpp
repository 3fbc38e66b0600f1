#include "game/ai/AnimalAIController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/time/CDateImpl.h"

#include <algorithm>
#include <cstdint>
#include <string>

bool AnimalAIController::IsSuckling(const GameObjectPtr& animal)
{
    if (!animal)
    {
        return false;
    }
    const auto* lactation = animal->Maps().LongMap.Find(DURATIONLACTATION);
    const auto* age = animal->Maps().Int64Map.Find(LIFECOUNT);
    if (!lactation || !age)
    {
        return false;
    }
    // In 64 bits: months of 30 days of up to a few thousand ticks overflow 32.
    const std::int64_t ticksPerDay = std::max<std::int64_t>(GLOBALDATE()->m_TicksPerDay, 1);
    return age->value < static_cast<std::int64_t>(lactation->value) * 30 * ticksPerDay;
}

bool AnimalAIController::IsPregnant(const GameObjectPtr& animal)
{
    const auto* gestation = animal ? animal->Maps().Int64Map.Find(GESTATIONCOUNT) : nullptr;
    return gestation && gestation->value != -1;
}

bool AnimalAIController::IsSameKind(const GameObjectPtr& a, const GameObjectPtr& b)
{
    if (!a || !b)
    {
        return false;
    }
    const std::string* first = FindValue<VariableMap::String>(*a, KIND);
    const std::string* second = FindValue<VariableMap::String>(*b, KIND);
    return first && second && *first == *second;
}
