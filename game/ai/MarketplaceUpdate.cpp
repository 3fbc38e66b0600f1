// One market step: a random departure from the stock, the recount, new stock, prices and offers.
// The article table is visited by key, so the random numbers fall to the same types on every run.
#include "game/ai/MarketplaceController.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/MTRand.h"
#include "engine/main/math/NiPoint3.h"
#include "game/economy/Statistic.h"
#include "game/objects/AppGameObject.h"
#include "game/services/LevelSettings.h"

#include <algorithm>
#include <string>
#include <vector>

// Takes at most one object out of the stock per step, and sets changed only if one really went.
void MarketplaceController::RemoveRandomStock(std::vector<std::uint32_t>& stock, bool& changed)
{
    // Drawn before the stock is looked at, so that an empty stock uses up a random number just as
    // a full one does.
    const double draw = DrawUniform();
    if (stock.empty() || !(draw < m_chanceRemove))
    {
        return;
    }
    // The stock is known not to be empty here, so size() - 1 is a valid last index.
    const std::uint32_t position = MTRAND()->RandomInt(static_cast<std::uint32_t>(stock.size() - 1));
    const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(stock[position]);
    if (!object)
    {
        return;
    }
    const LevelSettings* settings = LEVELSETTINGS();
    // Only animals and staff can depart, and only while the level runs the global market for their
    // kind; any other stock stays.
    const bool inMarket = (object->TestBool(ANIMAL) && settings->globalMarketAnimalsEnabled) ||
                          (object->TestBool(STAFF) && settings->globalMarketStaffEnabled);
    // A marked object is one a quest placed and still needs.
    const bool marked = object->HasWString(OBJECTMARKER) && !object->WStringAt(OBJECTMARKER)->empty();
    if (!inMarket || marked)
    {
        return;
    }
    // Unlisted before it is destroyed, since the entry is looked up from the living object.
    RemoveMarketObject(stock, object);
    AppGameObject::DestroyObject(object->GetId(), false, false, false);
    changed = true;
}

// Rebuilds every entry's count and ids from the stock list, which is the authority; this evens out
// any drift left by other operations. An id whose object is gone is not counted. WantsNewStock
// relies on these counts, so this has to run before it.
void MarketplaceController::RecountStock(const std::vector<std::uint32_t>& stock)
{
    for (auto& [key, entry] : m_entries)
    {
        entry.count = 0;
        entry.ids.clear();
    }
    GameObjectManager* objects = GAMEOBJECTMANAGER();
    for (const std::uint32_t id : stock)
    {
        if (const GameObjectPtr object = objects->ObjectOrNull(id))
        {
            MarketEntry& entry = Entry(KeyOf(object));
            ++entry.count;
            entry.ids.push_back(id);
        }
    }
}

// Decides from the fixed limits first, then the random draw, and counts the existing objects last.
// With a minimum of 2 and a maximum of 5, a count of 1 skips the draw, a count of 3 needs a draw
// below the inflow, and a count of 5 is refused.
bool MarketplaceController::WantsNewStock(const MarketEntry& entry, std::int32_t parkLevel) const
{
    const LevelSettings* settings = LEVELSETTINGS();
    if (entry.count >= entry.maxVolume || (entry.inflow <= 0.0f && entry.minVolume == 0) ||
        (entry.kind == 1 && !settings->globalMarketAnimalsEnabled) ||
        (entry.kind == 2 && !settings->globalMarketStaffEnabled) || entry.attractiveness > parkLevel)
    {
        return false;
    }
    // Below the minimum volume the type is restocked whatever its inflow.
    if (entry.count >= entry.minVolume && !(entry.inflow > DrawUniform()))
    {
        return false;
    }
    if (entry.maxAmount < MarketEntry::kNoMaximumAmount)
    {
        // Kinds other than 1 and 2 are counted with key 0 instead of a flag.
        const KeyId flag = entry.kind == 1 ? ANIMAL : entry.kind == 2 ? STAFF : KeyId{0};
        if (AppGameObject::CountObjectsOfKind(entry.kindName, flag) >= entry.maxAmount)
        {
            return false;
        }
    }
    return true;
}

