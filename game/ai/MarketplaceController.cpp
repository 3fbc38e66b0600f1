/*
 * Holds the process-wide pointer to the market controller and finds the market object among the
 * attached ids. The stock and sell-list queries, the change flag and the creation of a market all
 * start from that lookup, which is made anew on each call instead of being cached, so they follow
 * a market that vanishes or is replaced.
 */
#include "game/ai/MarketplaceController.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/LogFormat.h"
#include "base/utils/MTRand.h"
#include "base/utils/StringConvert.h"
#include "engine/main/math/NiPoint3.h"
#include "game/objects/AppGameObject.h"

#include <algorithm>
#include <vector>

namespace
{
MarketplaceController* g_marketInstance = nullptr;
} // namespace

MarketplaceController::MarketplaceController()
{
    g_marketInstance = this;
}

MarketplaceController::~MarketplaceController()
{
    // A controller made later has taken the pointer over; destroying the earlier one must not
    // clear it.
    if (g_marketInstance == this)
    {
        g_marketInstance = nullptr;
    }
}

MarketplaceController* MarketplaceController::Instance()
{
    return g_marketInstance;
}

bool MarketplaceController::IsMarketObject(const GameObjectPtr& object)
{
    return object && object->TestBool(MARKET);
}

bool MarketplaceController::AttachObject(const GameObjectPtr& object)
{
    // A type that names this controller without being the market would be taken for it: the
    // load would make no market, and the stock would land in that object's inventory.
    if (!IsMarketObject(object))
    {
        LogConsoleFormat(LOGSOURCE(),
                         L"Marketplace: #\\# names the controller \"market\" but is no market; it is left out",
                         object ? object->GetFolder() : std::wstring(), object ? object->GetName() : std::wstring());
    }
    // The result is the same for a misfit, so GetMarketObjectId has to test every attached id
    // again.
    return true;
}

std::uint32_t MarketplaceController::GetMarketObjectId() const
{
    // An attachment whose object the game no longer holds is no market, nor one of another kind.
    for (const std::uint32_t id : GetObjectIds())
    {
        if (IsMarketObject(GAMEOBJECTMANAGER()->ObjectOrNull(id)))
        {
            return id;
        }
    }
    return 0;
}

bool MarketplaceController::EnsureMarketObject()
{
    if (GetMarketObjectId() != 0)
    {
        return false;
    }
    GameObjectPtr market;
    AppGameObject::CreateObject(market, L"market", L"special", NiPoint3(0.0f, 0.0f, 0.0f), -1.0f, true, 0, 0, 0);
    // The handle stays null when nothing was created, and an object that is already active is not
    // activated twice.
    if (market && !market->TestBool(ACTIVE))
    {
        AppGameObject::Activate(market, false);
    }
    return true;
}

bool MarketplaceController::FindMarket(GameObjectPtr& market, std::vector<std::uint32_t>*& stock) const
{
    market = GAMEOBJECTMANAGER()->ObjectOrNull(GetMarketObjectId());
    // Points at the list inside the market object, not at a copy, so use it only while the market
    // handle is held.
    stock = market && market->HasULongList(INVENTORYLIST) ? market->ULongListAt(INVENTORYLIST) : nullptr;
    return stock != nullptr;
}

void MarketplaceController::SetMarketChanged() const
{
    const GameObjectPtr market = GAMEOBJECTMANAGER()->ObjectOrNull(GetMarketObjectId());
    // A market without MARKETCHANGED is left as it is; the flag is not added here.
    if (market && market->HasBool(MARKETCHANGED))
    {
        *market->BoolAt(MARKETCHANGED) = true;
    }
}

std::wstring MarketplaceController::TypeName(const std::wstring& text)
{
    // Game objects keep their folders with backslashes; a quest may write "animal/birds".
    std::wstring normal = LowerCase(text);
    std::replace(normal.begin(), normal.end(), L'/', L'\\');
    return normal;
}

std::wstring MarketplaceController::MakeKey(const std::wstring& folder, const std::wstring& name)
{
    // TypeName leaves no slash in either part, so the joining one splits the key unambiguously:
    // "Animal/Birds" and "Owl" give animal\birds/owl.
    return TypeName(folder) + L"/" + TypeName(name);
}

std::wstring MarketplaceController::KeyOf(const GameObjectPtr& object)
{
    // The empty key of a null object matches no type, as every made key holds at least the slash.
    return object ? MakeKey(object->GetFolder(), object->GetName()) : std::wstring();
}

double MarketplaceController::DrawUniform()
{
    // Scaling a 32-bit draw by 2^-32 in double is exact: 0x80000000 gives 0.5, and the largest
    // value stays just below 1.
    return static_cast<double>(MTRAND()->Next()) * 0x1p-32;
}

namespace
{
bool CollectMarketList(const GameObjectPtr& market, KeyId listKey, std::vector<std::uint32_t>& out, KeyId kindKey)
{
    if (!market || !market->HasULongList(listKey))
    {
        return false;
    }
    const std::vector<std::uint32_t>& list = *market->ULongListAt(listKey);
    // The plain copy replaces what the caller had in the list and keeps ids whose objects are
    // gone; the filtered path below appends and skips them.
    if (kindKey == 0)
    {
        out = list;
        return !out.empty();
    }
    for (const std::uint32_t id : list)
    {
        const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (object && object->TestBool(kindKey))
        {
            out.push_back(id);
        }
    }
    // Judges the whole list: with a key, ids the caller passed in already make this true even if
    // nothing matched.
    return !out.empty();
}
} // namespace

bool MarketplaceController::GetMarketItems(std::vector<std::uint32_t>& out, KeyId kindKey) const
{
    return CollectMarketList(GAMEOBJECTMANAGER()->ObjectOrNull(GetMarketObjectId()), INVENTORYLIST, out, kindKey);
}

bool MarketplaceController::GetSellListItems(std::vector<std::uint32_t>& out, KeyId kindKey) const
{
    return CollectMarketList(GAMEOBJECTMANAGER()->ObjectOrNull(GetMarketObjectId()), SELLLIST, out, kindKey);
}

bool MarketplaceController::IsInMarket(std::uint32_t objectId) const
{
    GameObjectPtr market;
    std::vector<std::uint32_t>* stock = nullptr;
    // FindMarket has to come first, since the stock pointer is null whenever it returns false.
    return FindMarket(market, stock) && std::find(stock->begin(), stock->end(), objectId) != stock->end();
}
