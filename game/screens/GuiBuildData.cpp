/*
 * Turns the folders of the data store into the entries of a build menu and acts on the entry
 * chosen. SetCategory stores the category and its flags and has LoadCategory fill folderCache with
 * object names; CollectItems then filters the cached names into records, folder by folder or flat.
 * It takes its names from the cache alone, so a category has to be loaded before it lists
 * anything. Choosing a record makes a template object for the guide and starts building, or, among
 * the entries of "all", opens a category.
 */
#include "game/screens/GuiBuildData.h"

#include "base/Application/Application.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiOperatorsGuide.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>

namespace
{
bool IsSubfolderOf(const std::wstring& folder, const std::wstring& category)
{
    // The separator is part of the test: for category "plants", "plants\trees" and deeper paths
    // pass, "plantsold" does not, and "plants\" with nothing behind it is too short.
    return folder.size() > category.size() + 1 && folder.compare(0, category.size(), category) == 0 &&
           folder[category.size()] == L'\\';
}

bool DataBool(const char* name, const DataObjectRef& ref)
{
    return Config::HasBool(name, ref) && Config::GetBool(name, ref, nullptr, false);
}

// Parts of other objects are built with them, never on their own.
bool IsPartObject(const DataObjectRef& ref)
{
    return Config::HasString("parentnodename", ref) || Config::HasString("sourcenodename", ref) ||
           Config::HasString("texturelayer", ref);
}

std::uint32_t BuildIndexOf(const DataObjectRef& ref)
{
    if (!Config::Has<VariableMap::ULong>("buildindex", ref))
    {
        return GuiBuildoptionsItemRecord::kNoBuildIndex;
    }
    return Config::GetULong("buildindex", ref, nullptr, GuiBuildoptionsItemRecord::kNoBuildIndex);
}

float AttractivenessOf(const DataObjectRef& ref)
{
    // An absent value counts as 1 in the record, whereas Context::Locked never locks an entry that
    // has none.
    return Config::HasFloat("attractiveness", ref) ? Config::GetFloat("attractiveness", ref, nullptr, 1.0f) : 1.0f;
}

// The "categorylist" test: false drops the item. Every entry of an item that no hidden category
// drops is reported, whether the filter keeps the item or not.
bool PassesCategories(const DataObjectRef& ref, std::set<std::wstring>& categories, const std::string& filter,
                      const std::vector<std::string>& hidden)
{
    const KeyId categoryList = KEYREGISTRY()->GetKeyId("categorylist");
    const std::vector<std::string>* found =
        ref ? FindValue<VariableMap::StringList>(*ref.GetObject(), categoryList) : nullptr;
    if (!found)
    {
        // An item without the list passes only while no filter is set, and no hidden category can
        // drop it.
        return filter.empty();
    }
    const std::vector<std::string>& list = *found;
    if (!hidden.empty())
    {
        // This pass finishes before anything is inserted, so a dropped item adds no category.
        for (const std::string& entry : list)
        {
            if (std::find(hidden.begin(), hidden.end(), entry) != hidden.end())
            {
                return false;
            }
        }
    }
    for (const std::string& entry : list)
    {
        categories.insert(StringToWString(entry));
    }
    return filter.empty() || std::find(list.begin(), list.end(), filter) != list.end();
}
} // namespace

// What one CollectItems call needs to judge its entries. filter and hidden refer to that call's
// arguments, so a Context must not outlive it. The fields are filled by position there, which
// makes their order matter.
struct GuiBuildData::Context
{
    float threshold = 0.0f;
    bool editorDialog = false;
    bool editorState = false;
    bool unlockedFacilities = false;
    const std::string& filter;
    const std::vector<std::string>& hidden;
    // Shared scratch reference: Candidates leaves it on the last name it looked at, so the loops
    // set it again before reading.
    DataObjectRef ref;

