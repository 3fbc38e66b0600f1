// The market's stock operations: what quests and sales put in, what they take out. Stock objects
// wait deactivated; a quest's removal destroys them with their linked objects, never as a sale.
#include "game/ai/MarketplaceController.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "engine/main/math/NiPoint3.h"
#include "game/objects/AppGameObject.h"

#include <algorithm>
#include <vector>

namespace
{
// Whether a game object's folder or name is the normalised one (TypeName) without making a copy:
// a quest's removal compares it with every stock object.
bool IsTypeName(const std::wstring& text, const std::wstring& normal)
{
    // Only the first text is folded, to lower case and backslashes; the second must already have
    // been through TypeName. The four-iterator form also returns false for texts of different
    // length, so neither is read past its end.
    return std::equal(text.begin(), text.end(), normal.begin(), normal.end(),
                      [](wchar_t ch, wchar_t expected) { return (ch == L'/' ? L'\\' : LowerChar(ch)) == expected; });
}
} // namespace

// Enters the id in both places that must agree, the market's stock list and the ids of its type's
// entry. The entry's count is not touched: callers raise it themselves.
void MarketplaceController::AddMarketObject(std::vector<std::uint32_t>& stock, const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    stock.push_back(object->GetId());
    Entry(KeyOf(object)).ids.push_back(object->GetId());
}

// The counterpart of AddMarketObject, which again leaves the count to the caller. It needs the
// object still alive, because the entry is found through the object's own key; callers therefore
// destroy it only afterwards.
void MarketplaceController::RemoveMarketObject(std::vector<std::uint32_t>& stock, const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    const std::uint32_t id = object->GetId();
    // Takes out every occurrence of the id, and does nothing if it is not listed.
    stock.erase(std::remove(stock.begin(), stock.end(), id), stock.end());
    std::vector<std::uint32_t>& ids = Entry(KeyOf(object)).ids;
    ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
}

// Anything that is neither animal nor staff needs no preparation and counts as ready. The object
// must not be null.
bool MarketplaceController::PrepareStockObject(const GameObjectPtr& object, const MarketEntry& entry)
{
    if (object->TestBool(ANIMAL))
    {
        return SetupMarketAnimal(object);
    }
    if (object->TestBool(STAFF))
    {
        return SetupMarketStaff(object, entry);
    }
    return true;
}

// Creates up to number objects of one type. A type that is full from the start gives false, but
// filling up on the way merely ends the loop: with room for 5, 4 in stock and 3 wanted, one object
// is made and the result is true. Failed creations give false without stopping the rest.
bool MarketplaceController::AddToMarket(const std::wstring& name, const std::wstring& folder, std::uint8_t number,
                                        bool ignoreVolume)
{
    GameObjectPtr market;
    std::vector<std::uint32_t>* stock = nullptr;
    if (number == 0 || !FindMarket(market, stock))
    {
        return false;
    }
    if (!DataObjectExists(TypeName(name), TypeName(folder)))
    {
        LogErrorFormat(LOGSOURCE(), false, L"Market: there is no article type #\\#", folder, name);
        return false;
    }
    MarketEntry& entry = Entry(MakeKey(folder, name));
    if (!ignoreVolume && entry.count >= entry.maxVolume)
    {
        return false;
    }
    bool result = true;
    bool animalAdded = false;
    for (std::uint8_t attempt = 0; attempt < number; ++attempt)
    {
        if (!ignoreVolume && entry.count >= entry.maxVolume)
        {
            break;
        }
        GameObjectPtr object;
        AppGameObject::CreateObject(object, name, folder, NiPoint3(0.0f, 0.0f, 0.0f), -1.0f, true, 0, 0, 0);
        if (!object)
        {
            result = false;
            continue;
        }
        // Counted before preparation, and a failed preparation does not take it back: the object
        // still goes into the stock, and only the result reports the failure.
        ++entry.count;
        if (!PrepareStockObject(object, entry))
        {
            result = false;
        }
        animalAdded = animalAdded || object->TestBool(ANIMAL);
        // Comes after preparation, which fits attachments according to the animal's active state;
        // those of a still active animal are deactivated along with it here.
        if (object->TestBool(ACTIVE))
        {
            AppGameObject::Deactivate(object, true);
        }
        // Making the object may have touched the market's variables: the list is found again.
        if (FindMarket(market, stock))
        {
            AddMarketObject(*stock, object);
        }
    }
    // Prices are worked out once for the whole batch, and only if it brought in an animal.
    if (animalAdded)
    {
        UpdateEntryPrices(entry);
    }
    SetMarketChanged();
    return result;
}

