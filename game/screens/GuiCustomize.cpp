/*
 * Runs the screen that lists items as a grid of entries and attaches them to, or detaches them
 * from, the avatar or the focused object. m_mode decides which: inventory modes equip the avatar,
 * object mode changes the focused object's attachments and textures. OnInit measures the layout's
 * sample pictures and must succeed before the other handlers act. A click selects an entry, the
 * buttons act on that selection, and UpdateButtons brings their state in line. Entries are
 * refilled often, so the selection is also kept as a text key with which the entry is found again.
 */
#include "game/screens/GuiCustomize.h"

#include "base/Application/Application.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Animation.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiColorSetting.h"
#include "game/screens/GuiGlobals.h"
#include "game/screens/GuiScrollBars.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SelectGameObject.h"

#include <algorithm>
#include <cwchar>

namespace
{
// Indexed by mode and kept in the same order as the keys in ItemCategoryKey: index 2 is "fodder"
// here and FODDER there. The first and last modes have no category and therefore an empty name.
const wchar_t* const kCategoryNames[kCustomizeModeCount] = {L"",        L"cure",     L"fodder",    L"tool",
                                                            L"clothes", L"treasure", L"traintool", L""};

// The entry's key as the object id it spells; 0 when it spells none.
std::uint32_t KeyToId(const std::wstring& key)
{
    // Looks only at the first character to tell an id from a name: "123" gives 123, while "hat"
    // gives 0. Callers take 0 as no object.
    if (key.empty() || !std::iswdigit(key.front()))
    {
        return 0;
    }
    return static_cast<std::uint32_t>(std::wcstoul(key.c_str(), nullptr, 10));
}

bool IsInventoryMode(CustomizeMode mode)
{
    // Includes the mode for all items, which has no category key, and leaves out object mode.
    return mode >= kCustomizeModeAll && mode < kCustomizeModeObject;
}
} // namespace

const wchar_t* ItemCategoryNames(CustomizeMode mode)
{
    // An unknown mode yields an empty string rather than null, so callers can walk the characters
    // without a check.
    return mode >= 0 && mode < kCustomizeModeCount ? kCategoryNames[mode] : L"";
}

std::int32_t ItemCategoryKey(CustomizeMode mode)
{
    static const KeyId keys[kCustomizeModeCount] = {0, CURE, FODDER, TOOL, CLOTHES, TREASURE, TRAINTOOL, 0};
    // Returns -1 for all-items mode, object mode and values out of range. IsSelectionInInventory
    // relies on the negative value to stop before using it as a key.
    return mode > kCustomizeModeAll && mode < kCustomizeModeObject ? static_cast<std::int32_t>(keys[mode]) : -1;
}

GuiCustomize::GuiCustomize() : GuiScreen<GuiCustomize>(L"customize") {}

GuiCustomize::~GuiCustomize()
{
    // The pooled components go with their pools; the grid must not list them meanwhile.
    ClearItems();
}

GuiCustomize* GUICUSTOMIZE()
{
    return GuiCustomize::Access();
}

std::uint32_t GuiCustomize::GetFocusedObjectId()
{
    // The focus is not stored in this class. It is read anew from the game's selection, so WalkTo
    // moves the screen to another object by selecting that object.
    return GetSelectedObjectId();
}

GameObjectPtr GuiCustomize::GetFocusedObject() const
{
    const std::uint32_t id = GetFocusedObjectId();
    return id != 0 && SingletonExists<GameObjectManager>() ? GAMEOBJECTMANAGER()->ObjectOrNull(id) : GameObjectPtr();
}

bool GuiCustomize::FocusedObjectHasParent() const
{
    const GameObjectPtr focused = GetFocusedObject();
    // The key's presence is tested before it is dereferenced, and a parent id of 0 counts as no
    // parent.
    return focused && focused->HasULong(PARENTID) && *focused->ULongAt(PARENTID) != 0;
}

const std::wstring& GuiCustomize::GetSelectionKey() const
{
    // Gives the returned reference something to refer to before OnInit has created m_selectionKey.
    static const std::wstring none;
    return m_selectionKey ? m_selectionKey->name : none;
}

