#pragma once
// The shop catalogue: one shop object at a time, whose string list KONTOR names the data-store
// folders it sells from. Each listed folder is a category, each data object of that folder that
// passes the shop's filters an item of it. Purchases create the bought objects and give them to
// the user (actors to the user's actors, the rest to the inventory), book their price and play
// the sound "buy"; a cache keeps the item paths of each kind key per shop type.
#include "base/GameObject/KeyId.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class DataObjectRef;
struct ScreensHooks;

struct KontorNode
{
    static constexpr std::int32_t kFolder = 0;
    static constexpr std::int32_t kItem = 1;

    std::int32_t kind = kFolder;
    // A folder's items below it; 0 for an item.
    std::int32_t itemCount = 0;
    // A category's folder name, or an item's object name.
    std::wstring name;
    std::vector<KontorNode> children;
};

class Kontor
{
public:
    // Answers true for a data object the caller wants left out of the catalogue.
    using Filter = std::function<bool(const DataObjectRef&)>;

    Kontor() = default;
    ~Kontor();
    Kontor(const Kontor&) = delete;
    Kontor& operator=(const Kontor&) = delete;

    // Empties the catalogue and fills the kind cache of the default shop "special\defaultkontor"
    // once, through a temporary object of it. Always true.
    bool Initialize();
    bool IsInitialized() const { return m_initialized; }

    // A new shop object (0: none) empties the catalogue and loads the shop's categories.
    void SetKontorObject(std::uint32_t id);
    std::uint32_t GetKontorObject() const { return m_shopObject; }
    // Brings the categories in step with the shop's KONTOR list and the data store's folders.
    // Categories past the end of a shorter list stay unless clearFirst empties the catalogue.
    void LoadFromObject(bool clearFirst, const Filter& filter = Filter());
    // Brings a category's items in step with its folder (parentPath, backslash, name); entries
    // whose names still come in the same order stay. Answers the node's item count.
    std::int32_t SyncCategory(KontorNode& node, const std::wstring& parentPath, const Filter& filter);

    // Empty path: every category name. Otherwise the names of the entries of that category
    // (recursive: a folder entry's entries follow it as "folder\name"); false when there is none.
    bool GetCategoryNames(std::vector<std::wstring>& out, const std::wstring& path, bool recursive) const;
    // The names of the category's entries; false for an empty name or one no category has.
    bool GetItemNames(std::vector<std::wstring>& out, const std::wstring& category, bool recursive) const;
    // Without a node the category of that name, with one its direct folder child; an empty name
    // gives the node itself. Null when absent.
    const KontorNode* FindCategory(const std::wstring& name, const KontorNode* node = nullptr) const;
    // The category's item count; the whole catalogue's for an empty name, 0 for an unknown one.
    std::int32_t CountCategoryItems(const std::wstring& name) const;
    // The index-th item over the whole catalogue (or below the node), with its folder path.
    bool GetItemAt(std::uint32_t index, KontorNode& outNode, std::wstring& outFolder,
                   const KontorNode* node = nullptr) const;
    bool GetItemName(std::uint32_t index, std::wstring& outName, std::wstring& outFolder) const;
    bool FindItemIndex(const std::wstring& itemName, const std::wstring& category, std::uint32_t& outIndex) const;

    // The data object's "price"; 0 when the object or the parameter is missing (nothing is added
    // to the data). It needs no shop.
    static std::int32_t GetPrice(const std::wstring& itemName, const std::wstring& folder);
    // The catalogue's items whose data set the kind key's bool, as "category\item"; kept per shop
    // type and key once computed, an empty list too (a shop type's list names the same folders
    // every time). False for an empty list.
    bool GetItemsOfKind(KeyId kindKey, std::vector<std::wstring>& out);

    // Buys count units of an item of the held catalogue for the user. False for an item the
    // catalogue does not offer, and at the first unit that cannot be made (units before stay).
    bool Purchase(std::uint32_t user, const std::wstring& itemName, const std::wstring& folder, std::uint32_t count);
    bool PurchaseByIndex(std::uint32_t user, std::uint32_t index);
    // Takes the object from its owner (actors from the user's actors) and destroys it as a sale.
    bool SellItem(std::uint32_t owner, std::uint32_t object);

    // The object layer destroys a shop object: the catalogue forgets it when it is the held one.
    void ForgetShopObject(std::uint32_t id);
    // The same for the hook, without making the catalogue when there is none.
    static void OnShopObjectDestroyed(std::uint32_t id);

private:
    bool GetItemBelow(std::uint32_t index, const KontorNode& node, KontorNode& outNode, std::wstring& outFolder) const;
    // The held shop's type (folder, backslash, name); false when the shop object does not exist.
    bool GetShopType(std::wstring& out) const;
    void PlayPurchaseSound() const;

    bool m_initialized = false;
    std::uint32_t m_shopObject = 0;
    std::vector<KontorNode> m_categories;
    std::unordered_map<std::wstring, std::unordered_map<KeyId, std::vector<std::wstring>>> m_kindCache;
};

// The catalogue singleton (the name KONTOR is the shop list's key).
Kontor* KONTORCATALOGUE();

// What the item buttons ask of the economy: resale values and catalogue prices.
void AddEconomyItemScreensHooks(ScreensHooks& hooks);
