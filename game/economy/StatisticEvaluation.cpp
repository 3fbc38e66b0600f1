// The daily evaluation: the default campaign, the day's maintenance and salary shares, the
// park's counts, averages and sell value, and the running month's record.
#include "game/economy/Statistic.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/time/CDateImpl.h"
#include "base/utils/LogFormat.h"
#include "game/economy/DailyShare.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/MarketingSystem.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr std::int32_t kDefaultCampaignLevels = 5;
// How many objects ahead the park's valuation asks for memory.
constexpr std::size_t kPrefetchAhead = 8;

// Read through the value inputs: the object's first cache line instead of a search of its flags.
bool IsActive(const GameObject& object)
{
    return object.GetValueInputs().IsActive();
}

std::string AccountTypeOf(GameObject& object)
{
    return object.HasString(ACCOUNTTYPE) ? *object.StringAt(ACCOUNTTYPE) : std::string();
}

// Books one day's share of a monthly amount as an expense; returns the share.
std::int32_t BookDailyShare(GameObject& object, std::int32_t monthly, std::int32_t day)
{
    const std::int32_t share = DailyShare(monthly, day);
    if (share > 0)
    {
        ECOSIM()->Transaction(AccountTypeOf(object), share, 1.0f, true, false, false);
    }
    return share;
}

float AverageOf(double sum, std::uint32_t count)
{
    return count > 0 ? static_cast<float>(sum / count) : 0.0f;
}
} // namespace

void Statistic::EvaluateMonth()
{
    ++m_evaluations;
    UpdateDefaultCampaign();
    BookMaintenance();

    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const std::int32_t day = GLOBALDATE()->m_Day;

    m_visitors = 0;
    m_newVisitorsThisMonth = 0;
    double visitorSum = 0.0;
    double adrenalinSum = 0.0;
    const NeedCode adrenalinNeed = NeedCodes::GetCode("adrenalin");
    const KeyId adrenalin = adrenalinNeed != 0 ? NeedCodes::GetKey(NeedKey::Sat, adrenalinNeed) : 0;
    for (GameObject* object : manager->GetFlaggedObjectList(VISITOR))
    {
        if (!object || !IsActive(*object))
        {
            continue;
        }
        ++m_visitors;
        if (object->TestBool(NEWTHISMONTH))
        {
            ++m_newVisitorsThisMonth;
        }
        if (object->HasFloat(SATISFACTION))
        {
            visitorSum += *object->FloatAt(SATISFACTION);
        }
        if (adrenalin != 0 && object->HasFloat(adrenalin))
        {
            adrenalinSum += *object->FloatAt(adrenalin);
        }
    }

    m_animals = 0;
    double animalSum = 0.0;
    for (GameObject* object : manager->GetFlaggedObjectList(ANIMAL))
    {
        if (!object || !IsActive(*object) || object->TestBool(ENVIRONMENTANIMAL) ||
            EconomyIsDead(GameObjectPtr(object)))
        {
            continue;
        }
        ++m_animals;
        // An animal without needs is as content as can be.
        animalSum += object->HasFloat(SATISFACTION) ? *object->FloatAt(SATISFACTION) : 1.0f;
    }

    m_staffs = 0;
    double staffSum = 0.0;
    std::uint32_t staffRated = 0;
    for (GameObject* object : manager->GetFlaggedObjectList(STAFF))
    {
        if (!object || !IsActive(*object) || !object->HasLong(SALARY))
        {
            continue;
        }
        ++m_staffs;
        BookDailyShare(*object, *object->LongAt(SALARY), day);
        // Members whose controller has not rated them yet do not pull the figure down to 0.
        if (object->HasFloat(SATISFACTION))
        {
            staffSum += *object->FloatAt(SATISFACTION);
            ++staffRated;
        }
    }

    const auto countActive = [&](KeyId flag, auto&& also)
    {
        std::uint32_t count = 0;
        for (GameObject* object : manager->GetFlaggedObjectList(flag))
        {
            if (object && IsActive(*object) && also(*object))
            {
                ++count;
            }
        }
        return count;
    };
    const auto any = [](GameObject&) { return true; };
    m_animalDevices = countActive(ANIMALDEVICE, any);
    m_services = countActive(SERVICE, any);
    double plantSum = 0.0;
    m_plants = countActive(PLANT,
                           [&](GameObject& plant)
                           {
                               if (const float* satisfaction = plant.GetValueInputs().satisfaction)
                               {
                                   plantSum += *satisfaction;
                               }
                               return true;
                           });
    m_decorations = countActive(DECORATION, [](GameObject& decoration)
                                { return !decoration.TestBool(ENTERTAINMENT) && !decoration.TestBool(RIDE); });

    double sellValue = 0.0;
    const EcoSimImpl* economy = ECOSIM();
    // The whole park: the object list and each object's value inputs are read side by side
    // instead of chasing the id map's nodes and every object's variable tables.
    const std::vector<GameObject*>& park = manager->GetObjectList();
    for (std::size_t i = 0; i < park.size(); ++i)
    {
        // Memory is the cost here: objects ahead are asked for early, their value inputs first
        // and the values they point at once those have arrived.
        if (i + 2 * kPrefetchAhead < park.size())
        {
            __builtin_prefetch(park[i + 2 * kPrefetchAhead]);
        }
        if (i + kPrefetchAhead < park.size())
        {
            park[i + kPrefetchAhead]->GetValueInputs().Prefetch();
        }
        GameObject& object = *park[i];
        if (object.GetValueInputs().IsActive())
        {
            sellValue += economy->SellValue(object);
        }
    }
    m_parkSellValue = std::max(sellValue, 0.0);

    m_visitorSatisfaction = AverageOf(visitorSum, m_visitors);
    m_animalSatisfaction = AverageOf(animalSum, m_animals);
    m_plantSatisfaction = AverageOf(plantSum, m_plants);
    m_staffSatisfaction = AverageOf(staffSum, staffRated);
    // Without visitors the last adrenalin figure stands.
    if (m_visitors > 0)
    {
        m_visitorAdrenalin = static_cast<float>(m_adrenalinWeighting * adrenalinSum / m_visitors);
    }
    m_visitorAdrenalin = std::min(m_visitorAdrenalin, 1.0f);

    AdvanceAchievements();
    CollectMonth(true);
}