// Records a sample picture as fractions of the cell, so that it can be rebuilt in a cell of any
// size after the sample is deleted. With a cell at x 200 and 100 wide, a picture at x 210 and 50
// wide gives 0.1 and 0.5. A cell without width or height gives 0 instead of dividing by zero.
GuiCustomize::PictureTemplate GuiCustomize::TakeTemplate(const gui::Picture& picture, const gui::Component& cell)
{
    PictureTemplate result;
    result.texture = picture.texture;
    if (picture.texelRect)
    {
        result.texel = *picture.texelRect;
        result.hasTexel = true;
    }
    const auto fraction = [](std::int32_t pixels, std::int32_t whole)
    { return whole > 0 ? static_cast<float>(pixels) / static_cast<float>(whole) : 0.0f; };
    result.cellRect = {fraction(picture.pixelX - cell.pixelX, cell.pixelWidth),
                       fraction(picture.pixelY - cell.pixelY, cell.pixelHeight),
                       fraction(picture.pixelWidth, cell.pixelWidth), fraction(picture.pixelHeight, cell.pixelHeight)};
    return result;
}

void GuiCustomize::ApplyTemplate(gui::Picture& picture, const PictureTemplate& source)
{
    picture.texture = source.texture;
    // Without a texture rectangle in the sample the picture keeps its own, and only its layout is
    // updated for the new texture.
    if (source.hasTexel)
    {
        picture.SetTexelRect(source.texel);
    }
    else
    {
        picture.UpdateLayout();
    }
}

void GuiCustomize::PlaceInCell(gui::Component& component, const std::array<float, 4>& cellRect)
{
    component.SetRelRect(cellRect[0], cellRect[1], cellRect[2], cellRect[3], true);
}

