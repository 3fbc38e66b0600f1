#pragma once
// The build list: the things the player can build, read from the catalogue folders of the data
// store. A category is a data folder; its sub-folders (the folder name, a backslash, more) are
// listed with it on request, each optionally as one button standing for its variants. The pseudo
// category "all" lists one entry per category, and choosing one opens that category.
#include "game/screens/GuiBuildoptionsDataProvider.h"

#include <map>
#include <string>
#include <vector>

class GuiBuildData : public GuiBuildoptionsDataProvider
{
public:
    // The category whose entries stand for other categories.
    static constexpr const wchar_t* kAllCategory = L"all";

    GuiBuildData() = default;
    virtual ~GuiBuildData();

    // The preview object of the item goes to the operator's guide, then the item is activated
    // (an entry of "all" has no preview).
    void OnItemSelected(const GuiBuildoptionsItemRecord& item) override;
    // Refused while an object is carried; an entry of "all" opens its category and asks for a new
    // list; otherwise the build system takes the item's folder as its tool and makes the object
    // to place.
    void OnItemActivated(const GuiBuildoptionsItemRecord& item, bool* refresh) override;
    // True only for another category or other flags whose folders hold something.
    bool SetCategory(const std::wstring& category, bool includeSubfolders, bool groupSubfolders) override;
    void CollectItems(std::vector<GuiBuildoptionsItemRecord>& items, std::set<std::wstring>& categories,
                      const std::string& categoryFilter, const std::vector<std::string>& hiddenCategories) override;
    bool GetSelectedObject(GameObjectPtr& object) override;
    void ReleaseSelectedObject() override;

    // Fills the folder cache for the category (and its sub-folders with includeSubfolders); a
    // cached category answers at once unless reload. Whether anything is listed.
    bool LoadCategory(const std::wstring& category, bool reload);

    bool GetIncludeSubfolders() const { return includeSubfolders; }
    bool GetGroupSubfolders() const { return groupSubfolders; }
    const std::map<std::wstring, std::vector<std::wstring>>& GetFolderCache() const { return folderCache; }
    const GameObjectPtr& GetSelected() const { return selectedObject; }

    // The entries of "all"; the grid fills them from its setting "folderlist_all".
    std::vector<std::wstring> allCategoryNames;
    // Lists objects marked not buildable (nothing sets it yet).
    bool showNotBuildable = false;

private:
    struct Context;
    // The folder's cached names whose objects exist, without parts of other objects and, unless
    // withNotBuildable or an editor dialog is open, without those marked not buildable.
    std::vector<const std::wstring*> Candidates(const std::wstring& folder, bool withNotBuildable, Context& context);
    // Whether the entry joins the list: its categories and the filter, and outside the editor's
    // dialog the buildable test; locked by its attractiveness (never in the dialog).
    bool Admits(const Context& context, const DataObjectRef& entry, std::set<std::wstring>& categories,
                bool staffExempt, bool& locked);
    void CollectFolder(const std::wstring& folder, bool isSubfolder, Context& context,
                       std::vector<GuiBuildoptionsItemRecord>& items, std::set<std::wstring>& categories);
    void CollectFlat(Context& context, std::vector<GuiBuildoptionsItemRecord>& items,
                     std::set<std::wstring>& categories);

    bool includeSubfolders = false;
    bool groupSubfolders = false;
    // The object names of every folder loaded so far; entries are emptied and refilled, never
    // removed. Ordered, so that a category's sub-folders follow it.
    std::map<std::wstring, std::vector<std::wstring>> folderCache;
    GameObjectPtr selectedObject;
};