    // Whether the entry is locked by its attractiveness; staffExempt lets staff through.
    bool Locked(const DataObjectRef& entry, bool staffExempt) const
    {
        // Unlocked facilities free all entries except those marked "animal", which still go
        // through the tests below.
        if (unlockedFacilities && !DataBool("animal", entry))
        {
            return false;
        }
        if (editorState || (staffExempt && DataBool("staff", entry)))
        {
            return false;
        }
        // The comparison is strict: at park level 3 an attractiveness of 3 is open and 3.5 is
        // locked. No value means no lock.
        return Config::HasFloat("attractiveness", entry) &&
               Config::GetFloat("attractiveness", entry, nullptr, 0.0f) > threshold;
    }
};

GuiBuildData::~GuiBuildData()
{
    selectedObject = nullptr;
}

// Returns true only if something changed and the load then found names, so false does not by
// itself mean an empty category.
bool GuiBuildData::SetCategory(const std::wstring& newCategory, bool include, bool group)
{
    const bool flagsChanged = include != includeSubfolders || group != groupSubfolders;
    const bool changed = newCategory != category || flagsChanged;
    category = newCategory;
    includeSubfolders = include;
    groupSubfolders = include && group;
    // Changed flags force a reload, because lists cached under other flags may lack the
    // subfolders; a new name alone may be served from the cache.
    return changed && LoadCategory(category, flagsChanged);
}

bool GuiBuildData::LoadCategory(const std::wstring& name, bool reload)
{
    if (name.empty())
    {
        return false;
    }
    const std::wstring prefix = name + L"\\";
    // Keys are sorted, so the subfolders of a category lie together from this position on and a
    // loop can stop at the first key that is none.
    auto firstSubfolder = [&] { return folderCache.lower_bound(prefix); };
    auto isSubfolderEntry = [&](auto it) { return it != folderCache.end() && IsSubfolderOf(it->first, name); };
    // The category's own list counts as a hit only if it is not empty; with subfolders included,
    // any cached subfolder will do.
    if (!reload)
    {
        auto own = folderCache.find(name);
        if (own != folderCache.end() && !own->second.empty())
        {
            return true;
        }
        if (includeSubfolders && isSubfolderEntry(firstSubfolder()))
        {
            return true;
        }
    }
    std::vector<std::wstring>& entry = folderCache[name];
    entry.clear();
    if (includeSubfolders)
    {
        // fill appends, so old subfolder lists have to be emptied or a reload would list their
        // names twice.
        for (auto it = firstSubfolder(); isSubfolderEntry(it); ++it)
        {
            it->second.clear();
        }
    }
    if (name == kAllCategory)
    {
        entry = allCategoryNames;
        return !entry.empty();
    }
    if (!SingletonExists<DataImpl>())
    {
        return false;
    }
    DataImpl* data = DATA();
    auto fill = [&](const std::wstring& folder, std::vector<std::wstring>& names)
    {
        // Listed first: the existence test selects the object in the store, which would restart
        // a listing by index from the front.
        const std::uint32_t count = data->GetObjectCount(folder);
        std::vector<std::wstring> listed;
        listed.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            listed.push_back(data->GetObjectName(i, folder));
        }
        bool appended = false;
        for (std::wstring& objectName : listed)
        {
            if (DataObjectExists(objectName, folder))
            {
                names.push_back(std::move(objectName));
                appended = true;
            }
        }
        return appended;
    };
    if (!includeSubfolders)
    {
        fill(name, entry);
        return !entry.empty();
    }
    std::set<std::wstring> folders;
    data->GetFolderNames(folders);
    bool any = false;
    for (const std::wstring& folder : folders)
    {
        if (folder == name || IsSubfolderOf(folder, name))
        {
            // fill stands left of the || so that it runs for each matching folder; the other way
            // round, the first success would skip all the rest.
            any = fill(folder, folder == name ? entry : folderCache[folder]) || any;
        }
    }
    return any;
}

