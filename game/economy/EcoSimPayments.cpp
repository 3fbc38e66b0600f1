// Whether a visitor uses a facility or buys an item, and what paying moves: the visitor's money,
// the park's deposit and the facility's income figures.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/data/AttachmentItem.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/LogFormat.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Inventory.h"
#include "game/economy/VerdictSupport.h"

#include <algorithm>
#include <string_view>

namespace
{
// Decides whether a visitor may use a facility or take a shop's item, and moves the money when it
// does. CanVisitorUse checks the facility's state, account and fee; for a shop without a fee it
// asks ChooseItem and then CanAffordItem until one item passes both. PayFee and PayItem repeat
// these checks before Collect changes the visitor, the deposit and the facility. The checks are
// not pure questions: a visitor short of money can get its MONEYRUNOUT set.
constexpr NeedCode kMoneyNeed = 43;
const std::string kEntranceFeeAccount = "entrancefee";

bool Offers(GameObject& object, std::int32_t need)
{
    // Having the key is enough; the offered value itself is not looked at.
    return object.HasFloat(NeedCodes::GetKey(NeedKey::Offer, need));
}

// Marks a visitor who wanted something it could not pay.
void RunOutOfMoney(GameObject& visitor)
{
    // Only an existing flag is set; a visitor without MONEYRUNOUT does not gain one.
    if (visitor.HasBool(MONEYRUNOUT))
    {
        *visitor.BoolAt(MONEYRUNOUT) = true;
    }
}

// The type's folder: the key up to its last backslash.
std::string_view FolderOf(const std::string& key)
{
    // The key "a\b\c" gives "a\b", and a key without a backslash gives an empty view. The view
    // points into the key, so the key must outlive it.
    const std::size_t slash = key.rfind('\\');
    return slash == std::string::npos ? std::string_view() : std::string_view(key).substr(0, slash);
}

bool SameText(const std::wstring& wide, std::string_view narrow)
{
    // The cast matters where char is signed: the byte 0xE9 would otherwise turn negative and never
    // equal the wide character 0xE9. Texts of different length are unequal.
    return std::equal(wide.begin(), wide.end(), narrow.begin(), narrow.end(),
                      [](wchar_t a, char b) { return a == static_cast<unsigned char>(b); });
}

// Inventory::FindItem for a folder given in the key's narrow text: asked for every item of a shop
// a visitor looks at, so it makes no wide copy of the folder.
bool CarriesItemOfType(const GameObjectPtr& visitor, const std::wstring& name, std::string_view folder)
{
    const GameObjectManager* manager = GAMEOBJECTMANAGER();
    for (const std::uint32_t id : Inventory::GetItems(visitor->GetId()))
    {
        GameObjectPtr item;
        // An id of 0, or one the manager cannot resolve, is passed over and does not end the
        // search.
        if (id != 0 && manager->GetObject(id, item) && item->GetName() == name && SameText(item->GetFolder(), folder))
        {
            return true;
        }
    }
    return false;
}

// Whether a visitor whose temperature satisfaction is below full wants warmth (or coolness).
bool WantsTemperature(GameObject& visitor, bool warmth)
{
    if (!visitor.HasFloat(SATTEMPERATURE) || *visitor.FloatAt(SATTEMPERATURE) == 1.0f)
    {
        return false;
    }
    // LOWTEMPERATURE gives the direction: when set, only warmth is wanted, otherwise only
    // coolness. A visitor never wants both at once.
    return visitor.TestBool(LOWTEMPERATURE) == warmth;
}

// The visitor pays: its money falls, the park books the income and the facility counts it.
void Collect(EcoSimImpl& economy, GameObject& visitor, GameObject& facility, const std::string& accountType,
             std::int32_t amount)
{
    // Widened before the minus sign, because negating the smallest 32-bit number in 32 bits would
    // overflow.
    verdict::AddToLong(visitor, MONEY, -static_cast<std::int64_t>(amount));
    verdict::AddToLong(visitor, MONEYEXPENSED, amount);
    economy.Transaction(accountType, amount, 1.0f, false, false, false);
    verdict::AddToLong(facility, INCOME, amount);
}
} // namespace

