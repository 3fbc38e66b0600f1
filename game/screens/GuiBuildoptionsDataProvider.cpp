/*
 * Gives the data providers their default behaviour: the drop, release and deselect hooks do
 * nothing, and choosing a category merely stores its name. Both buildable checks read a missing
 * "notbuildable" as permission, so only a stored true forbids building. The carried-object check
 * stands outside the class; it asks the game through a hook and shows its message box only when
 * the answer is yes.
 */
#include "game/screens/GuiBuildoptionsDataProvider.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/components/Manager.h"
#include "game/screens/ScreensHooks.h"

namespace
{
// Button kinds of the message box: a single Ok between two empty places.
constexpr std::int32_t kNoButton = 11;
constexpr std::int32_t kOkButton = 0;
} // namespace

void GuiBuildoptionsDataProvider::OnItemDropped(const GuiBuildoptionsItemRecord&, bool*) {}

void GuiBuildoptionsDataProvider::OnItemReleased(const GuiBuildoptionsItemRecord&, bool*) {}

bool GuiBuildoptionsDataProvider::SetCategory(const std::wstring& newCategory, bool, bool)
{
    category = newCategory;
    // True even when the same category is set again, so a repeated choice also makes the grid
    // rebuild.
    return true;
}

void GuiBuildoptionsDataProvider::ReleaseSelectedObject() {}

bool GuiBuildoptionsDataProvider::IsBuildable(const DataObjectRef& object)
{
    if (!object)
    {
        return true;
    }
    // Looked up first: the getter would add a missing key to the catalogue entry.
    return !(Config::HasBool("notbuildable", object) && Config::GetBool("notbuildable", object, nullptr, false));
}

bool GuiBuildoptionsDataProvider::IsObjectBuildable(GameObjectPtr object)
{
    const bool* value = FindValue<VariableMap::Bool>(*object, NOTBUILDABLE);
    return !(value && *value);
}

bool CarriedObjectBlocksAction()
{
    if (!ScreensHooks::Ask(&ScreensHooks::isCarryingObject, false))
    {
        return false;
    }
    gui::GUIMANAGER()->ShowMessageBox(L"captionputdownobject", L"textputdownobject", kNoButton, kOkButton, kNoButton);
    return true;
}
