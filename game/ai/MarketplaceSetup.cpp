// New market stock made ready for sale: an animal gets a random age within its life, random needs,
// its optional attachments and a texture; a staff member a salary that varies as the prices do.
#include "game/ai/MarketplaceController.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AISystemImpl.h"
#include "base/data/AttachmentItem.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/time/CDateImpl.h"
#include "base/utils/MTRand.h"
#include "base/utils/Singleton.h"
#include "game/ai/AnimalAIController.h"
#include "game/economy/EcoSimImpl.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectNeeds.h"
#include "game/objects/AttachedGameObject.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Reads through HasLong first because the result of LongAt is dereferenced; a missing key counts
// as 0, which DrawMarketAge turns into an empty range.
std::int32_t MarketLongOrZero(const GameObjectPtr& object, KeyId key)
{
    return object->HasLong(key) ? *object->LongAt(key) : 0;
}

// Months of age: a grown-up between puberty and nine tenths of its life span, a young one below
// nine tenths of its puberty. A range without room (no AGEPUBESCENCE, or a life no longer than
// the puberty) gives its lowest age.
std::int32_t DrawMarketAge(const GameObjectPtr& animal)
{
    // The key holds years, so times 12 gives months; the sum is done in 64 bits and a negative
    // value counts as 0.
    const std::int64_t puberty = std::max<std::int64_t>(0, std::int64_t{MarketLongOrZero(animal, AGEPUBESCENCE)} * 12);
    std::int64_t lo = 0;
    std::int64_t hi = 0;
    // CanBreed is asked before SetupMarketAnimal writes the new life count, so it judges the
    // animal as it was created. With a puberty of 2 and a life span of 20 years, a grown-up gets
    // the range 24 to 216 months and a young one 0 to 21.
    if (AnimalAIController::CanBreed(animal))
    {
        lo = puberty;
        hi = std::max<std::int64_t>(
            lo, static_cast<std::int64_t>(std::int64_t{MarketLongOrZero(animal, AGEDEAD)} * 12 * 0.9));
    }
    else
    {
        hi = std::max<std::int64_t>(0, static_cast<std::int64_t>(static_cast<double>(puberty) * 0.9));
    }
    // Both ends are capped so that the narrowing casts below cannot change the value.
    lo = std::min<std::int64_t>(lo, INT32_MAX);
    hi = std::min<std::int64_t>(hi, INT32_MAX);
    // This return also protects the draw: with hi equal to lo, hi - 1 - lo would be -1 and turn
    // into a huge unsigned bound.
    if (hi <= lo)
    {
        return static_cast<std::int32_t>(lo);
    }
    // RandomInt can return its bound itself, so hi is left out: the range 24 to 216 gives ages
    // from 24 to 215.
    return static_cast<std::int32_t>(lo + MTRAND()->RandomInt(static_cast<std::uint32_t>(hi - 1 - lo)));
}

bool IsSucklingFoodNeed(NeedCode code)
{
    return (code >= 17 && code <= 32) || code == kNeedEat || code == kNeedDrink || (code >= 55 && code <= 68);
}

// Writes every need parameter the animal has, except the copulation need; codes without a
// parameter key are skipped. It runs after the new life count is set, so IsSuckling is asked about
// the animal at its drawn age.
void DrawMarketNeeds(const GameObjectPtr& animal)
{
    const bool suckling = AnimalAIController::IsSuckling(animal);
    for (NeedCode code = 0; code <= kLastNeedCode; ++code)
    {
        const KeyId key = NeedParameterKey(code);
        if (code == kNeedCopulate || key == 0 || !animal->HasFloat(key))
        {
            continue;
        }
        // A draw of 0 gives 0.3 and a draw of 0.5 gives 0.65. The number is drawn even where 1.0
        // replaces it below, so suckling and weaned animals use up equally many draws here.
        float value = 0.3f + 0.7f * static_cast<float>(MarketplaceController::DrawUniform());
        // A suckling lives on water and milk alone; a weaned animal wants no milk.
        if ((suckling && IsSucklingFoodNeed(code)) || (!suckling && code == kNeedMilk))
        {
            value = 1.0f;
        }
        *animal->FloatAt(key) = value;
    }
}