void GuiBuildData::CollectItems(std::vector<GuiBuildoptionsItemRecord>& items, std::set<std::wstring>& categories,
                                const std::string& categoryFilter, const std::vector<std::string>& hiddenCategories)
{
    items.clear();
    categories.clear();
    // Looked up with find, as operator[] would create an empty entry for a category never loaded.
    if (folderCache.find(category) == folderCache.end())
    {
        return;
    }
    Application* application = GetApplication();
    // Level and state are read once, so one pass judges all entries alike.
    Context context{static_cast<float>(ScreensHooks::Ask(&ScreensHooks::getParkLevel, 0)),
                    application && application->IsEditorDialogOpen(),
                    application && application->GetCurrentStateName() == "editor",
                    ScreensHooks::Ask(&ScreensHooks::levelUnlocksFacilities, false),
                    categoryFilter,
                    hiddenCategories,
                    DataObjectRef()};
    if (category == kAllCategory || !includeSubfolders)
    {
        CollectFlat(context, items, categories);
        return;
    }
    // The category's own folder comes first, then the subfolders in key order.
    CollectFolder(category, false, context, items, categories);
    for (auto it = folderCache.lower_bound(category + L"\\");
         it != folderCache.end() && IsSubfolderOf(it->first, category); ++it)
    {
        CollectFolder(it->first, true, context, items, categories);
    }
}

// Sifts the cached names before any category or lock test. The result points into folderCache and
// holds only until that folder's list changes; its size later decides hasVariants for a grouped
// folder.
std::vector<const std::wstring*> GuiBuildData::Candidates(const std::wstring& folder, bool withNotBuildable,
                                                          Context& context)
{
    const std::vector<std::wstring>& names = folderCache[folder];
    std::vector<const std::wstring*> candidates;
    candidates.reserve(names.size());
    for (const std::wstring& name : names)
    {
        // The cache may be older than the store, so existence is tested again.
        if (!DataObjectExists(name, folder))
        {
            continue;
        }
        context.ref.Set(name, folder);
        if (IsPartObject(context.ref) ||
            (!withNotBuildable && !context.editorDialog && DataBool("notbuildable", context.ref)))
        {
            continue;
        }
        candidates.push_back(&name);
    }
    return candidates;
}

bool GuiBuildData::Admits(const Context& context, const DataObjectRef& entry, std::set<std::wstring>& categories,
                          bool staffExempt, bool& locked)
{
    locked = false;
    // Runs first, so the categories of an entry are reported even if it turns out not buildable.
    if (!PassesCategories(entry, categories, context.filter, context.hidden))
    {
        return false;
    }
    if (context.editorDialog)
    {
        return true;
    }
    if (!showNotBuildable && !IsBuildable(entry))
    {
        return false;
    }
    // A locked entry is still admitted; it is listed and merely marked.
    locked = context.Locked(entry, staffExempt);
    return true;
}

void GuiBuildData::CollectFolder(const std::wstring& folder, bool isSubfolder, Context& context,
                                 std::vector<GuiBuildoptionsItemRecord>& items, std::set<std::wstring>& categories)
{
    const std::vector<const std::wstring*> candidates = Candidates(folder, showNotBuildable, context);
    // Grouping folds each subfolder into one record; entries of the category's own folder are
    // still listed one by one.
    const bool grouping = groupSubfolders && isSubfolder;
    GuiBuildoptionsItemRecord kept;
    bool haveKept = false;
    DataImpl* data = DATA();
    for (std::size_t i = 0; i < candidates.size(); ++i)
    {
        const std::wstring& name = *candidates[i];
        DataObjectRef& ref = context.ref;
        ref.Set(name, folder);
        bool locked = false;
        if (!Admits(context, ref, categories, true, locked))
        {
            continue;
        }
        GuiBuildoptionsItemRecord record;
        record.buildIndex = BuildIndexOf(ref);
        record.attractiveness = AttractivenessOf(ref);
        record.path = folder + L"\\" + name;
        if (!groupSubfolders)
        {
            record.hasVariants = data->GetObjectCount(record.path) > 0;
        }
        else if (grouping)
        {
            // An entry with "import" cannot stand for its folder, though it counts towards the
            // number of candidates below.
            if (Config::HasString("import", ref))
            {
                continue;
            }
            record.hasVariants = candidates.size() > 1;
            // Compared with a kept entry only: when the first ones were left out, the first
            // entry listed stands for the folder (a comparison with the empty record would drop
            // every later entry without a build index, and the folder with them).
            if (haveKept && record.buildIndex >= kept.buildIndex)
            {
                // The lowest build index represents the folder and a tie keeps the earlier entry:
                // 7, 9, 4 takes 7, skips 9 and ends with 4.
                continue;
            }
        }
        GuiGetDataIconPath(record.iconName, ref, folder);
        record.objectName = name;
        record.folder = folder;
        record.locked = locked;
        if (grouping)
        {
            kept = std::move(record);
            haveKept = true;
        }
        else
        {
            items.push_back(std::move(record));
        }
    }
    if (grouping && haveKept)
    {
        items.push_back(std::move(kept));
    }
}