// Any missing required part returns false with m_initialized still unset, and the handlers that
// test the flag then do nothing.
bool GuiCustomize::OnInit()
{
    if (m_initialized)
    {
        return true;
    }
    m_itemName = dynamic_cast<gui::Text*>(FindChild(L"itemname", gui::GuiTypeText, false, false));
    m_caption = dynamic_cast<gui::Text*>(FindChild(L"caption", gui::GuiTypeText, false, false));
    if (!m_itemName || !m_caption)
    {
        return false;
    }
    m_itemName->SetColor(1.0f, 1.0f, 1.0f, 1.0f, true);
    BringChildToFront(m_itemName);
    SetItemNameText(SingletonExists<LanguageImpl>() ? LANGUAGE()->GetText(L"noitem").textual : L"noitem");
    BringChildToFront(m_caption);
    // This text is not added to the screen here; its name serves as the storage for the selection
    // key. The key outlives m_selected, which is dropped whenever the entries are refilled.
    m_selectionKey = std::make_unique<gui::Text>();
    m_selectionKey->name.clear();

    const GuiScreenButton<GuiCustomize> buttons[] = {
        {L"attach", &m_attach, &GuiCustomize::OnAttachClicked},
        {L"dettach", &m_detach, &GuiCustomize::OnDetachClicked},
        {L"back", &m_back, &GuiCustomize::OnBackClicked},
        {L"exitcustomize", &m_exit, &GuiCustomize::HideIfInitialized},
        {L"customize_big", &m_customize, &GuiCustomize::OnCustomizeClicked}};
    if (!GuiBindScreenButtons(this, buttons))
    {
        return false;
    }
    // Hidden until UpdateButtons finds an attached entry that can be customised.
    m_customize->SetVisible(false);

    auto* cell = dynamic_cast<gui::Picture*>(FindChild(L"item_0_0", gui::GuiTypePicture, false, false));
    auto* selection = dynamic_cast<gui::Picture*>(FindChild(L"selecteditem_0_0", gui::GuiTypePicture, false, false));
    auto* attached = dynamic_cast<gui::Picture*>(FindChild(L"attacheditem_0_0", gui::GuiTypePicture, false, false));
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    if (!cell || !selection || !attached || !cell->GetVectorIndex(columns, rows))
    {
        return false;
    }
    // All three are measured against the first cell, and this must happen before the loop below
    // deletes the selection and attachment samples.
    m_cell = TakeTemplate(*cell, *cell);
    m_selection = TakeTemplate(*selection, *cell);
    m_attached = TakeTemplate(*attached, *cell);
    // The small button is measured after the grid has been set up, so its position is taken from
    // these saved numbers and not from the cell.
    const std::array<std::int32_t, 4> cellPixels{cell->pixelX, cell->pixelY, cell->pixelWidth, cell->pixelHeight};

    m_grid = dynamic_cast<gui::ScrollableContainer*>(FindChild(L"item", gui::GuiTypeScrollableContainer, false, false));
    if (!m_grid || !GuiAttachScrollBar(m_grid, this, L"scrollitem_top", L"scrollitem_bottom", L"scrollitem_back",
                                       L"scrollitem_thumb", false))
    {
        return false;
    }
    std::int32_t cellWidth = 0;
    std::int32_t cellHeight = 0;
    if (!GuiSetupGridFromTemplates(m_grid, this, L"item", cellWidth, cellHeight))
    {
        return false;
    }

    m_smallButtonTemplate = dynamic_cast<gui::Button*>(FindChild(L"customize_0_0", gui::GuiTypeButton, false, false));
    // Optional: without this button the screen still initialises. It is hidden, not deleted,
    // because m_smallButtonTemplate keeps pointing to it.
    if (m_smallButtonTemplate)
    {
        const auto fraction = [](std::int32_t pixels, std::int32_t whole)
        { return whole > 0 ? static_cast<float>(pixels) / static_cast<float>(whole) : 0.0f; };
        m_smallButtonRect = {fraction(m_smallButtonTemplate->pixelX - cellPixels[0], cellPixels[2]),
                             fraction(m_smallButtonTemplate->pixelY - cellPixels[1], cellPixels[3]),
                             fraction(m_smallButtonTemplate->pixelWidth, cellPixels[2]),
                             fraction(m_smallButtonTemplate->pixelHeight, cellPixels[3])};
        m_smallButtonTemplate->SetVisible(false);
    }
    // Removes the layout's sample pictures now that their measures are taken. With two columns and
    // one row this deletes both selection and attachment pictures and "customize_1_0", but keeps
    // "customize_0_0" as the template. The lower limit of 1 makes sure that cell 0_0 is handled
    // even when a count is 0, and deleting a part that was not found does nothing.
    for (std::int32_t row = 0; row < std::max(rows, 1); ++row)
    {
        for (std::int32_t column = 0; column < std::max(columns, 1); ++column)
        {
            const std::wstring at = std::to_wstring(column) + L"_" + std::to_wstring(row);
            delete GuiFindNamedPart(this, L"selecteditem_" + at);
            delete GuiFindNamedPart(this, L"attacheditem_" + at);
            if (column != 0 || row != 0)
            {
                delete GuiFindNamedPart(this, L"customize_" + at);
            }
        }
    }
    // Must be set before ClearSelection, which returns at once on a screen that is not
    // initialised.
    m_initialized = true;
    ++m_layoutGeneration;
    ClearSelection();
    return true;
}

bool GuiCustomize::ReadCustomConfig(const DataObjectRef& config)
{
    for (CustomizeMode mode = 0; mode < kCustomizeModeCount; ++mode)
    {
        // Builds one key per mode, such as "equippablestates_tool". The category names are plain
        // ASCII, so narrowing them loses nothing. A mode whose list is missing gets no entry from
        // here, and UpdateButtons does not restrict a mode without an entry.
        std::string key = "equippablestates_";
        for (const wchar_t* c = ItemCategoryNames(mode); *c; ++c)
        {
            key.push_back(static_cast<char>(*c));
        }
        GameObject* object = config.GetObject().Get();
        bool found = false;
        const std::vector<std::string>* states = object && object->HasStringListByName(key.c_str())
                                                     ? object->GetStringListByName(key.c_str(), &found)
                                                     : nullptr;
        if (states && found)
        {
            m_equippableStates[mode] = *states;
        }
    }
    return true;
}

