// The shop's categories and items: kept in step with the shop's KONTOR list and the data
// store's folders, and the queries of the screens and the editor's shop dialog.
#include "game/economy/Kontor.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"

#include <algorithm>

namespace
{
KontorNode FolderNode(const std::wstring& name)
{
    KontorNode node;
    node.kind = KontorNode::kFolder;
    node.name = name;
    return node;
}

KontorNode ItemNode(const std::wstring& name)
{
    KontorNode node;
    node.kind = KontorNode::kItem;
    node.name = name;
    return node;
}

// The ids of the bool parameters an item's data must set to be offered; a name no key has yet
// cannot be set by any data object, so it hides every item.
struct ShopFilter
{
    std::vector<KeyId> keys;
    bool hidesAll = false;
};

// A shop without the list, or a registry without its key, gives an empty filter, which lets every
// item pass.
ShopFilter ReadShopFilter(const GameObject& shop)
{
    ShopFilter filter;
    KeyId listKey = 0;
    if (!KEYREGISTRY()->FindKeyId("kontorfilter", listKey) || !shop.HasStringList(listKey))
    {
        return filter;
    }
    for (const std::string& name : *const_cast<GameObject&>(shop).StringListAt(listKey))
    {
        KeyId key = 0;
        if (KEYREGISTRY()->FindKeyId(name, key))
        {
            filter.keys.push_back(key);
        }
        else
        {
            filter.hidesAll = true;
        }
    }
    return filter;
}

bool PassesShopFilter(const ShopFilter& filter, GameObject& data)
{
    if (filter.hidesAll)
    {
        return false;
    }
    // Each key has to be present and true, so a parameter the data lacks counts as false. With no
    // keys the test holds for any data.
    return std::all_of(filter.keys.begin(), filter.keys.end(),
                       [&](KeyId key)
                       {
                           const bool* value = FindValue<VariableMap::Bool>(data, key);
                           return value && *value;
                       });
}

// A folder's own name comes before its entries, and the prefix grows with each level: a folder "a"
// holding the item "b" gives "a" and then, when recursive, "a\b".
template <class Node>
void AppendEntryNames(std::vector<std::wstring>& out, const Node& node, const std::wstring& prefix, bool recursive)
{
    for (const KontorNode& child : node.children)
    {
        out.push_back(prefix + child.name);
        if (recursive && child.kind == KontorNode::kFolder)
        {
            AppendEntryNames(out, child, prefix + child.name + L"\\", true);
        }
    }
}
} // namespace

void Kontor::LoadFromObject(bool clearFirst, const Filter& filter)
{
    if (!m_initialized)
    {
        return;
    }
    const GameObjectPtr shop = m_shopObject != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(m_shopObject) : GameObjectPtr();
    // A shop that is gone or has no list leaves no categories behind, even when clearFirst is
    // false.
    if (!shop || !shop->HasStringList(KONTOR))
    {
        m_categories.clear();
        return;
    }
    if (clearFirst)
    {
        m_categories.clear();
    }
    // A copy: syncing reads data objects, which must not pull the list from under the walk.
    const std::vector<std::string> folders = *shop->StringListAt(KONTOR);
    // At the start of each round the categories before i already match the list entries before i,
    // so only position i and what follows may be changed.
    for (std::size_t i = 0; i < folders.size(); ++i)
    {
        const std::wstring name = StringToWString(folders[i]);
        if (i >= m_categories.size())
        {
            m_categories.push_back(FolderNode(name));
        }
        else if (m_categories[i].name != name)
        {
            // A name found further on means the categories in between have left the list: held A,
            // B, C against the list A, C drops B at i = 1. A name not found is new and goes in
            // front: held A, B against A, X, B becomes A, X, B. Either way the nodes that remain
            // keep their children.
            const auto later =
                std::find_if(m_categories.begin() + static_cast<std::ptrdiff_t>(i) + 1, m_categories.end(),
                             [&](const KontorNode& category) { return category.name == name; });
            if (later != m_categories.end())
            {
                m_categories.erase(m_categories.begin() + static_cast<std::ptrdiff_t>(i), later);
            }
            else
            {
                m_categories.insert(m_categories.begin() + static_cast<std::ptrdiff_t>(i), FolderNode(name));
            }
        }
        // Position i exists by now in each of the cases above. The empty parent path makes the
        // category's name the whole folder path.
        SyncCategory(m_categories[i], std::wstring(), filter);
    }
}

