/*
 * Answers what the grids ask about an item and empties a pooled button for its next use. The
 * price, build index, attractiveness and named bools come from the live game object where there is
 * one, and otherwise from the catalogue data under the object name and folder; the unique flag and
 * the stage list are read from the catalogue alone. Texts come from the language object, whose
 * selected folder is shared state: a lookup selects its folder first, and the name lookup puts the
 * earlier one back.
 */
#include "game/screens/GuiItem.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ValueText.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiNumberText.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>

namespace
{
// The catalogue entry of the item, resolved; false when the store has none.
bool GuiItemResolveEntry(const std::wstring& objectName, const std::wstring& folder, DataObjectRef& ref)
{
    // The tests run left to right, so the reference is set only once the data store exists and
    // holds the entry.
    return SingletonExists<DataImpl>() && DataObjectExists(objectName, folder) && ref.Set(objectName, folder);
}

// The live game object of the item; null without one.
GameObjectPtr GuiItemLiveObject(std::uint32_t objectId)
{
    // Id 0 means the item stands for a catalogue entry only, so the manager is not asked.
    if (objectId == 0 || !SingletonExists<GameObjectManager>())
    {
        return GameObjectPtr();
    }
    return GAMEOBJECTMANAGER()->ObjectOrNull(objectId);
}

// Selects the folder for the life of the guard and the one selected before afterwards.
class GuiItemFolderGuard
{
public:
    // The earlier folder is read in the initialiser list, before the body selects the new one. The
    // language pointer is used at once and must not be null.
    GuiItemFolderGuard(LanguageImpl* language, const std::wstring& folder)
        : m_language(language), m_previous(language->GetSelectedFolder())
    {
        m_language->SelectFolder(folder);
    }
    ~GuiItemFolderGuard() { m_language->SelectFolder(m_previous); }
    // A copy would put the earlier folder back a second time, possibly after another one had been
    // selected.
    GuiItemFolderGuard(const GuiItemFolderGuard&) = delete;
    GuiItemFolderGuard& operator=(const GuiItemFolderGuard&) = delete;

private:
    LanguageImpl* m_language;
    std::wstring m_previous;
};
} // namespace

GuiItem::GuiItem() = default;

void GuiItem::Reset()
{
    // The controllers go first because their conditions were bound to this item and its overlay,
    // which the next call clears.
    ResetControllers();
    ClearForReuse();
}

void GuiItem::ClearForReuse()
{
    // The state pictures, items and background are children: deleted ones must not stay behind
    // as pointers the button would still draw.
    background = nullptr;
    std::fill(pictures.begin(), pictures.end(), nullptr);
    std::fill(items.begin(), items.end(), nullptr);
    DeleteChildren();
    // The initial values of gui::AnimButton (a fresh button to copy them from would register
    // itself with the manager on every reset).
    animateNormal = false;
    animateMouseOver = true;
    animatePressed = true;
    SetState(state);
    // Only the pointers: the grid that held the item takes it out of its list itself.
    parent = nullptr;
    ownedByParent = false;
    iconPath.clear();
    alternativeIcon.clear();
    objectName.clear();
    folder.clear();
    if (attachment)
    {
        // The attachment is not owned, so it is detached and hidden rather than deleted; otherwise
        // it would go on naming this button as its parent after the button had moved to another
        // entry.
        attachment->parent = nullptr;
        attachment->SetVisible(false);
    }
    attachment = nullptr;
    overlay = nullptr;
    objectId = 0;
    owned = false;
    buildIndex = -1;
}

bool GuiItem::IsUnique() const
{
    DataObjectRef ref;
    // An entry without the bool counts as not unique.
    return GuiItemResolveEntry(objectName, folder, ref) && Config::HasBool("unique", ref) &&
           Config::GetBool("unique", ref, nullptr, false);
}

std::wstring GuiItem::GetStageText() const
{
    if (!SingletonExists<LanguageImpl>())
    {
        return std::wstring();
    }
    LanguageImpl* language = LANGUAGE();
    // The text lookups below read from the selected folder, so it must be the item's own before
    // the early return that gives just the description.
    language->SelectFolder(folder);
    DataObjectRef ref;
    const std::vector<std::string>* stages =
        GuiItemResolveEntry(objectName, folder, ref)
            ? FindValue<VariableMap::StringList>(*ref.GetObject(), KEYREGISTRY()->GetKeyId("stagelist"))
            : nullptr;
    if (!stages)
    {
        return language->GetText(objectName).description;
    }
    if (stages->empty())
    {
        // Nothing to list: no heading and no description either.
        return std::wstring();
    }
    // With stages A and B and description D the result is the label, A and B on a line each, an
    // empty line, then D.
    std::wstring text;
    {
        // The inner block ends the guard right after the label is fetched, which selects the
        // item's folder again.
        GuiItemFolderGuard global(language, L"global");
        text = language->GetText(L"fit_in_showthemes").textual;
    }
    language->SelectFolder(L"stage");
    for (const std::string& stage : *stages)
    {
        text += L'\n';
        text += language->GetText(ToWide(stage)).textual;
    }
    // The loop left the stage folder selected. The description needs the item's folder, which also
    // stays selected for the caller as on the shorter paths.
    language->SelectFolder(folder);
    const std::wstring description = language->GetText(objectName).description;
    if (!description.empty())
    {
        text += L"\n\n";
        text += description;
    }
    return text;
}