void GuiCustomize::OnShow()
{
    if (!m_initialized)
    {
        return;
    }
    if (SingletonExists<GuiBuildoptions>() && GUIBUILDOPTIONS()->IsShown())
    {
        GUIBUILDOPTIONS()->Hide();
    }
    // A copy, not a reference: ClearSelection below empties the very string that GetSelectionKey
    // returns.
    const std::wstring savedKey = GetSelectionKey();
    // Dropped before the entries are refilled, so that ClearSelection does not reach through a
    // pointer into the previous filling.
    m_selected = nullptr;
    m_shown = true;
    ForgetLookups();
    FillItems();
    ClearSelection();
    gui::Container::Show();
    if (!savedKey.empty())
    {
        // The earlier selection comes back only if the new filling still has an entry with that
        // key; otherwise the screen opens with nothing selected.
        if (GuiCustomizeItem* entry = FindEntryByKey(savedKey))
        {
            SelectEntry(entry);
        }
    }
}

void GuiCustomize::OnHide()
{
    // The colour panel belongs to the selected entry and must not stay open without this screen.
    // It is asked for only if it exists, so hiding does not create it.
    if (SingletonExists<GuiColorSetting>())
    {
        GUICOLORSETTING()->Hide();
    }
    gui::Container::Hide();
    m_shown = false;
}

void GuiCustomize::Unload()
{
    // The entries go first, while the grid pointer is still set.
    ClearItems();
    ForgetLookups();
    // With the flag cleared the handlers stop using the pointers reset below, and a later OnInit
    // looks the parts up again instead of returning early.
    m_initialized = false;
    m_shown = false;
    m_itemName = nullptr;
    m_caption = nullptr;
    m_attach = m_detach = m_back = m_exit = m_customize = nullptr;
    m_grid = nullptr;
    m_smallButtonTemplate = nullptr;
    GuiAppContainer::Unload();
}

void GuiCustomize::OpenForFocusedObject()
{
    // A deferred screen is initialised on first use. If that fails, the mode is left as it was.
    if (!m_initialized && deferred)
    {
        Init(false);
    }
    if (!m_initialized)
    {
        return;
    }
    const CustomizeMode previous = m_mode;
    // Set before Show, so that the filling done in OnShow is already the one for object mode. A
    // screen already shown in another mode is refilled in place, and one already in object mode is
    // left alone.
    m_mode = kCustomizeModeObject;
    if (!m_shown)
    {
        Show();
    }
    else if (previous != kCustomizeModeObject)
    {
        FillItems();
        ClearSelection();
    }
}

void GuiCustomize::Refresh()
{
    if (!m_initialized || !m_shown)
    {
        return;
    }
    FillItems();
    // The selection is kept only in a category mode and while the avatar still owns the item. In
    // object mode it is always cleared here, which is why AttachEntry finds the entry again after
    // calling this.
    GuiCustomizeItem* keep = IsSelectionInInventory() ? FindEntryByKey(GetSelectionKey()) : nullptr;
    if (keep)
    {
        // Reset first so that SelectEntry does not try to remove the highlight from an entry of
        // the previous filling.
        m_selected = nullptr;
        SelectEntry(keep);
    }
    else
    {
        ClearSelection();
    }
    UpdateButtons();
}

bool GuiCustomize::IsSelectionInInventory() const
{
    const std::int32_t key = ItemCategoryKey(m_mode);
    const std::uint32_t avatar = GetCustomizeAvatarId();
    // Modes without a category key, a missing avatar and an empty selection all answer false.
    if (key < 0 || avatar == 0 || GetSelectionKey().empty() || !SingletonExists<GameObjectManager>())
    {
        return false;
    }
    const std::uint32_t id = KeyToId(GetSelectionKey());
    for (const std::uint32_t item : GetCustomizeInventory(avatar))
    {
        // Owning the id is not enough: the object must still exist and carry the flag of the
        // current category. Only the matching id is looked up.
        const GameObjectPtr object = item == id ? GAMEOBJECTMANAGER()->ObjectOrNull(item) : GameObjectPtr();
        if (object && object->TestBool(static_cast<KeyId>(key)))
        {
            return true;
        }
    }
    return false;
}