std::int32_t Kontor::SyncCategory(KontorNode& node, const std::wstring& parentPath, const Filter& filter)
{
    if (node.kind == KontorNode::kItem)
    {
        node.children.clear();
        node.itemCount = 0;
        return 0;
    }
    const GameObjectPtr shop = m_shopObject != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(m_shopObject) : GameObjectPtr();
    // Without a shop there is no filter to read, so the answer is 0 while the node's children and
    // stored count stay as they were.
    if (!shop)
    {
        return 0;
    }
    // With the parent "a" and the node "b" the store is asked for the folder "a\b".
    const std::wstring folder = parentPath.empty() ? node.name : parentPath + L"\\" + node.name;
    const ShopFilter shopFilter = ReadShopFilter(*shop);
    std::vector<KontorNode>& children = node.children;
    std::size_t position = 0;
    // The folder's names first: asking the store for an object restarts its listing.
    std::vector<std::wstring> names;
    if (SingletonExists<DataImpl>())
    {
        DataImpl* store = DATA();
        const std::uint32_t count = store->GetObjectCount(folder);
        names.reserve(count);
        for (std::uint32_t index = 0; index < count; ++index)
        {
            names.push_back(store->GetObjectName(index, folder));
        }
    }
    // Position counts the names accepted so far, and the children before it are exactly those
    // names in store order. A skipped name does not advance it, so its old node is pushed back and
    // removed later.
    for (const std::wstring& name : names)
    {
        DataObjectRef data;
        if (name.empty() || !data.Set(name, folder))
        {
            continue;
        }
        // The two filters work in opposite directions: the caller's answers true to leave an item
        // out, the shop's answers true to let it in.
        if ((filter && filter(data)) || !PassesShopFilter(shopFilter, *data.GetObject()))
        {
            continue;
        }
        if (position >= children.size())
        {
            children.push_back(ItemNode(name));
        }
        else if (children[position].name != name)
        {
            // For held a, b, d and the names a, c, d: at position 1 c is not found further on and
            // is inserted, giving a, c, b, d. At position 2 d is found one place later, so b is
            // erased and a, c, d remains. The iterators are used for one change only, as erase and
            // insert invalidate them.
            const auto begin = children.begin() + static_cast<std::ptrdiff_t>(position);
            const auto later =
                std::find_if(begin + 1, children.end(), [&](const KontorNode& child) { return child.name == name; });
            if (later != children.end())
            {
                children.erase(begin, later);
            }
            else
            {
                children.insert(begin, ItemNode(name));
            }
        }
        ++position;
    }
    // What is left past the last accepted name is no longer offered. With a, b, c held and only a
    // accepted, position is 1 and b and c go; an empty folder clears all children.
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(position), children.end());
    node.itemCount = static_cast<std::int32_t>(position);
    return node.itemCount;
}

bool Kontor::GetCategoryNames(std::vector<std::wstring>& out, const std::wstring& path, bool recursive) const
{
    out.clear();
    if (path.empty())
    {
        for (const KontorNode& category : m_categories)
        {
            out.push_back(category.name);
        }
        return true;
    }
    // The path is compared as a whole with the top-level names; it is not split at backslashes to
    // step down into folders.
    const KontorNode* category = FindCategory(path);
    if (!category)
    {
        return false;
    }
    AppendEntryNames(out, *category, std::wstring(), recursive);
    return true;
}

bool Kontor::GetItemNames(std::vector<std::wstring>& out, const std::wstring& category, bool recursive) const
{
    out.clear();
    const KontorNode* node = category.empty() ? nullptr : FindCategory(category);
    if (!node)
    {
        return false;
    }
    AppendEntryNames(out, *node, std::wstring(), recursive);
    return true;
}

// The pointer leads into the catalogue's own vectors, so it must not be kept across a call that
// loads, syncs or empties the categories. An empty name without a node gives null.
const KontorNode* Kontor::FindCategory(const std::wstring& name, const KontorNode* node) const
{
    if (name.empty())
    {
        return node;
    }
    const std::vector<KontorNode>& entries = node ? node->children : m_categories;
    for (const KontorNode& entry : entries)
    {
        // An item that bears the wanted name is passed over, since only folders can be answered.
        if (entry.kind == KontorNode::kFolder && entry.name == name)
        {
            return &entry;
        }
    }
    return nullptr;
}

std::int32_t Kontor::CountCategoryItems(const std::wstring& name) const
{
    if (name.empty())
    {
        std::int32_t total = 0;
        for (const KontorNode& category : m_categories)
        {
            total += category.itemCount;
        }
        return total;
    }
    const KontorNode* category = FindCategory(name);
    return category ? category->itemCount : 0;
}

