// What a visitor buys at a shop and what it does with what it carries: the choice of an item for
// a wanted need (shelter, warmth or cooling first), the payment, the item made and put into the
// hand, the shop's diversity verdict, the umbrella with the weather and the left-hand layer.
#include "game/ai/VisitorAIController.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/MTRand.h"
#include "base/utils/StringConvert.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/AppAI.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Inventory.h"
#include "game/objects/AppGameObject.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr float kPurchaseOpenUmbrellaFrom = 0.9f;
constexpr float kPurchaseCloseUmbrellaBelow = 0.8f;
constexpr NeedCode kPurchaseNeedEat = 36;
constexpr NeedCode kPurchaseNeedDrink = 37;
constexpr NeedCode kPurchaseNeedShopping = 42;
constexpr NeedCode kPurchaseNeedSweetie = 68;
constexpr std::int32_t kLeftHandLayerAnimation = 600;
const std::string kLeftGripSlot = "leftgrip";

// The kinds a candidate falls into, tested in this order.
enum PurchaseKind : std::size_t
{
    kPurchaseRoofing,
    kPurchaseWarming,
    kPurchaseCooling,
    kPurchaseOther,
    kPurchaseKindCount
};

// The candidates of one need by kind, in the shop's order.
using PurchaseCandidates = std::array<std::vector<std::int32_t>, kPurchaseKindCount>;

PurchaseKind KindOfItemType(const EconomyItemType& type)
{
    if (type.roofing)
    {
        return kPurchaseRoofing;
    }
    if (type.warming)
    {
        return kPurchaseWarming;
    }
    return type.cooling ? kPurchaseCooling : kPurchaseOther;
}

// The diversity rating and the guest-book label of a purchase need; none for other needs.
bool PurchaseDiversityOf(NeedCode need, KeyId& key, const char*& label)
{
    switch (need)
    {
    case kPurchaseNeedEat:
        key = SATDIVERSITYEAT;
        label = "diversityeat";
        return true;
    case kPurchaseNeedDrink:
        key = SATDIVERSITYDRINK;
        label = "diversitydrink";
        return true;
    case kPurchaseNeedShopping:
        key = SATDIVERSITYSHOPPING;
        label = "diversityshopping";
        return true;
    case kPurchaseNeedSweetie:
        key = SATDIVERSITYSWEETIE;
        label = "diversitysweetie";
        return true;
    default:
        return false;
    }
}

// A random one of the list is paid for; its index, or -1 when the list is empty or the payment
// fails.
std::int32_t PayForOneOf(const GameObjectPtr& visitor, const GameObjectPtr& shop, const std::vector<std::int32_t>& list)
{
    if (list.empty())
    {
        return -1;
    }
    const std::int32_t index = list[MTRAND()->RandomInt(static_cast<std::uint32_t>(list.size() - 1))];
    return ECOSIM()->PayItem(visitor, shop, index) ? index : -1;
}

// Every carried item with the flag leaves the visitor for good.
void DiscardCarriedItemsWith(const GameObjectPtr& visitor, KeyId flag)
{
    const std::uint32_t owner = visitor->GetId();
    while (const std::uint32_t item = Inventory::FindItemWithFlag(owner, flag))
    {
        Inventory::UnequipItem(owner, item, 0, true, 0, true);
        if (!Inventory::RemoveItem(owner, item))
        {
            break;
        }
        AppGameObject::DestroyObject(item, false, false, true);
    }
}

// The shop's verdict on its variety: the share of the items of the visitor's level that are on
// sale, when it falls short of what the visitor asks for.
void RatePurchaseDiversity(GameObject& guest, const GameObjectPtr& shop, NeedCode need, std::uint32_t levelCount,
                           std::uint32_t openCount)
{
    const float* wanted = FindValue<VariableMap::Float>(guest, MINDIVERSITY);
    if (!shop->TestBool(BLOG) || !wanted || levelCount == 0 || !(*wanted > 0.0f))
    {
        return;
    }
    const float share = static_cast<float>(openCount) / static_cast<float>(levelCount);
    KeyId key = 0;
    const char* label = nullptr;
    if (!(*wanted > share) || !PurchaseDiversityOf(need, key, label))
    {
        return;
    }
    if (float* rating = FindValue<VariableMap::Float>(guest, key))
    {
        *rating = share;
        const std::wstring* author = FindValue<VariableMap::WString>(guest, OBJECTNAME);
        APPAI()->AddBlogEntryOnce(shop, label, std::wstring(), author ? *author : std::wstring());
    }
}