void GuiCustomize::SelectEntry(GuiCustomizeItem* entry)
{
    // A null entry leaves the present selection as it is, so callers may pass the result of a
    // failed lookup.
    if (!m_initialized || !entry)
    {
        return;
    }
    // The old entry loses its highlight before the new one gets it. Selecting the same entry twice
    // therefore ends with it highlighted.
    if (m_selected)
    {
        m_selected->selected = false;
        // The state itself does not change; it is set again after the flag so that the entry can
        // show the new flag.
        m_selected->SetState(m_selected->state);
        if (m_selected->selectionPicture)
        {
            m_selected->selectionPicture->SetVisible(false);
        }
    }
    m_selected = entry;
    entry->selected = true;
    entry->SetState(entry->state);
    if (entry->selectionPicture)
    {
        entry->selectionPicture->SetVisible(true);
    }
    // Keeps the key in step with m_selected, since the attach and customise buttons work from the
    // key.
    m_selectionKey->name = entry->name;
    ShowColorSettingFor(entry);
    SetItemNameText(entry->GetNameText());
    UpdateButtons();
}

void GuiCustomize::ShowColorSettingFor(GuiCustomizeItem* entry)
{
    // An entry with its own object is coloured through that object. A texture entry has none, so
    // in object mode the focused object is coloured instead. Other entries without an object get
    // no panel.
    const bool textureEntry = !entry->IsAttachment() && m_mode == kCustomizeModeObject;
    const std::uint32_t target = entry->objectId != 0 ? entry->objectId : GetFocusedObjectId();
    const bool editable = entry->objectId != 0 ? GuiColorSettingCanEdit(entry->objectId)
                                               : textureEntry && GuiColorSettingCanEdit(GetFocusedObjectId());
    // The panel is reached through its accessor only when it is to be shown. The other branch
    // hides one that already exists. The object id is set before Show so that the panel opens for
    // the right object.
    if (IsEntryAttached(entry) && editable)
    {
        GuiColorSetting* colors = GUICOLORSETTING();
        colors->objectId = target;
        colors->Show();
    }
    else if (SingletonExists<GuiColorSetting>())
    {
        GUICOLORSETTING()->Hide();
    }
}

void GuiCustomize::SetItemNameText(const std::wstring& text)
{
    // The same text again would only be wrapped again.
    if (m_itemName && m_itemName->GetText() != text)
    {
        m_itemName->SetText(text, true);
    }
}

// Clears key, highlight and pointer together, then shows the text for no item. It needs entries
// that are still valid, so callers that refill reset m_selected first or rely on the filling for
// it.
void GuiCustomize::ClearSelection()
{
    if (!m_initialized)
    {
        return;
    }
    m_selectionKey->name.clear();
    if (m_selected)
    {
        m_selected->selected = false;
        m_selected->SetState(m_selected->state);
        if (m_selected->selectionPicture)
        {
            m_selected->selectionPicture->SetVisible(false);
        }
        m_selected = nullptr;
    }
    if (SingletonExists<LanguageImpl>())
    {
        LanguageImpl* language = LANGUAGE();
        // The text is looked up in the "inventory" folder, so that folder is selected first unless
        // it already is. It stays selected afterwards.
        if (language->GetSelectedFolder() != L"inventory")
        {
            language->SelectFolder(L"inventory");
        }
        // Looked up until a non-empty text is found and then reused. Until then the label "noitem"
        // itself is shown.
        if (m_noItemText.empty())
        {
            m_noItemText = language->GetText(L"noitem").textual;
        }
    }
    static const std::wstring label = L"noitem";
    SetItemNameText(m_noItemText.empty() ? label : m_noItemText);
    UpdateButtons();
}

void GuiCustomize::UpdateButtons()
{
    if (!m_initialized)
    {
        return;
    }
    const auto states = m_equippableStates.find(m_mode);
    // A list restricts an inventory mode to the application states it names. In any other state
    // the three action buttons are disabled and their visibility stays as it was. Object mode and
    // modes without a list skip this check.
    if (IsInventoryMode(m_mode) && states != m_equippableStates.end())
    {
        const Application* application = GetApplication();
        const std::string current = application ? application->GetCurrentStateName() : std::string();
        if (std::find(states->second.begin(), states->second.end(), current) == states->second.end())
        {
            m_attach->SetEnabled(false);
            m_detach->SetEnabled(false);
            m_customize->SetEnabled(false);
            return;
        }
    }
    const bool hasParent = FocusedObjectHasParent();
    // Exit and back exclude each other: an object that hangs on a parent offers the way back to
    // it, and any other object offers the way out.
    m_exit->SetVisible(!hasParent);
    m_back->SetVisible(hasParent);
    if (!m_selected)
    {
        m_attach->SetEnabled(false);
        m_detach->SetEnabled(false);
        m_customize->SetEnabled(false);
        return;
    }
    m_customize->SetEnabled(true);
    m_attach->SetEnabled(true);
    const bool attached = IsEntryAttached(m_selected);
    // A default entry may be attached but offers no detaching. For an ordinary entry detach is
    // shown while it is attached and attach while it is not, so one of the two is visible.
    if (!m_selected->isDefault)
    {
        m_detach->SetEnabled(attached);
        m_detach->SetVisible(attached);
    }
    else
    {
        m_detach->SetEnabled(false);
        m_detach->SetVisible(false);
    }
    m_customize->SetVisible(attached && CanCustomizeEntry(m_selected));
    m_attach->SetVisible(!attached);
}