void Statistic::UpdateDefaultCampaign() const
{
    static const std::wstring kPrefix = L"default_level";
    const std::int32_t level = std::min(m_parkLevel, kDefaultCampaignLevels);
    const std::wstring name = level >= 1 ? kPrefix + std::to_wstring(level) : std::wstring();
    MarketingSystem* marketing = MARKETINGSYSTEM();
    if (!name.empty() && marketing->FindCampaign(name) != marketing->GetCampaigns().end())
    {
        return;
    }
    for (std::int32_t other = 1; other <= kDefaultCampaignLevels; ++other)
    {
        const std::wstring otherName = kPrefix + std::to_wstring(other);
        for (auto found = marketing->FindCampaign(otherName); found != marketing->GetCampaigns().end();
             found = marketing->FindCampaign(otherName))
        {
            marketing->EraseObjectHandle(found);
        }
    }
    // A park below level 1 has no default campaign (a campaign without a name brings nobody).
    if (!name.empty())
    {
        marketing->StartCampaign(name);
    }
}

void Statistic::BookMaintenance() const
{
    const std::int32_t day = GLOBALDATE()->m_Day;
    for (GameObject* object : GAMEOBJECTMANAGER()->GetFlaggedObjectList(OPEN))
    {
        if (!object || !IsActive(*object) || !object->HasLong(MAINTENANCE))
        {
            continue;
        }
        const std::int32_t monthly = EconomyComputeMaintenance(GameObjectPtr(object));
        if (monthly <= 0)
        {
            continue;
        }
        // The month's maintenance is kept on the object; without the variable the share would
        // only go into the accessor's fallback, so the object is left out rather than booked.
        if (!object->HasLong(MAINTENANCEMONTH))
        {
            LogConsoleFormat(LOGSOURCE(), L"Statistic: # (#) has maintenance but no maintenancemonth; not booked",
                             object->GetName(), object->GetId());
            continue;
        }
        const std::int32_t share = BookDailyShare(*object, monthly, day);
        std::int32_t& month = *object->LongAt(MAINTENANCEMONTH);
        month = static_cast<std::int32_t>(static_cast<std::uint32_t>(month) + static_cast<std::uint32_t>(share));
    }
}