// Indices run through the categories in order. With counts 3, 0 and 2, index 4 passes the first
// (first becomes 3), passes the empty second, and lands in the third as its item 1.
bool Kontor::GetItemAt(std::uint32_t index, KontorNode& outNode, std::wstring& outFolder, const KontorNode* node) const
{
    if (node)
    {
        // The folder text is not set on this path: GetItemBelow only appends to it, so whatever
        // the caller passes in stays at its front.
        return GetItemBelow(index, *node, outNode, outFolder);
    }
    std::uint32_t first = 0;
    for (const KontorNode& category : m_categories)
    {
        const auto count = static_cast<std::uint32_t>(std::max(category.itemCount, 0));
        // First never exceeds index here, because a category is passed only when the index lies at
        // or beyond its end. The unsigned subtraction therefore cannot wrap.
        if (index - first < count)
        {
            outFolder = category.name;
            return GetItemBelow(index - first, category, outNode, outFolder);
        }
        first += count;
    }
    return false;
}

// Direct items take one index each, a folder as many as its stored count, in the order of the
// children. Each folder stepped into adds its name to outFolder, so "cat" becomes "cat\sub" for an
// item in the folder "sub".
bool Kontor::GetItemBelow(std::uint32_t index, const KontorNode& node, KontorNode& outNode,
                          std::wstring& outFolder) const
{
    std::uint32_t first = 0;
    for (const KontorNode& child : node.children)
    {
        if (child.kind == KontorNode::kItem)
        {
            if (index == first)
            {
                // The caller gets a fresh node with the name alone, not a reference into the
                // catalogue.
                outNode = ItemNode(child.name);
                return true;
            }
            ++first;
            continue;
        }
        const auto count = static_cast<std::uint32_t>(std::max(child.itemCount, 0));
        if (index - first < count)
        {
            outFolder += L"\\" + child.name;
            return GetItemBelow(index - first, child, outNode, outFolder);
        }
        first += count;
    }
    return false;
}

bool Kontor::GetItemName(std::uint32_t index, std::wstring& outName, std::wstring& outFolder) const
{
    // Locals take the result first, so a failed lookup leaves both of the caller's strings
    // untouched.
    KontorNode node;
    std::wstring folder;
    if (!GetItemAt(index, node, folder))
    {
        return false;
    }
    outName = node.name;
    outFolder = folder;
    return true;
}

// The index is counted over the whole catalogue: with 3 items in the first category, the second
// item of the next one gets 3 + 1 = 4. The output is written only on success.
bool Kontor::FindItemIndex(const std::wstring& itemName, const std::wstring& category, std::uint32_t& outIndex) const
{
    std::uint32_t first = 0;
    for (const KontorNode& node : m_categories)
    {
        if (node.name != category)
        {
            first += static_cast<std::uint32_t>(std::max(node.itemCount, 0));
            continue;
        }
        std::uint32_t position = 0;
        for (const KontorNode& child : node.children)
        {
            if (child.kind != KontorNode::kItem)
            {
                continue;
            }
            if (child.name == itemName)
            {
                outIndex = first + position;
                return true;
            }
            ++position;
        }
        // The first category of that name decides; a later one with the same name is not searched.
        return false;
    }
    return false;
}

bool Kontor::GetItemsOfKind(KeyId kindKey, std::vector<std::wstring>& out)
{
    out.clear();
    std::wstring shopType;
    // Without an existing shop object there is no cache key: the categories are still walked, but
    // nothing is looked up or stored.
    const bool hasShop = GetShopType(shopType);
    if (hasShop)
    {
        const auto type = m_kindCache.find(shopType);
        if (type != m_kindCache.end())
        {
            const auto list = type->second.find(kindKey);
            if (list != type->second.end())
            {
                out = list->second;
                // A cached empty list answers as it did when it was computed.
                return !out.empty();
            }
        }
    }
    // The data's bool of the key's registered name: a key no name has marks nothing.
    const bool known = !KEYREGISTRY()->GetKeyName(kindKey).empty();
    std::vector<std::wstring> categories;
    GetCategoryNames(categories, std::wstring(), false);
    std::vector<std::wstring> items;
    for (const std::wstring& category : categories)
    {
        // Only direct entries are wanted, as each name is looked up in the category's own folder
        // below. The call empties the list first, so no names carry over from the previous
        // category.
        GetItemNames(items, category, false);
        for (const std::wstring& item : items)
        {
            DataObjectRef data;
            if (!known || !DataObjectExists(item, category) || !data.Set(item, category))
            {
                continue;
            }
            // A missing bool and one set to false both leave the item out.
            const bool* value = FindValue<VariableMap::Bool>(*data.GetObject(), kindKey);
            if (value && *value)
            {
                out.push_back(category + L"\\" + item);
            }
        }
    }
    // Before Initialize the catalogue has not read the shop: its emptiness says nothing of the type.
    if (hasShop && m_initialized)
    {
        // The first key of a shop type creates that type's map. A later call for the same type and
        // key returns this list without walking the categories, even if they have changed since.
        m_kindCache[shopType][kindKey] = out;
    }
    return !out.empty();
}