void GuiCustomize::OnAttachClicked()
{
    if (!m_initialized || GetSelectionKey().empty() || m_attach->IsDisabled())
    {
        return;
    }
    // Attaching can refill the grid through Refresh, so the scroll position is taken before and
    // put back after.
    const float position = m_grid->GetScrollPosition();
    // A key that is a name and not a number becomes 0, which sends AttachEntry down its route for
    // entries without an existing object.
    AttachEntry(KeyToId(GetSelectionKey()));
    m_grid->SetScrollPosition(position);
    UpdateButtons();
    UpdateAttachedOverlays();
}

void GuiCustomize::OnDetachClicked()
{
    if (!m_initialized || !m_selected || m_attach->IsDisabled())
    {
        return;
    }
    const float position = m_grid->GetScrollPosition();
    DetachEntry(m_selected);
    // Limited to the range 0 to 1 before it is applied to the grid again.
    m_grid->SetScrollPosition(std::clamp(position, 0.0f, 1.0f));
    UpdateButtons();
    UpdateAttachedOverlays();
}

void GuiCustomize::WalkTo(std::uint32_t objectId)
{
    // The focus has to change first, because the button update below reads the focused object to
    // choose between back and exit. Both going back to the parent and stepping into an attached
    // item come through here.
    SelectGameObject(objectId, false);
    FillItems();
    ClearSelection();
    UpdateButtons();
}

void GuiCustomize::OnBackClicked()
{
    if (!m_initialized)
    {
        return;
    }
    const GameObjectPtr focused = GetFocusedObject();
    if (focused && focused->HasULong(PARENTID) && *focused->ULongAt(PARENTID) != 0)
    {
        WalkTo(*focused->ULongAt(PARENTID));
    }
}

void GuiCustomize::OnCustomizeClicked()
{
    if (!m_initialized || GetSelectionKey().empty())
    {
        return;
    }
    const std::uint32_t id = KeyToId(GetSelectionKey());
    // Only an entry that stands for an existing object can be stepped into; a key that is a name
    // gives 0 and nothing happens.
    if (id != 0 && SingletonExists<GameObjectManager>() && GAMEOBJECTMANAGER()->ObjectOrNull(id))
    {
        WalkTo(id);
    }
}

GuiCustomizeItem* GuiCustomize::AsEntry(gui::Component* sender) const
{
    auto* entry = dynamic_cast<GuiCustomizeItem*>(sender);
    // The cast alone is not enough: an entry component that is not in the current list is refused
    // as well, and a null sender also gives null.
    return entry && std::find(m_entries.begin(), m_entries.end(), entry) != m_entries.end() ? entry : nullptr;
}

void GuiCustomize::OnItemClicked(gui::Component* sender)
{
    if (m_initialized)
    {
        SelectEntry(AsEntry(sender));
    }
}

void GuiCustomize::OnItemDoubleClicked(gui::Component* sender)
{
    if (!m_initialized)
    {
        return;
    }
    SelectEntry(AsEntry(sender));
    if (!m_selected)
    {
        return;
    }
    // An attached ordinary entry is detached by a double click. An attached default entry is
    // opened instead, unless it carries "notcustomizeable". An entry that is not attached is
    // attached only if the attach button could be clicked at this moment.
    if (IsEntryAttached(m_selected))
    {
        if (!m_selected->isDefault)
        {
            OnDetachClicked();
        }
        else if (!m_selected->GetBoolByName("notcustomizeable"))
        {
            OnCustomizeClicked();
        }
    }
    else if (m_attach->visible && !m_attach->IsDisabled())
    {
        OnAttachClicked();
    }
}

