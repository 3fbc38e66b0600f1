// What objectives, quest commands and screens ask of the park: births, happy visitors and
// animals, kinds of animals.
#include "game/economy/Statistic.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/economy/EconomyHooks.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace
{
// The lower bound is inclusive: 1.0 is happy, 0.99 is not.
constexpr float kHappy = 1.0f;

// Reads the satisfaction without checking that it exists, so callers test HasFloat(SATISFACTION)
// first.
bool IsHappy(GameObject& object)
{
    return *object.FloatAt(SATISFACTION) >= kHappy;
}

// An active, living animal of the park (environment animals only dress the scenery).
bool IsParkAnimal(const GameObjectPtr& object)
{
    return object && object->TestBool(ACTIVE) && !object->TestBool(ENVIRONMENTANIMAL) && !EconomyIsDead(object);
}
} // namespace

// The first birth of a kind creates its entry at 0 and raises it to 1. A null animal or one
// without a kind is not counted.
void Statistic::CountBirth(const GameObjectPtr& animal)
{
    if (animal && animal->HasString(KIND))
    {
        ++m_birthCounter[*animal->StringAt(KIND)];
    }
}

// With 3 lions and 2 zebras born, "all" or an empty kind gives 5, "lion" gives 3 and a kind
// without births gives 0. The lookup uses find, so asking adds no entry.
std::int32_t Statistic::GetBirthCount(const std::string& kind) const
{
    if (kind.empty() || kind == "all")
    {
        std::uint32_t total = 0;
        for (const auto& [name, count] : m_birthCounter)
        {
            total += count;
        }
        return static_cast<std::int32_t>(total);
    }
    const auto found = m_birthCounter.find(kind);
    return found != m_birthCounter.end() ? static_cast<std::int32_t>(found->second) : 0;
}

// Level 0 accepts visitors of every level.
std::int32_t Statistic::CountHappyVisitors(std::uint32_t level) const
{
    std::int32_t count = 0;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetFlaggedObjects(VISITOR))
    {
        if (!object || !object->HasFloat(SATISFACTION) || !object->TestBool(ACTIVE) || EconomyIsDead(object))
        {
            continue;
        }
        // A visitor without the variable counts as level 0, so it matches only when no particular
        // level is asked for.
        const std::uint32_t own = object->HasULong(ATTRACTIVENESSLEVEL) ? *object->ULongAt(ATTRACTIVENESSLEVEL) : 0;
        if ((level == 0 || own == level) && IsHappy(*object))
        {
            ++count;
        }
    }
    return count;
}

// Counts kinds, not animals: a kind counts only if each of its animals that passes the filters is
// happy. An attractiveness of 0 switches that filter off.
std::int32_t Statistic::CountHappySpecies(std::int32_t attractiveness) const
{
    // One flag per kind: set by its first animal, cleared by any unhappy one after it.
    std::unordered_map<std::string, bool> happyKinds;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetFlaggedObjects(ANIMAL))
    {
        // An animal without a satisfaction value is left out and so cannot make its kind unhappy.
        if (!IsParkAnimal(object) || !object->HasFloat(SATISFACTION))
        {
            continue;
        }
        // The fraction is dropped before comparing, so 2.9 matches a request for 2, not 3.
        const auto own = static_cast<std::int32_t>(std::trunc(*object->FloatAt(ATTRACTIVENESS)));
        const std::string& kind = *object->StringAt(KIND);
        if ((attractiveness != 0 && own != attractiveness) || kind.empty())
        {
            continue;
        }
        const bool happy = IsHappy(*object);
        // try_emplace leaves an existing flag alone: happy, unhappy, happy gives true, then false,
        // and stays false.
        const auto [entry, added] = happyKinds.try_emplace(kind, happy);
        if (!added && !happy)
        {
            entry->second = false;
        }
    }
    std::int32_t count = 0;
    for (const auto& [kind, happy] : happyKinds)
    {
        count += happy ? 1 : 0;
    }
    return count;
}

// Satisfaction plays no part here, so the result is at least that of CountHappySpecies(0).
std::int32_t Statistic::CountSpecies() const
{
    std::unordered_set<std::string> kinds;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetFlaggedObjects(ANIMAL))
    {
        if (IsParkAnimal(object))
        {
            const std::string& kind = *object->StringAt(KIND);
            if (!kind.empty())
            {
                kinds.insert(kind);
            }
        }
    }
    return static_cast<std::int32_t>(kinds.size());
}

std::int32_t Statistic::CountHappyAnimals(const std::string& kind, std::int32_t sex) const
{
    std::int32_t count = 0;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetFlaggedObjects(ANIMAL))
    {
        if (!IsParkAnimal(object) || !object->HasFloat(SATISFACTION) || !object->HasString(KIND))
        {
            continue;
        }
        // Only an empty kind means every kind here; unlike in GetBirthCount, "all" is compared as
        // an ordinary name.
        if (!kind.empty() && *object->StringAt(KIND) != kind)
        {
            continue;
        }
        if (!IsHappy(*object))
        {
            continue;
        }
        // Only 0, 1 and 2 filter by sex, and then an animal without the variable is left out. Any
        // other value, such as -1, accepts all.
        if (sex >= 0 && sex <= 2 && (!object->HasShort(SEX) || *object->ShortAt(SEX) != sex))
        {
            continue;
        }
        ++count;
    }
    return count;
}