// A facility with a FEE is judged by that fee alone, even if it also has items. One with neither
// is free to use once the state and need checks pass. A need of 0 means no particular need.
bool EcoSimImpl::CanVisitorUse(const GameObjectPtr& visitor, const GameObjectPtr& object, bool blog, std::int32_t need)
{
    if (!visitor || !object)
    {
        return false;
    }
    // A facility without an OPEN variable counts as open.
    if (object->HasBool(OPEN) && !*object->BoolAt(OPEN))
    {
        return false;
    }
    // Only a decay of exactly 1 shuts a facility; a waste container stays usable even then.
    if (!object->TestBool(WASTECONTAINER) && object->HasFloat(DECAY) && *object->FloatAt(DECAY) == 1.0f)
    {
        return false;
    }
    if (need != 0 && !Offers(*object, need))
    {
        return false;
    }
    const bool hasFee = object->HasLong(FEE);
    const std::vector<std::string>* items = verdict::Items(*object);
    // A blocked account matters only where there is a fee or an item list, so free facilities stay
    // usable.
    if ((hasFee || items) && IsAccountBlocked(verdict::AccountType(*object)))
    {
        return false;
    }
    if (hasFee)
    {
        // RateFee answers true to refuse. It runs before the money test, so a fee refused here
        // does not mark the visitor as out of money.
        if (visitor->TestBool(ANIMAL) || RateFee(visitor, object, blog))
        {
            return false;
        }
        // A cash machine hands out money: nobody needs money to use it.
        if (Offers(*object, kMoneyNeed) || *object->LongAt(FEE) <= verdict::LongOr(*visitor, MONEY, 0))
        {
            return true;
        }
        RunOutOfMoney(*visitor);
        return false;
    }
    if (!items)
    {
        return true;
    }
    for (std::size_t i = 0; i < items->size(); ++i)
    {
        const auto index = static_cast<std::int32_t>(i);
        if (!verdict::IsOnSale(*object, i))
        {
            continue;
        }
        EconomyItemType type;
        // Looked up once for both calls below. Null stands for an unregistered type, which
        // ChooseItem then looks up again itself.
        const EconomyItemType* known = verdict::FindItemType((*items)[i], type) ? &type : nullptr;
        // ChooseItem has to come first: CanAffordItem may set MONEYRUNOUT, which should not happen
        // over an item the visitor does not want.
        if (ChooseItem(visitor, object, index, need, known) && CanAffordItem(visitor, object, blog, index, known))
        {
            return true;
        }
    }
    return false;
}