void GuiCustomize::OnSmallCustomizeClicked(gui::Component* sender)
{
    // The sender is the small button, and its parent is the entry it belongs to.
    if (GuiCustomizeItem* entry = sender ? AsEntry(sender->parent) : nullptr)
    {
        entry->OnCustomizeButtonClicked();
    }
}

// Takes one of three routes. An id of an existing object is equipped on the avatar; otherwise, in
// object mode, the selected entry either creates a new attachment on the focused object or sets
// one of its textures.
void GuiCustomize::AttachEntry(std::uint32_t itemId)
{
    if (!m_initialized || !SingletonExists<GameObjectManager>())
    {
        return;
    }
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    if (itemId != 0 && manager->ObjectOrNull(itemId))
    {
        const std::uint32_t target = GetEquipTarget(itemId);
        GameObjectPtr avatar;
        GetUserAvatar(avatar);
        // The avatar carries out the equipping, so without one the request is logged and dropped.
        if (!avatar)
        {
            LogConsoleFormat(LOGSOURCE(), L"can't equip item without an active avatar");
            return;
        }
        CustomizeEquipItem(avatar->GetId(), itemId, target);
        StopCustomizeAvatar(avatar);
        return;
    }
    const GameObjectPtr focused = GetFocusedObject();
    if (m_mode != kCustomizeModeObject || !focused || !m_selected)
    {
        return;
    }
    if (m_selected->IsAttachment())
    {
        const std::uint32_t made = CreateCustomizeAttachment(focused, m_selected->objectName, m_selected->folder);
        // An id of 0 means that nothing was created, so list and selection stay untouched.
        if (made == 0)
        {
            return;
        }
        const std::wstring key = std::to_wstring(made);
        Refresh();
        // Refresh has cleared the selection in object mode, so the entry is looked up by the new
        // object's id. m_selected is set directly here and not through SelectEntry, which is why
        // the key has to be written by hand below.
        if (!m_selected)
        {
            m_selected = FindEntryByKey(key);
        }
        if (m_selected)
        {
            m_selected->objectId = made;
        }
        m_selectionKey->name = key;
        return;
    }
    // A fur index of 0 or more marks a fur entry; otherwise the plain texture index counts. Both
    // values are copied before Refresh, because the entry they come from may not survive the
    // refilling.
    const bool fur = m_selected->furTextureIndex >= 0;
    const std::int32_t index = fur ? m_selected->furTextureIndex : m_selected->textureIndex;
    SetCustomizeTextureChoice(focused, index, fur);
    Refresh();
    if (!m_selected)
    {
        m_selected = FindEntryByTextureIndex(index, fur);
    }
}

void GuiCustomize::DetachEntry(GuiCustomizeItem* entry)
{
    if (!m_initialized || !entry || !SingletonExists<GameObjectManager>())
    {
        return;
    }
    if (entry->IsAttachment())
    {
        // The attached object may have gone since the list was filled; then there is nothing to
        // detach.
        if (!GAMEOBJECTMANAGER()->ObjectOrNull(entry->objectId))
        {
            return;
        }
        // In the inventory modes the avatar takes the item off and the selection stays. In object
        // mode the attachment is removed, and on success the selection is dropped because its
        // object no longer exists.
        if (IsInventoryMode(m_mode))
        {
            GameObjectPtr avatar;
            GetUserAvatar(avatar);
            if (!avatar)
            {
                LogConsoleFormat(LOGSOURCE(), L"can't equip item without an active avatar");
                return;
            }
            CustomizeUnequipItem(avatar->GetId(), entry->objectId, GetEquipTarget(entry->objectId));
            StopCustomizeAvatar(avatar);
        }
        else if (RemoveCustomizeAttachment(entry->objectId))
        {
            m_selected = nullptr;
            m_selectionKey->name.clear();
        }
        return;
    }
    const GameObjectPtr focused = GetFocusedObject();
    if (focused)
    {
        // A texture entry has no object to remove, so the choice is set to -1 instead of an index.
        // The last argument tells whether the fur or the plain texture is meant.
        SetCustomizeTextureChoice(focused, -1, entry->furTextureIndex >= 0);
    }
}