void GuiBuildData::CollectFlat(Context& context, std::vector<GuiBuildoptionsItemRecord>& items,
                               std::set<std::wstring>& categories)
{
    // Here the editor dialog alone lets objects marked not buildable in.
    for (const std::wstring* candidate : Candidates(category, false, context))
    {
        const std::wstring& name = *candidate;
        if (!DataObjectExists(name, category))
        {
            continue;
        }
        DataObjectRef& ref = context.ref;
        ref.Set(name, category);
        bool locked = false;
        // Staff get no exemption here, unlike in CollectFolder, so their attractiveness can lock
        // them.
        if (!Admits(context, ref, categories, false, locked))
        {
            continue;
        }
        GuiBuildoptionsItemRecord record;
        record.buildIndex = BuildIndexOf(ref);
        record.path = category + L"\\" + name;
        record.hasVariants = true;
        GuiGetDataIconPath(record.iconName, ref, category);
        record.objectName = name;
        record.folder = category;
        record.locked = locked;
        items.push_back(std::move(record));
    }
}

void GuiBuildData::OnItemSelected(const GuiBuildoptionsItemRecord& item)
{
    // Released first, so each early return below leaves no earlier preview selected.
    ReleaseSelectedObject();
    if (!SingletonExists<DataImpl>() || !DataObjectExists(item.objectName, item.folder))
    {
        LogDebugFormat(LOGSOURCE(), L"object # not found", item.objectName);
        return;
    }
    if (item.locked)
    {
        return;
    }
    if (category == kAllCategory)
    {
        // An entry of "all" stands for a category, not for something to place: it has no preview.
        bool refresh = false;
        OnItemActivated(item, &refresh);
        return;
    }
    // A template of the type, neither placed nor registered: only its values are shown.
    selectedObject = new GameObject(item.objectName, item.folder);
    GuiOperatorsGuide* guide = GUIOPERATORSGUIDE();
    guide->SetObject(0, selectedObject, true);
    // The guide is brought up only if the build menu stays open after a choice and the guide is
    // not already showing.
    if (!GUIBUILDOPTIONS()->ClosesOnSelect() && (guide->IsHiding() || guide->IsHidden()))
    {
        guide->Show();
    }
    bool refresh = false;
    OnItemActivated(item, &refresh);
}

void GuiBuildData::OnItemActivated(const GuiBuildoptionsItemRecord& item, bool* refresh)
{
    // A carried object blocks both opening a category and starting to build.
    if (CarriedObjectBlocksAction())
    {
        return;
    }
    if (category == kAllCategory)
    {
        SetCategory(item.objectName, false, false);
        // The listed entries were those of "all": the list must be made anew.
        if (refresh)
        {
            *refresh = true;
        }
        return;
    }
    // The tool is set from the item's folder before the object is created, so creation runs with
    // the matching tool already chosen.
    ScreensHooks::Tell(&ScreensHooks::setBuildTool, item.folder);
    ScreensHooks::Ask(&ScreensHooks::createBuildObject, false, item.objectName);
}

bool GuiBuildData::GetSelectedObject(GameObjectPtr& object)
{
    // Assigned only when different; with nothing selected the caller's pointer becomes null and
    // the result is false.
    if (object.Get() != selectedObject.Get())
    {
        object = selectedObject;
    }
    return static_cast<bool>(selectedObject);
}

void GuiBuildData::ReleaseSelectedObject()
{
    selectedObject = nullptr;
}