// Tells whether the visitor wants the item at this index; the price is left to CanAffordItem. A
// caller that already has the type passes it as knownType to save the lookup, and null makes the
// method search by key.
bool EcoSimImpl::ChooseItem(const GameObjectPtr& visitor, const GameObjectPtr& shop, std::int32_t index,
                            std::int32_t need, const EconomyItemType* knownType)
{
    if (!visitor || !shop || visitor->TestBool(ANIMAL))
    {
        return false;
    }
    const std::vector<std::string>* items = verdict::Items(*shop);
    if (!items || IsAccountBlocked(verdict::AccountType(*shop)) || index < 0 ||
        static_cast<std::size_t>(index) >= items->size())
    {
        return false;
    }
    const std::string& key = (*items)[static_cast<std::size_t>(index)];
    EconomyItemType found;
    if (!knownType && !verdict::FindItemType(key, found))
    {
        // An unregistered type serves no need and has no rules of its own.
        return need == 0;
    }
    const EconomyItemType& type = knownType ? *knownType : found;
    if (need != 0 && type.need != need)
    {
        return false;
    }
    static const std::wstring kNoName;
    // A type without a name gets the empty one, which switches off the one-of-a-type test further
    // down.
    const std::wstring& name = type.name ? *type.name : kNoName;
    const std::string_view folder = FolderOf(key);
    if (type.attached)
    {
        DataObjectRef item;
        // An attached item must resolve to a data object for this particular visitor, or it cannot
        // be chosen.
        if (!ResolveAttachmentItem(std::wstring(folder.begin(), folder.end()), visitor.Get(), item, name))
        {
            return false;
        }
    }
    // One item of a type is enough.
    if (!name.empty() && CarriesItemOfType(visitor, name, folder))
    {
        return false;
    }
    // These flags add up: a type with several of them must pass each test.
    if (type.roofing && !VisitorNeedsRoofing(visitor))
    {
        return false;
    }
    if (type.warming && !WantsTemperature(*visitor, true))
    {
        return false;
    }
    if (type.cooling && !WantsTemperature(*visitor, false))
    {
        return false;
    }
    return true;
}

// A shop without a fee list gives its items away, but once the list exists, an index with no entry
// in it is refused and not treated as free.
bool EcoSimImpl::CanAffordItem(const GameObjectPtr& visitor, const GameObjectPtr& shop, bool blog, std::int32_t index,
                               const EconomyItemType* knownType)
{
    if (!visitor || !shop)
    {
        return false;
    }
    if (!shop->HasLongList(PROVIDEITEMFEELIST))
    {
        return true; // free items
    }
    // A negative index is caught before the cast, which would turn it into a huge position.
    const std::int32_t* price = index < 0 ? nullptr
                                          : verdict::EntryAt(*shop, PROVIDEITEMFEELIST, static_cast<std::size_t>(index),
                                                             &GameObject::HasLongList, &GameObject::LongListAt);
    if (!price || RateItemPrices(visitor, shop, index, blog, knownType))
    {
        return false;
    }
    // Having exactly the price is enough: 5 buys an item at 5. A visitor without MONEY counts as
    // having 0 and can still take an item priced 0.
    if (*price <= verdict::LongOr(*visitor, MONEY, 0))
    {
        return true;
    }
    RunOutOfMoney(*visitor);
    return false;
}

// RateEntranceFee answers true to refuse. It alone receives acceptedFee, so after an early
// refusal, or at an entrance without a FEE, the caller's value is unchanged. The fee is not
// compared with MONEY here.
bool EcoSimImpl::CanPayEntrance(const GameObjectPtr& visitor, const GameObjectPtr& entrance, bool blog,
                                std::int32_t& acceptedFee)
{
    if (!visitor || !entrance || IsAccountBlocked(kEntranceFeeAccount))
    {
        return false;
    }
    if (entrance->HasBool(OPEN) && !*entrance->BoolAt(OPEN))
    {
        return false;
    }
    return !entrance->HasLong(FEE) || !RateEntranceFee(visitor, entrance, blog, acceptedFee);
}

// True means the visitor may use the facility, whether it paid or there was no FEE.
bool EcoSimImpl::PayFee(const GameObjectPtr& visitor, const GameObjectPtr& facility)
{
    if (!CanVisitorUse(visitor, facility, false, 0))
    {
        return false;
    }
    if (!facility->HasLong(FEE))
    {
        return true;
    }
    const std::int32_t fee = *facility->LongAt(FEE);
    // CanVisitorUse lets a cash machine through without looking at MONEY, so a visitor lacking it
    // can still get here.
    if (fee != 0 && !visitor->HasLong(MONEY))
    {
        // Not a visitor that carries money: nothing is paid, and nothing is booked for it.
        LogErrorFormat(LOGSOURCE(), false, L"EcoSim: # has no money to pay the fee of #", visitor->GetName(),
                       facility->GetName());
        return false;
    }
    std::string account = verdict::AccountType(*facility);
    // The facility's type "entrance" is booked under "entrancefee", the same account
    // BookEntranceFee uses and CanPayEntrance tests for a block.
    if (account == "entrance")
    {
        account = kEntranceFeeAccount;
    }
    Collect(*this, *visitor, *facility, account, fee);
    return true;
}