// The bought item is made where the visitor stands and goes into its inventory and, when it
// fits, into its hand. Its id, or 0 when it could not be made.
std::uint32_t HandOverPurchase(const GameObjectPtr& visitor, const std::string& entry)
{
    const std::wstring& type = APPAI()->GetFacilityPath(entry);
    if (type.empty())
    {
        LogConsoleFormat(LOGSOURCE(), L"AppGameObject: item (#) is not registered", entry);
        return 0;
    }
    const std::size_t slash = entry.find_last_of('\\');
    const std::wstring folder = LowerCase(ToWide(slash == std::string::npos ? std::string() : entry.substr(0, slash)));
    const Vec3f* at = FindValue<VariableMap::Vec3>(*visitor, TRANSLATION);
    const NiPoint3 place = at ? NiPoint3(at->x, at->y, at->z) : NiPoint3(0.0f, 0.0f, 0.0f);
    GameObjectPtr item;
    AppGameObject::CreateObject(item, type, folder, place, -1.0f, true, 0, 0, 0);
    if (!item)
    {
        LogConsoleFormat(LOGSOURCE(), L"AppGameObject: could not create purchased item (#)", entry);
        return 0;
    }
    const std::uint32_t owner = visitor->GetId();
    Inventory::AddItem(owner, item->GetId());
    if (Inventory::CanEquipOn(owner, item->GetId()))
    {
        Inventory::EquipItem(owner, item->GetId(), 0, true, true, true);
    }
    return item->GetId();
}
} // namespace

bool VisitorAIController::VisitorSeeksShelter(const GameObjectPtr& visitor)
{
    if (!visitor || Inventory::FindItemWithFlag(visitor->GetId(), ROOFING) != 0)
    {
        return false;
    }
    return visitor->HasFloat(MAXWEATHER) && AIWEATHERSYSTEM()->m_Weather >= kPurchaseOpenUmbrellaFrom;
}