// Puts an existing object into the stock instead of creating one. The maximum volume is not
// checked, and preparation overwrites an animal's age and needs or a staff member's salary.
bool MarketplaceController::AddObjectToMarket(const GameObjectPtr& object)
{
    GameObjectPtr market;
    std::vector<std::uint32_t>* stock = nullptr;
    if (!object || !FindMarket(market, stock))
    {
        return false;
    }
    MarketEntry& entry = Entry(KeyOf(object));
    ++entry.count;
    const bool prepared = PrepareStockObject(object, entry);
    if (object->TestBool(ACTIVE))
    {
        AppGameObject::Deactivate(object, true);
    }
    // Looked up again because the preparation in between may have added variables to the market.
    if (FindMarket(market, stock))
    {
        AddMarketObject(*stock, object);
    }
    if (object->TestBool(ANIMAL))
    {
        UpdateEntryPrices(entry);
    }
    SetMarketChanged();
    return prepared;
}

// Removes every stock object of the type, not just one, and returns false if there was none.
bool MarketplaceController::RemoveFromMarket(const std::wstring& name, const std::wstring& folder)
{
    GameObjectPtr market;
    std::vector<std::uint32_t>* stock = nullptr;
    if (!FindMarket(market, stock))
    {
        return false;
    }
    const std::wstring normalName = TypeName(name);
    const std::wstring normalFolder = TypeName(folder);
    // Collected first and removed in a second pass, because RemoveMarketObject erases from the
    // very list this loop walks.
    std::vector<GameObjectPtr> doomed;
    for (const std::uint32_t id : *stock)
    {
        GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (object && IsTypeName(object->GetName(), normalName) && IsTypeName(object->GetFolder(), normalFolder))
        {
            doomed.push_back(std::move(object));
        }
    }
    if (doomed.empty())
    {
        return false;
    }
    for (const GameObjectPtr& object : doomed)
    {
        if (FindMarket(market, stock))
        {
            RemoveMarketObject(*stock, object);
        }
        AppGameObject::DestroyObjectRecursive(object->GetId(), nullptr, nullptr, false, false, false);
    }
    SetMarketChanged();
    MarketEntry& entry = Entry(MakeKey(folder, name));
    // The count is unsigned, so no more than its own value is taken off: a count of 2 with 3
    // objects removed ends at 0 instead of wrapping.
    entry.count -= std::min<std::uint32_t>(entry.count, static_cast<std::uint32_t>(doomed.size()));
    UpdateEntryPrices(entry);
    return true;
}

// Works in two passes like RemoveFromMarket, but for all types.
void MarketplaceController::ClearMarket()
{
    GameObjectPtr market;
    std::vector<std::uint32_t>* stock = nullptr;
    if (!FindMarket(market, stock))
    {
        return;
    }
    std::vector<GameObjectPtr> doomed;
    for (const std::uint32_t id : *stock)
    {
        if (GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id))
        {
            doomed.push_back(std::move(object));
        }
    }
    for (const GameObjectPtr& object : doomed)
    {
        if (FindMarket(market, stock))
        {
            RemoveMarketObject(*stock, object);
        }
        AppGameObject::DestroyObjectRecursive(object->GetId(), nullptr, nullptr, false, false, false);
    }
    SetMarketChanged();
    // RemoveMarketObject leaves the counts alone, so they are reset here for every type.
    for (auto& [key, entry] : m_entries)
    {
        entry.count = 0;
        entry.ids.clear();
    }
}