// Sells one item. Every check comes before the first booking, so a refused sale moves no money.
// ChooseItem is asked with need 0, so the item does not have to serve a certain need.
bool EcoSimImpl::PayItem(const GameObjectPtr& visitor, const GameObjectPtr& shop, std::int32_t index)
{
    if (!visitor || !shop || index < 0)
    {
        return false;
    }
    const auto i = static_cast<std::size_t>(index);
    const std::vector<std::string>* items = verdict::Items(*shop);
    if (!items || i >= items->size() || !verdict::IsOnSale(*shop, i))
    {
        return false;
    }
    EconomyItemType type;
    const bool registered = verdict::FindItemType((*items)[i], type);
    const EconomyItemType* known = registered ? &type : nullptr;
    if (!ChooseItem(visitor, shop, index, 0, known) || !CanAffordItem(visitor, shop, false, index, known))
    {
        return false;
    }
    // Null here means the shop has no fee list at all, since CanAffordItem has already refused a
    // missing entry. The item is then handed over without payment.
    const std::int32_t* price =
        verdict::EntryAt(*shop, PROVIDEITEMFEELIST, i, &GameObject::HasLongList, &GameObject::LongListAt);
    // The sale is counted per item: without its place in both income lists, or without the
    // visitor's money, the sale would be booked only in part, so it does not happen.
    if (price)
    {
        const bool counted =
            verdict::EntryAt(*shop, PROVIDEITEMINCOMELIST, i, &GameObject::HasLongList, &GameObject::LongListAt) &&
            verdict::EntryAt(*shop, PROVIDEITEMINCOMETOTALLIST, i, &GameObject::HasInt64List, &GameObject::Int64ListAt);
        if (!counted || (*price != 0 && !visitor->HasLong(MONEY)))
        {
            LogErrorFormat(LOGSOURCE(), false,
                           L"EcoSim: item # of # cannot be sold to # (income lists or money missing)", index,
                           shop->GetName(), visitor->GetName());
            return false;
        }
    }
    const std::string& account = verdict::AccountType(*shop);
    // Cost and income are separate bookings on the same account: with a type price of 3 and a fee
    // of 10, the deposit ends 7 higher. An unregistered type has no cost to book.
    if (registered)
    {
        // The shop's own cost of the item.
        Transaction(account, type.price, 1.0f, true, false, false);
    }
    if (price)
    {
        // The pointer leads into the shop's own list; the copy keeps one amount for all the
        // bookings that follow.
        const std::int32_t fee = *price;
        Collect(*this, *visitor, *shop, account, fee);
        // Collect has raised the shop's overall INCOME; these two lines count the same sale for
        // the single item. Both entries were proven to exist above, so they are indexed directly.
        verdict::AddSaturated((*shop->LongListAt(PROVIDEITEMINCOMELIST))[i], fee);
        (*shop->Int64ListAt(PROVIDEITEMINCOMETOTALLIST))[i] += fee;
    }
    return true;
}

// Books the current FEE to the deposit and the entrance's INCOME, but leaves the visitor's MONEY
// alone; the visitor only has to be non-null.
void EcoSimImpl::BookEntranceFee(const GameObjectPtr& visitor, const GameObjectPtr& entrance)
{
    if (!visitor || !entrance || !entrance->HasLong(FEE))
    {
        return;
    }
    const std::int32_t fee = *entrance->LongAt(FEE);
    Transaction(kEntranceFeeAccount, fee, 1.0f, false, false, false);
    verdict::AddToLong(*entrance, INCOME, fee);
}