std::uint32_t VisitorAIController::PurchaseItem(const GameObjectPtr& visitor, const GameObjectPtr& shop)
{
    if (!visitor || !shop)
    {
        return 0;
    }
    GameObject& guest = *visitor;
    const std::vector<std::string>* items = FindValue<VariableMap::StringList>(*shop, PROVIDEITEMLIST);
    if (!items || items->empty())
    {
        return 0;
    }
    const std::vector<bool>* open = FindValue<VariableMap::BoolList>(*shop, PROVIDEITEMOPENLIST);
    if (open && open->size() > items->size())
    {
        LogErrorFormat(LOGSOURCE(), false, L"Shop # flags # items as on sale but offers only #: it sells nothing",
                       shop->GetName(), static_cast<std::uint32_t>(open->size()),
                       static_cast<std::uint32_t>(items->size()));
        return 0;
    }
    const std::vector<NeedCode>* needs = FindValue<VariableMap::NeedCodeList>(guest, NEEDLIST);
    if (!needs)
    {
        return 0;
    }
    const std::uint32_t* levelValue = FindValue<VariableMap::ULong>(guest, ATTRACTIVENESSLEVEL);
    const float level = static_cast<float>(levelValue ? *levelValue : 1u);

    // The item types, looked up once and before anything is paid: an item whose type serves
    // another need is one the economy would not choose for this need, and a type that is not
    // registered could never be handed over, so it is not sold at all.
    std::vector<EconomyItemType> types(items->size());
    std::vector<bool> registered(items->size());
    for (std::size_t i = 0; i < items->size(); ++i)
    {
        registered[i] = APPAI()->GetItemType((*items)[i], types[i]);
        if (!registered[i])
        {
            LogConsoleFormat(LOGSOURCE(), L"AppGameObject: item (#) is not registered", (*items)[i]);
        }
    }

    PurchaseCandidates candidates;
    std::int32_t bought = -1;
    NeedCode purchaseNeed = 0;
    std::uint32_t levelCount = 0;
    std::uint32_t openCount = 0;
    for (const NeedCode need : *needs)
    {
        if (!NeedCodes::HasListFlag(need))
        {
            continue;
        }
        const float* satisfaction = FindValue<VariableMap::Float>(guest, NeedCodes::GetKey(NeedKey::Sat, need));
        if (!satisfaction || !(*satisfaction <= NeedCodes::GetThreshold(need)))
        {
            continue;
        }
        levelCount = 0;
        openCount = 0;
        bool any = false;
        for (auto& list : candidates)
        {
            list.clear();
        }
        for (std::size_t i = 0; i < items->size(); ++i)
        {
            const auto index = static_cast<std::int32_t>(i);
            const EconomyItemType& type = types[i];
            if (!registered[i] || type.need != need || !ECOSIM()->ChooseItem(visitor, shop, index, need, &type))
            {
                continue;
            }
            const bool ofLevel = type.attractiveness == level;
            levelCount += ofLevel ? 1 : 0;
            if (!open || i >= open->size() || !(*open)[i])
            {
                continue;
            }
            openCount += ofLevel ? 1 : 0;
            if (ECOSIM()->CanAffordItem(visitor, shop, false, index, &type))
            {
                candidates[KindOfItemType(type)].push_back(index);
                any = true;
            }
        }
        if (!any)
        {
            continue;
        }
        if (VisitorSeeksShelter(visitor))
        {
            bought = PayForOneOf(visitor, shop, candidates[kPurchaseRoofing]);
        }
        const float* temperature = FindValue<VariableMap::Float>(guest, SATTEMPERATURE);
        if (bought < 0 && temperature && *temperature < 1.0f)
        {
            const bool cold = guest.TestBool(LOWTEMPERATURE);
            bought = PayForOneOf(visitor, shop, candidates[cold ? kPurchaseWarming : kPurchaseCooling]);
            if (bought >= 0)
            {
                // Warmth and cooling do not go together.
                DiscardCarriedItemsWith(visitor, cold ? COOLING : WARMING);
            }
        }
        if (bought < 0)
        {
            bought = PayForOneOf(visitor, shop, candidates[kPurchaseOther]);
        }
        if (bought >= 0)
        {
            purchaseNeed = need;
            break;
        }
    }
    if (bought < 0)
    {
        return 0;
    }
    RatePurchaseDiversity(guest, shop, purchaseNeed, levelCount, openCount);
    // The payment may have run other code: the list is read again.
    items = FindValue<VariableMap::StringList>(*shop, PROVIDEITEMLIST);
    const std::uint32_t item = items && static_cast<std::size_t>(bought) < items->size()
                                   ? HandOverPurchase(visitor, (*items)[static_cast<std::size_t>(bought)])
                                   : 0;
    if (shop->HasFloat(NeedCodes::GetKey(NeedKey::Offer, kPurchaseNeedShopping)))
    {
        if (float* shopping =
                FindValue<VariableMap::Float>(guest, NeedCodes::GetKey(NeedKey::Sat, kPurchaseNeedShopping)))
        {
            *shopping = 1.0f;
        }
    }
    return item;
}

void VisitorAIController::UpdateWeatherItems(const GameObjectPtr& visitor)
{
    if (!visitor)
    {
        return;
    }
    const std::uint32_t owner = visitor->GetId();
    const float weather = AIWEATHERSYSTEM()->m_Weather;
    const std::uint32_t umbrella = Inventory::FindItemWithFlag(owner, ROOFING);
    if (weather < kPurchaseCloseUmbrellaBelow && umbrella != 0 && Inventory::IsItemEquipped(owner, umbrella, 0))
    {
        Inventory::UnequipItem(owner, umbrella, 0, true, 0, true);
    }
    const std::uint32_t shown =
        weather >= kPurchaseOpenUmbrellaFrom ? umbrella : Inventory::FindItemWithFlag(owner, DECORATION);
    if (shown != 0 && !Inventory::IsItemEquipped(owner, shown, 0))
    {
        Inventory::EquipItem(owner, shown, 0, true, true, true);
    }
}

void VisitorAIController::UpdateHandLayerAnimation(const GameObjectPtr& visitor)
{
    if (!visitor)
    {
        return;
    }
    std::vector<std::uint32_t>* types = FindValue<VariableMap::ULongList>(*visitor, LAYERANIMTYPELIST);
    if (!types)
    {
        return;
    }
    std::vector<float>* weights = FindValue<VariableMap::FloatList>(*visitor, LAYERANIMWEIGHTLIST);
    if (OBJECTSUBORDINATOR()->FindChildInSlot(visitor->GetId(), kLeftGripSlot) != 0)
    {
        if (types->empty())
        {
            types->push_back(kLeftHandLayerAnimation);
            if (weights)
            {
                weights->push_back(1.0f);
            }
        }
        return;
    }
    types->clear();
    if (weights)
    {
        weights->clear();
    }
}