// One of the attachments that fit the animal per slot of its folder's items.
void DrawMarketAttachments(const GameObjectPtr& animal)
{
    const std::wstring& folder = animal->GetFolder();
    DataImpl* store = DATA();
    const std::uint32_t count = store->GetObjectCount(folder);
    std::vector<std::wstring> names;
    names.reserve(count);
    for (std::uint32_t index = 0; index < count; ++index)
    {
        names.push_back(store->GetObjectName(index, folder));
    }
    // A vector of pairs keeps the slots in the order the store first names them, which fixes the
    // slot each random draw goes to.
    std::vector<std::pair<std::string, std::vector<std::wstring>>> slots;
    DataObjectRef item;
    for (const std::wstring& name : names)
    {
        if (!ResolveAttachmentItem(folder, animal.Get(), item, name))
        {
            continue;
        }
        GameObject* data = item.GetObject().Get();
        // An item that names no slot would fill none: it is left out.
        if (!data || !data->HasStringListByName("parentslotlist") ||
            data->StringListAtByName("parentslotlist")->empty())
        {
            continue;
        }
        // Only the first slot name counts, so an item that lists several slots competes for that
        // one alone.
        const std::string slot = data->StringListAtByName("parentslotlist")->front();
        auto found = std::find_if(slots.begin(), slots.end(), [&](const auto& entry) { return entry.first == slot; });
        if (found == slots.end())
        {
            slots.emplace_back(slot, std::vector<std::wstring>());
            // emplace_back may move the vector's storage, so the iterator is taken again rather
            // than reused.
            found = slots.end() - 1;
        }
        found->second.push_back(name);
    }
    const bool active = animal->TestBool(ACTIVE);
    for (const auto& [slot, candidates] : slots)
    {
        // A slot is only created together with its first candidate, so size() - 1 cannot wrap
        // below zero.
        const std::wstring& name = candidates[MTRAND()->RandomInt(static_cast<std::uint32_t>(candidates.size() - 1))];
        GameObjectPtr attached;
        CreateAttachedGameObject(animal, name, folder, attached);
        // Stock waits deactivated, its attachments with it.
        if (attached && !active)
        {
            AppGameObject::Deactivate(attached, true);
        }
    }
}

// Stores an index into the texture list, or leaves the animal untouched when the list is missing
// or empty, or when there is a default texture and just one entry to draw from.
void DrawMarketTexture(const GameObjectPtr& animal)
{
    const std::size_t count = animal->HasStringList(TEXTURELIST) ? animal->StringListAt(TEXTURELIST)->size() : 0;
    if (count == 0)
    {
        return;
    }
    std::int32_t index = 0;
    if (animal->HasString(DEFAULTTEXTURE))
    {
        if (count <= 1)
        {
            return;
        }
        index = static_cast<std::int32_t>(MTRAND()->RandomInt(static_cast<std::uint32_t>(count - 1)));
    }
    else
    {
        // The draw reaches count itself before 1 is taken off, so three textures give -1, 0, 1 or
        // 2.
        index = static_cast<std::int32_t>(MTRAND()->RandomInt(static_cast<std::uint32_t>(count))) - 1;
    }
    if (animal->HasLong(TEXTUREINDEX))
    {
        *animal->LongAt(TEXTUREINDEX) = index;
    }
    else
    {
        animal->AddLong("textureindex", index);
    }
}
} // namespace

// The steps build on each other: age first, then needs, then the satisfaction computed from the
// animal in that state. Only a null animal makes it fail.
bool MarketplaceController::SetupMarketAnimal(const GameObjectPtr& animal)
{
    if (!animal)
    {
        return false;
    }
    AppGameObject::GetDisplayName(animal, false);
    // A month counts as 30 days, so 24 months become 720 days times the ticks of a day. The
    // product is taken in 64 bits because it can outgrow 32.
    const std::int64_t lifeCount = std::int64_t{DrawMarketAge(animal)} * 30 * GLOBALDATE()->TicksPerDay();
    if (animal->HasInt64(LIFECOUNT))
    {
        *animal->Int64At(LIFECOUNT) = lifeCount;
    }
    else
    {
        animal->AddInt64("lifecount", lifeCount);
    }
    DrawMarketNeeds(animal);
    // Without an AI system, or without an animal controller in it, the satisfaction is left as it
    // is and the setup still succeeds.
    if (SingletonExists<AISystemImpl>())
    {
        if (auto* animals = dynamic_cast<AnimalAIController*>(AISYSTEM()->GetController("animalai")))
        {
            animals->UpdateSatisfaction(animal);
        }
    }
    DrawMarketAttachments(animal);
    DrawMarketTexture(animal);
    return true;
}

bool MarketplaceController::SetupMarketStaff(const GameObjectPtr& staff, const MarketEntry& entry)
{
    if (!staff)
    {
        return false;
    }
    AppGameObject::GetDisplayName(staff, false);
    // Maps the draw onto 1 - priceVariation to 1 + priceVariation: with a variation of 0.2, a draw
    // of 0.25 gives 0.25 * 0.4 + 0.8 = 0.9, so a salary of 1000 becomes 900.
    const float variation =
        static_cast<float>(DrawUniform()) * (2.0f * entry.priceVariation) + 1.0f - entry.priceVariation;
    const float varied = static_cast<float>(ECOSIM()->Salary(staff)) * variation;
    // Clamped before the cast, since converting a float beyond the integer's range is undefined.
    std::int32_t salary = static_cast<std::int32_t>(std::clamp(varied, -2.0e9f, 2.0e9f));
    // Rounds down to a smooth figure: 1234 becomes 1230 and 87 becomes 85, while 43 and anything
    // else below 50 stays as it is.
    if (salary >= 100)
    {
        salary -= salary % 10;
    }
    else if (salary >= 50)
    {
        salary -= salary % 5;
    }
    if (staff->HasLong(SALARY))
    {
        *staff->LongAt(SALARY) = salary;
    }
    else
    {
        staff->AddLong("salary", salary);
    }
    return true;
}
