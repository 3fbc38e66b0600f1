// Market prices: a single object of a type costs its maximum price, the price falls linearly to
// the minimum at full volume, and the animal's condition scales it. Computed in single precision
// and cut to whole hundreds, as the trade screens show them.
#include "game/ai/MarketplaceController.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/Singleton.h"
#include "game/ai/AnimalAIController.h"
#include "game/ai/AppAI.h"
#include "game/objects/AppGameObjectNeeds.h"
#include "game/services/LevelSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
constexpr NeedCode kMarketRestNeed = 10;

// Pregnant twice, sterile half, and less for a disease the table knows.
float ConditionFactor(const GameObjectPtr& object)
{
    float factor = 1.0f;
    if (AnimalAIController::IsPregnant(object))
    {
        factor = 2.0f;
    }
    else if (object->TestBool(STERILE))
    {
        factor = 0.5f;
    }
    float scaleNeedRest = 0.0f;
    if (object->HasString(DISEASE) && !object->StringAt(DISEASE)->empty() && SingletonExists<AppAI>() &&
        APPAI()->GetDiseaseScaleNeedRest(*object->StringAt(DISEASE), scaleNeedRest))
    {
        const float severity = std::min(scaleNeedRest * 0.5f * 0.0125f, 0.5f);
        factor *= 0.75f - severity;
    }
    return factor;
}
} // namespace

std::int32_t MarketplaceController::ComputePrice(const MarketEntry& entry, const GameObjectPtr& object, bool asIfAdded,
                                                 float factor)
{
    if (!object)
    {
        return 0;
    }
    const std::uint32_t count = entry.count + (asIfAdded ? 1u : 0u);
    const std::uint32_t volume = entry.maxVolume;
    float scale = 0.0f;
    if (count < volume)
    {
        // An empty stock asked without the object on top prices like a single one.
        scale =
            volume <= 1 || count <= 1 ? 1.0f : 1.0f - static_cast<float>(count - 1) / static_cast<float>(volume - 1);
    }
    // Signed: a maximum below the minimum makes the price rise with the stock instead of wrapping.
    const float span =
        static_cast<float>(static_cast<std::int64_t>(entry.maxPrice) - static_cast<std::int64_t>(entry.minPrice));
    const float base = std::trunc(static_cast<float>(entry.minPrice) + span * scale);

    float quality = ConditionFactor(object);
    const KeyId rest = NeedParameterKey(kMarketRestNeed);
    if (rest != 0 && object->HasFloat(rest))
    {
        quality = *object->FloatAt(rest) * quality;
    }
    float variation = 1.0f;
    if (!asIfAdded)
    {
        variation = static_cast<float>(DrawUniform()) * (2.0f * entry.priceVariation) + 1.0f - entry.priceVariation;
    }
    const float hundreds = std::trunc(base * quality * variation * factor * 0.01f);
    // Not a number, or below nothing, is no price; beyond the 32-bit range the price stops.
    if (!(hundreds > 0.0f))
    {
        return 0;
    }
    constexpr float kMaxHundreds = static_cast<float>(std::numeric_limits<std::int32_t>::max() / 100);
    return static_cast<std::int32_t>(std::min(hundreds, kMaxHundreds)) * 100;
}

void MarketplaceController::UpdateEntryPrices(const MarketEntry& entry)
{
    for (const std::uint32_t id : entry.ids)
    {
        const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (!object)
        {
            continue;
        }
        const std::int32_t price = ComputePrice(entry, object, false, 1.0f);
        if (object->HasLong(SALEPRICE))
        {
            *object->LongAt(SALEPRICE) = price;
        }
        else
        {
            object->AddLong("saleprice", price);
        }
    }
}

std::int32_t MarketplaceController::ComputeSaleValue(const GameObjectPtr& animal)
{
    if (!animal)
    {
        return 0;
    }
    const float sellFactor = SingletonExists<LevelSettings>() ? LEVELSETTINGS()->animalSellFactor : 1.0f;
    MarketplaceController* market = Instance();
    if (!market)
    {
        return ComputePrice(MarketEntry(), animal, true, sellFactor);
    }
    return ComputePrice(market->Entry(KeyOf(animal)), animal, true, sellFactor);
}
