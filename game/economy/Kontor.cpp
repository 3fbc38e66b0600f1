/*
 * Holds the catalogue's current shop object and fills the kind cache for the default shop.
 * Changing the held id empties the categories and loads them again from the new object, while the
 * cache is keyed by shop type and so outlives the switch. Price lookups go straight to the data
 * store and touch none of this state.
 */
#include "game/economy/Kontor.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/Singleton.h"
#include "game/economy/EconomyHooks.h"

namespace
{
constexpr const wchar_t* kDefaultShopName = L"defaultkontor";
constexpr const wchar_t* kDefaultShopFolder = L"special";
} // namespace

Kontor* KONTORCATALOGUE()
{
    return AccessSingleton<Kontor>();
}

Kontor::~Kontor()
{
    m_categories.clear();
    m_kindCache.clear();
    ReleaseSingleton(this);
}

bool Kontor::Initialize()
{
    m_categories.clear();
    m_shopObject = 0;
    // Set before the shop is loaded: without it LoadFromObject returns at once and GetItemsOfKind
    // stores no list.
    m_initialized = true;
    const std::wstring defaultType = std::wstring(kDefaultShopFolder) + L"\\" + kDefaultShopName;
    if (m_kindCache.count(defaultType) != 0)
    {
        return true;
    }
    GameObjectPtr shop;
    if (!EconomyCreateItem(shop, kDefaultShopName, kDefaultShopFolder))
    {
        return true;
    }
    SetKontorObject(shop->GetId());
    LoadFromObject(true);
    std::vector<std::wstring> paths;
    // The paths themselves are not used; each call overwrites them and leaves its list in the
    // cache. This has to happen while the temporary shop exists, as GetShopType reads the cache
    // key from the object.
    for (const KeyId kind : {CLOTHES, FODDER, HORSEACCESSORY, HUMANACCESSORY, DECORATION, TACK, TRAINTOOL})
    {
        GetItemsOfKind(kind, paths);
    }
    EconomyDestroyObject(shop->GetId(), false);
    // Without the object layer's hook nothing told the catalogue.
    ForgetShopObject(shop->GetId());
    return true;
}

void Kontor::SetKontorObject(std::uint32_t id)
{
    // The same id again loads nothing, so a change to the held shop's list needs a LoadFromObject
    // call of its own.
    if (id == m_shopObject)
    {
        return;
    }
    m_categories.clear();
    m_shopObject = id;
    LoadFromObject(false);
}

void Kontor::ForgetShopObject(std::uint32_t id)
{
    if (id != 0 && id == m_shopObject)
    {
        m_shopObject = 0;
        m_categories.clear();
    }
}

void Kontor::OnShopObjectDestroyed(std::uint32_t id)
{
    if (SingletonExists<Kontor>())
    {
        KONTORCATALOGUE()->ForgetShopObject(id);
    }
}

bool Kontor::GetShopType(std::wstring& out) const
{
    const GameObjectPtr shop = m_shopObject != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(m_shopObject) : GameObjectPtr();
    if (!shop)
    {
        return false;
    }
    out = shop->GetFolder() + L"\\" + shop->GetName();
    return true;
}

std::int32_t Kontor::GetPrice(const std::wstring& itemName, const std::wstring& folder)
{
    DataObjectRef ref;
    // The order matters: the store must exist before it is asked for the object, and the reference
    // must be set before its parameter is looked up.
    if (!SingletonExists<DataImpl>() || !DataObjectExists(itemName, folder) || !ref.Set(itemName, folder) ||
        !Config::Has<VariableMap::Long>("price", ref))
    {
        return 0;
    }
    return Config::GetLong("price", ref, nullptr, 0);
}