// Makes one object of the type and enters it in the stock list and the entry. False means nothing
// was added.
bool MarketplaceController::RestockEntry(const std::wstring& key, MarketEntry& entry, std::vector<std::uint32_t>& stock)
{
    // The key is the folder and the name joined by a separator, and the folder may contain more of
    // them, so the last one divides: "a\b\c" gives folder "a\b" and name "c".
    const std::size_t split = key.find_last_of(L"/\\");
    if (split == std::wstring::npos)
    {
        return false;
    }
    GameObjectPtr object;
    // Made in the AI step while the render thread draws: the object is not activated, and the
    // graphic system only queues what its attachments add.
    AppGameObject::CreateObject(object, key.substr(split + 1), key.substr(0, split), NiPoint3(0.0f, 0.0f, 0.0f), -1.0f,
                                false, 0, 0, 0);
    if (!object)
    {
        return false;
    }
    ++entry.count;
    if (object->TestBool(ANIMAL))
    {
        SetupMarketAnimal(object);
    }
    else if (object->TestBool(STAFF))
    {
        SetupMarketStaff(object, entry);
    }
    AddMarketObject(stock, object);
    // Priced last, when the new animal has its age and needs and is listed in the entry.
    if (object->TestBool(ANIMAL))
    {
        UpdateEntryPrices(entry);
    }
    return true;
}

// The order matters: the departure comes before the recount so that its place can be filled in the
// same step, and the offers come last because they depend on which types were restocked.
void MarketplaceController::UpdateObject(const GameObjectPtr& market)
{
    if (!IsMarketObject(market) || !market->HasULongList(INVENTORYLIST))
    {
        return;
    }
    bool changed = false;
    RemoveRandomStock(*market->ULongListAt(INVENTORYLIST), changed);
    RecountStock(*market->ULongListAt(INVENTORYLIST));
    const std::int32_t parkLevel = STATISTIC()->m_parkLevel;
    std::vector<std::wstring> newKeys;
    for (auto& [key, entry] : m_entries)
    {
        if (!WantsNewStock(entry, parkLevel))
        {
            continue;
        }
        // The stock list is found afresh: making an object may add variables to the market.
        if (market->HasULongList(INVENTORYLIST) && RestockEntry(key, entry, *market->ULongListAt(INVENTORYLIST)))
        {
            newKeys.push_back(key);
            changed = true;
        }
    }
    if (changed && market->HasBool(MARKETCHANGED))
    {
        *market->BoolAt(MARKETCHANGED) = true;
    }
    UpdateSaleOffers(market, newKeys);
}

// Makes offers for the animals on the sell list. One without an offer gets its first as soon as
// the draw allows; one that has an offer is priced again only if its type was restocked in this
// step.
void MarketplaceController::UpdateSaleOffers(const GameObjectPtr& market, const std::vector<std::wstring>& newKeys)
{
    if (!market || !market->HasULongList(SELLLIST))
    {
        return;
    }
    const float sellFactor = LEVELSETTINGS()->animalSellFactor;
    // A copy: pricing never changes the list, but the objects it reaches are not the market's.
    const std::vector<std::uint32_t> sellList = *market->ULongListAt(SELLLIST);
    for (const std::uint32_t id : sellList)
    {
        const GameObjectPtr animal = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (!animal)
        {
            continue;
        }
        const std::wstring key = KeyOf(animal);
        const MarketEntry& entry = Entry(key);
        // An outflow of 0.25 lets a draw of 0.2 through and holds back 0.3. The draw comes before
        // the offer is examined, so each living animal on the list uses one number.
        if (!(entry.outflow > DrawUniform()))
        {
            continue;
        }
        // A negative offer means none; WithdrawSaleOffer writes -1 for that.
        const bool hasOffer = animal->HasLong(SALEOFFER) && *animal->LongAt(SALEOFFER) >= 0;
        if (hasOffer && std::find(newKeys.begin(), newKeys.end(), key) == newKeys.end())
        {
            continue;
        }
        // The offer uses the lowest factor of the price variation: a variation of 0.2 and a sell
        // factor of 0.5 give 0.8 * 0.5 = 0.4.
        const std::int32_t offer = ComputePrice(entry, animal, true, (1.0f - entry.priceVariation) * sellFactor);
        if (animal->HasLong(SALEOFFER))
        {
            *animal->LongAt(SALEOFFER) = offer;
        }
        else
        {
            animal->AddLong("saleoffer", offer);
        }
    }
}