std::wstring GuiItem::GetNameTextInFolder(const std::wstring& languageFolder) const
{
    if (!SingletonExists<LanguageImpl>())
    {
        return objectName;
    }
    // The returned text is built before the guard is destroyed, so it still comes from the
    // requested folder.
    GuiItemFolderGuard guard(LANGUAGE(), languageFolder);
    return LANGUAGE()->GetText(objectName).textual;
}

std::wstring GuiItem::GetNameText() const
{
    return GetNameTextInFolder(folder);
}

std::int32_t GuiItem::GetPrice() const
{
    // Tested first, so an owned item costs 0 even when it has a live object with a resale value.
    if (owned)
    {
        return 0;
    }
    if (const GameObjectPtr object = GuiItemLiveObject(objectId))
    {
        return ScreensHooks::Ask(&ScreensHooks::getSellValue, 0, object);
    }
    return ScreensHooks::Ask(&ScreensHooks::getItemPrice, 0, objectName, folder);
}

std::wstring GuiItem::GetPriceText() const
{
    return LongToWString(GetPrice());
}

bool GuiItem::GetBuildIndex(std::uint32_t& value) const
{
    // Set before any lookup, so that a false result leaves 0 behind.
    value = 0;
    if (const GameObjectPtr object = GuiItemLiveObject(objectId))
    {
        // A live object without the value does not end the search: the catalogue entry is tried
        // next. GetAttractiveness and GetBoolByName differ, as there a live object settles the
        // answer.
        if (const std::uint32_t* index = FindValue<VariableMap::ULong>(*object, BUILDINDEX))
        {
            value = *index;
            return true;
        }
    }
    DataObjectRef ref;
    if (!GuiItemResolveEntry(objectName, folder, ref) || !Config::Has<VariableMap::ULong>("buildindex", ref))
    {
        return false;
    }
    value = Config::GetULong("buildindex", ref, nullptr, 0);
    return true;
}

bool GuiItem::GetAttractiveness(float& value) const
{
    value = 0.0f;
    if (const GameObjectPtr object = GuiItemLiveObject(objectId))
    {
        value = ScreensHooks::Ask(&ScreensHooks::computeAttractiveness, 0.0f, object);
        if (object->TestBool(STAFF))
        {
            // A staff member's value is the count of completed skills, 3 completed giving 3.0.
            // With 0 or 1 skill in all the answer is false, while value already holds the computed
            // attractiveness.
            if (ScreensHooks::Ask(&ScreensHooks::countSkills, 0, object) < 2)
            {
                return false;
            }
            value = static_cast<float>(ScreensHooks::Ask(&ScreensHooks::countCompletedSkills, 0, object));
        }
        return true;
    }
    DataObjectRef ref;
    if (!GuiItemResolveEntry(objectName, folder, ref) || !Config::HasFloat("attractiveness", ref))
    {
        return false;
    }
    value = Config::GetFloat("attractiveness", ref, nullptr, 1.0f);
    return true;
}

std::wstring GuiItem::GetAttractivenessText() const
{
    float value = 0.0f;
    return GetAttractiveness(value) ? WStringFromFloat(value) : std::wstring();
}

void GuiItem::UpdateAttractivenessBar()
{
    if (!attractivenessBar)
    {
        return;
    }
    float value = 0.0f;
    GetAttractiveness(value);
    // Brings the value to a share of the bar: 3 gives 0.6, 5 gives 1.0, 7 gives 1.4 and is cut to
    // 1.0, and a negative value is raised to 0.
    const float product = value * 0.2f;
    // Written as "not greater" and "not less" so that a value that is not a number shows empty.
    float fill = product;
    if (!(product > 0.0f))
    {
        fill = 0.0f;
    }
    else if (!(product < 1.0f))
    {
        fill = 1.0f;
    }
    attractivenessBar->fillFraction = fill;
    attractivenessBar->UpdateBars();
    if (attractivenessBar->valueToolTip)
    {
        attractivenessBar->UpdateToolTip();
    }
    attractivenessBar->secondFraction = 0.0f;
    attractivenessBar->UpdateBars();
}

bool GuiItem::GetBoolByName(const char* keyName) const
{
    if (const GameObjectPtr object = GuiItemLiveObject(objectId))
    {
        // The object's answer is final: one that lacks the bool gives false, even if the catalogue
        // entry has it set.
        return object->HasBoolByName(keyName) && object->GetBoolByName(keyName);
    }
    DataObjectRef ref;
    if (!GuiItemResolveEntry(objectName, folder, ref))
    {
        return false;
    }
    return Config::HasBool(keyName, ref) && Config::GetBool(keyName, ref, nullptr, false);
}
