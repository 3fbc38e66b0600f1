#pragma once
// What the providers over live game objects share (the trade shop's buy and sell lists and the
// avatar's inventory): their records name an object by its folder, "/", its name, ":" and its id,
// and the selection is that id, looked up again at every use, so an object that went meanwhile
// makes every action do nothing.
#include "base/GameObject/KeyId.h"
#include "game/screens/GuiBuildoptionsDataProvider.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

// The id after the last ':' of the path; 0 without one or when the text there is no number.
unsigned long ParseObjectIdFromPath(const std::wstring& path);
// The id of the object the marketplace keeps its stock in; 0 without a marketplace or object.
unsigned long GetMarketplaceObjectId();

class GuiObjectIdData : public GuiBuildoptionsDataProvider
{
public:
    // The release, then the item's object becomes the selection and the operator's guide's object.
    void OnItemSelected(const GuiBuildoptionsItemRecord& item) override;
    // False without a selection or when its object is gone.
    bool GetSelectedObject(GameObjectPtr& object) override;
    // No selection, and none in the operator's guide.
    void ReleaseSelectedObject() override;

    std::uint32_t GetSelectedObjectId() const { return selectedObjectId; }

protected:
    ~GuiObjectIdData() = default;

    // The object's "categorylist" test: entries of an object that no hidden category drops are
    // added to categories; a non-empty filter must be one of them; without the list a non-empty
    // filter drops the object. False drops it.
    static bool PassesCategories(GameObject& object, std::set<std::wstring>& categories, const std::string& filter,
                                 const std::vector<std::string>& hidden);
    // The record of a live object: path, names, id, build index and icon; the rest at its defaults.
    static GuiBuildoptionsItemRecord RecordOf(GameObjectPtr& object);
    // Visits the listed objects that still exist, pass the categories and can be built (while an
    // editor dialog is open, also those that cannot), with whether such a dialog is open.
    void ForEachListedObject(const std::vector<std::uint32_t>& ids, std::set<std::wstring>& categories,
                             const std::string& filter, const std::vector<std::string>& hidden,
                             const std::function<void(GameObjectPtr& object, bool editorDialog)>& visit);

    std::uint32_t selectedObjectId = 0;
};
