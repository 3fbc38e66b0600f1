#pragma once
// What the build options grid and its detail panel ask for their items: each data provider lists
// item records for a category and is told what the player did with an item. The grid owns one
// provider of each kind; providers are members of their screens and go with them.
#include "base/GameObject/GameObjectPtr.h"
#include "game/screens/GuiBuildoptionsItemRecord.h"

#include <set>
#include <string>
#include <vector>

class DataObjectRef;

class GuiBuildoptionsDataProvider
{
public:
    GuiBuildoptionsDataProvider() = default;
    GuiBuildoptionsDataProvider(const GuiBuildoptionsDataProvider&) = delete;
    GuiBuildoptionsDataProvider& operator=(const GuiBuildoptionsDataProvider&) = delete;

    // The player chose an item (a click).
    virtual void OnItemSelected(const GuiBuildoptionsItemRecord& item) = 0;
    // The player wants to build, buy or use the item; refresh set: the grid rebuilds its list.
    virtual void OnItemActivated(const GuiBuildoptionsItemRecord& item, bool* refresh) = 0;
    // The second and third actions on an item; nothing by default.
    virtual void OnItemDropped(const GuiBuildoptionsItemRecord& item, bool* refresh);
    virtual void OnItemReleased(const GuiBuildoptionsItemRecord& item, bool* refresh);
    // What CollectItems lists; true: the grid must rebuild its list. Stores the category and
    // answers true by default (the flags are the build list's).
    virtual bool SetCategory(const std::wstring& category, bool includeSubfolders, bool groupSubfolders);
    // The records of the current category; categories gets the "categorylist" entries of the
    // items that passed the hidden categories; a filter keeps only items listing it.
    virtual void CollectItems(std::vector<GuiBuildoptionsItemRecord>& items, std::set<std::wstring>& categories,
                              const std::string& categoryFilter, const std::vector<std::string>& hiddenCategories) = 0;
    // The object the current selection refers to; false when none.
    virtual bool GetSelectedObject(GameObjectPtr& object) = 0;
    virtual void ReleaseSelectedObject();
    // True unless the data object sets "notbuildable" (true for an empty reference).
    virtual bool IsBuildable(const DataObjectRef& object);
    // True unless the game object sets "notbuildable"; the object must exist.
    virtual bool IsObjectBuildable(GameObjectPtr object);

    const std::wstring& GetCategory() const { return category; }

protected:
    ~GuiBuildoptionsDataProvider() = default;

    std::wstring category;
};

// While the build system carries a picked-up object: the put-down message box, and true (the
// build, buy or use action is refused). Otherwise false at once.
bool CarriedObjectBlocksAction();
