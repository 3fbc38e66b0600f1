/*
 * Fills a grid of item buttons, either with what the avatar owns in one category or with the
 * customizing choices of the selected object, and tracks one selection. Fill releases the old
 * buttons, collects new ones through FillInventory or FillCustomize and hands them to PlaceItems,
 * which adds icons, markers and handlers. Buttons and pictures are pooled, so pointers to them
 * hold until the next Fill. The selection is therefore also kept as a name in m_selectionHolder,
 * by which OnShow and Refresh find the button again. UpdateButtons sets the action buttons from
 * the selection and the application's state.
 */
#include "game/screens/GuiInventory.h"

#include "base/Application/Application.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Callback.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiColorSetting.h"
#include "game/screens/GuiCustomizableFoods.h"
#include "game/screens/GuiCustomize.h"
#include "game/screens/GuiFrontMenuInventory.h"
#include "game/screens/GuiGlobals.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/GuiItemCells.h"
#include "game/screens/GuiItemGridLayout.h"
#include "game/screens/GuiItemLookups.h"
#include "game/screens/GuiKeyCodes.h"
#include "game/screens/GuiSetText.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SelectGameObject.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <set>

namespace
{
constexpr std::uint16_t kDeleteKey = 46;
constexpr const wchar_t* kFoodFolder = kGuiFoodFolder;

// Gives null when no language object exists; callers then fall back to the raw text key.
LanguageImpl* Language()
{
    return SingletonExists<LanguageImpl>() ? LANGUAGE() : nullptr;
}

// An empty pointer answers for id 0 and for a missing object manager, so callers test the result
// instead of the id.
GameObjectPtr FindObject(std::uint32_t id)
{
    return id != 0 && SingletonExists<GameObjectManager>() ? GAMEOBJECTMANAGER()->ObjectOrNull(id) : GameObjectPtr();
}

// The object id a selection name spells; 0 for none.
std::uint32_t IdOfName(const std::wstring& name)
{
    // The first character decides: "noitem" gives 0, while "12a" gives 12, because wcstoul stops
    // at the first character that is no digit. Names starting with a sign or a space, which
    // wcstoul itself would accept, are refused.
    if (name.empty() || !std::iswdigit(name.front()))
    {
        return 0;
    }
    return static_cast<std::uint32_t>(std::wcstoul(name.c_str(), nullptr, 10));
}

bool IsInventoryCategory(std::int32_t category)
{
    // The upper end is left out, so the customize category does not count and UpdateButtons
    // applies no list of states to it.
    return category >= GuiInventory::kCategoryAll && category < GuiInventory::kCategoryCustomize;
}

// The first owned item of the type, else 0.
std::uint32_t FirstOwned(const std::vector<std::uint32_t>& owned, const std::wstring& name, const std::wstring& folder)
{
    // A type is a name and a folder together, so an equal name in another folder does not match.
    // With several matches the order of the list decides.
    for (const std::uint32_t id : owned)
    {
        const GameObjectPtr object = FindObject(id);
        if (object && object->GetName() == name && object->GetFolder() == folder)
        {
            return id;
        }
    }
    return 0;
}

// Replaces the first "#" by the first value and the next one by the second.
std::wstring FillHashes(std::wstring text, const std::wstring& first, const std::wstring& second)
{
    std::size_t at = text.find(L'#');
    if (at != std::wstring::npos)
    {
        text.replace(at, 1, first);
        // The search goes on behind the inserted text, so a # inside the first value is left
        // alone. "Sell # for #?" with "Hat" and "20" becomes "Sell Hat for 20?"; a text with fewer
        // marks leaves the remaining values unused.
        at = text.find(L'#', at + first.size());
        if (at != std::wstring::npos)
        {
            text.replace(at, 1, second);
        }
    }
    return text;
}

// The default for askQuestion, set by the constructor. OnSell asks through that member, not
// straight through the message box.
int AskThroughGui(const std::wstring& caption, const std::wstring& text)
{
    return gui::GUIMANAGER()->ShowMessageBox(caption, text, gui::kMessageBoxYes, gui::kMessageBoxNoButton,
                                             gui::kMessageBoxNo, {}, {}, {}, L"notrans");
}
} // namespace

GuiInventory::GuiInventory() : GuiScreen<GuiInventory>(L"inventory"), askQuestion(&AskThroughGui)
{
    startPosMovingIn = {1.5f, 0.0f};
}

GuiInventory::~GuiInventory()
{
    // The pooled buttons go with their pools; the grid must not list them meanwhile.
    if (m_grid)
    {
        m_grid->DeleteItems();
    }
}

GuiInventory* GUIINVENTORY()
{
    return GuiInventory::Access();
}

const std::wstring& GuiInventory::GetSelectionName() const
{
    // A static empty string backs the returned reference for as long as OnInit has not made the
    // holder.
    static const std::wstring none;
    return m_selectionHolder ? m_selectionHolder->name : none;
}

gui::Button* GuiInventory::GetButton(const std::wstring& name) const
{
    // Built on each call from the members, so it follows what OnInit has bound. A name outside the
    // table gives null.
    const std::pair<const wchar_t*, gui::Button*> buttons[] = {
        {L"exit", m_exit},       {L"exitinventory", m_exitInventory}, {L"sell", m_sell}, {L"attach", m_attach},
        {L"dettach", m_dettach}, {L"customize", m_customize}};
    for (const auto& [buttonName, button] : buttons)
    {
        if (name == buttonName)
        {
            return button;
        }
    }
    return nullptr;
}

bool GuiInventory::OnInit()
{
    // A second call must not replace the selection holder, because PlaceItems hands its pointer to
    // the animation setup of the buttons.
    if (loaded)
    {
        return true;
    }
    m_itemNameText = GuiFindItemPart<gui::Text>(this, L"itemname", gui::GuiTypeText);
    m_valueText = GuiFindItemPart<gui::Text>(this, L"value", gui::GuiTypeText);
    if (!m_itemNameText || !m_valueText)
    {
        return false;
    }
    m_itemNameText->SetColor(1.0f, 1.0f, 1.0f, 1.0f, true);
    BringChildToFront(m_itemNameText);
    LanguageImpl* language = Language();
    m_itemNameText->SetText(language ? language->GetText(L"noitem").textual : L"noitem", true);
    // This text has no parent and serves as a carrier: its name is the name of the selected
    // button, and an empty name means no selection.
    m_selectionHolder = std::make_unique<gui::Text>();
    m_selectionHolder->name.clear();

    const GuiScreenButton<GuiInventory> buttons[] = {
        {L"attach", &m_attach, &GuiInventory::OnAttach},
        {L"dettach", &m_dettach, &GuiInventory::OnDettach},
        {L"sell", &m_sell, &GuiInventory::OnSell},
        {L"exit", &m_exit, &GuiInventory::HideIfInitialized},
        {L"exitinventory", &m_exitInventory, &GuiInventory::HideIfInitialized},
        {L"customize", &m_customize, &GuiInventory::OnCustomize}};
    if (!GuiBindScreenButtons(this, buttons))
    {
        return false;
    }
    // The labels wait until the binding has succeeded, since each entry's button pointer is
    // dereferenced here.
    for (const auto& entry : buttons)
    {
        GuiAttachButtonLabel(this, *entry.button);
    }
    m_sell->AddHotKey(kDeleteKey);
    m_customize->SetVisible(false);

    const wchar_t* const markerNames[] = {L"selecteditem", L"attacheditem"};
    GuiCellPicture markers[2];
    GuiItemGridLayout layout;
    // The markers come back in the order of markerNames: index 0 marks the selected item, index 1
    // an attached one.
    const bool bound = GuiBindItemGridLayout(this, markerNames, markers, layout);
    // Copied before the result is tested, so a part that was found is kept even when the binding
    // fails, and the destructor can still empty the grid.
    m_description = layout.description;
    m_descriptionText = layout.descriptionText;
    m_grid = layout.grid;
    if (!bound)
    {
        return false;
    }
    m_cell = layout.cell;
    m_marker = markers[0];
    m_attached = markers[1];
    // The achievement menu's position markers share the layout; they are never seen.
    for (const wchar_t* name : {L"setposition_buildoptions", L"setposition_objectinfo"})
    {
        if (gui::Component* part = GuiFindNamedPart(this, name))
        {
            part->SetVisible(false);
        }
    }
    return true;
}

// Reads one list of application states per category, from the key "equippablestates_" followed by
// the category's name. A category without such a list gets no entry, which UpdateButtons takes as
// no restriction. The result is true even when the config has no object.
bool GuiInventory::ReadCustomConfig(const DataObjectRef& config)
{
    GameObject* object = config.GetObject().Get();
    for (std::int32_t category = 0; category < kCategoryCount; ++category)
    {
        const std::string key = "equippablestates_" + ToNarrow(ItemCategoryNames(category));
        bool found = false;
        const std::vector<std::string>* states = object && object->HasStringListByName(key.c_str())
                                                     ? object->GetStringListByName(key.c_str(), &found)
                                                     : nullptr;
        if (states && found)
        {
            m_equippableStates[category] = *states;
        }
    }
    return true;
}

void GuiInventory::ShowCategory(std::int32_t category)
{
    if (!EnsureLoaded())
    {
        return;
    }
    const std::int32_t previous = m_category;
    // Set before Show, because OnShow fills the grid from m_category.
    m_category = category;
    if (!IsShown())
    {
        Show();
    }
    else if (category != previous)
    {
        // Reached when the screen is already open. Choosing the category already shown keeps both
        // the list and the selection.
        Fill();
        ClearSelection();
    }
    if (category == kCategoryCustomize)
    {
        GUICOLORSETTING()->Show();
    }
    else
    {
        HideColorSetting();
    }
}

void GuiInventory::HideColorSetting()
{
    // Tested first, because there is nothing to hide when the colour screen does not exist.
    if (SingletonExists<GuiColorSetting>())
    {
        GUICOLORSETTING()->Hide();
    }
}

void GuiInventory::OnShow()
{
    if (!loaded)
    {
        return;
    }
    if (SingletonExists<GuiBuildoptions>() && GUIBUILDOPTIONS()->IsShown())
    {
        GUIBUILDOPTIONS()->Hide();
    }
    // A copy, not a reference: ClearSelection below empties the holder's name, and the old
    // selection is still needed after the refill.
    const std::wstring kept = GetSelectionName();
    m_selected = nullptr;
    m_shownFlag = true;
    // Icons and tooltips are remembered per type in m_lookups; dropping them makes each opening
    // look them up afresh.
    m_lookups.Forget();
    Fill();
    ClearSelection();
    gui::Container::Show();
    if (!kept.empty())
    {
        // Searches the newly placed buttons. When the kept item is no longer listed, the cleared
        // selection stands.
        if (GuiInventoryItem* item = FindItemByName(kept))
        {
            SelectItem(item);
        }
    }
    if (SingletonExists<GuiFrontMenuInventory>())
    {
        gui::GUIMANAGER()->BringChildToFront(GUIFRONTMENUINVENTORY());
    }
}

void GuiInventory::OnHide()
{
    if (!loaded)
    {
        return;
    }
    HideColorSetting();
    gui::Container::Hide();
    // From here on Refresh does nothing until the next OnShow.
    m_shownFlag = false;
    m_lookups.Forget();
}

void GuiInventory::Refresh()
{
    if (!loaded || !m_shownFlag)
    {
        return;
    }
    Fill();
    // Fill has dropped m_selected but not the holder's name, and both calls here work from that
    // name. The selection survives when its object is still owned and still belongs to the
    // category; otherwise, and in the customize category, it is cleared.
    GuiInventoryItem* keep = IsSelectionListed() ? FindItemByName(GetSelectionName()) : nullptr;
    if (keep)
    {
        SelectItem(keep);
    }
    else
    {
        ClearSelection();
    }
    UpdateButtons();
}

bool GuiInventory::IsListedInCategory(const GameObjectPtr& object) const
{
    // A negative key means the category has no boolean to test, so nothing is listed under it,
    // except in the category for all, which accepts every object. The object must not be null.
    const std::int32_t key = ItemCategoryKey(m_category);
    return m_category == kCategoryAll || (key >= 0 && object->TestBool(static_cast<KeyId>(key)));
}

bool GuiInventory::IsSelectionListed() const
{
    const std::uint32_t id = IdOfName(GetSelectionName());
    const std::uint32_t avatar = GetCustomizeAvatarId();
    if (id == 0 || avatar == 0 || m_category == kCategoryCustomize)
    {
        return false;
    }
    // Asks for the inventory anew instead of using m_items, which is as old as the last fill.
    const std::vector<std::uint32_t> items = GetCustomizeInventory(avatar);
    if (std::find(items.begin(), items.end(), id) == items.end())
    {
        return false;
    }
    const GameObjectPtr object = FindObject(id);
    return object && IsListedInCategory(object);
}

GuiInventoryItem* GuiInventory::NewItem(const std::wstring& name, const std::wstring& folder, std::uint32_t id)
{
    GuiInventoryItem* item = m_itemPool.Allocate();
    // A pooled button may have served another item before, so it is reset before the new values go
    // in.
    item->Reset();
    item->objectName = name;
    item->folder = folder;
    // Stored before the loop below, which divides id down to 0.
    item->objectId = id;
    // Written into the button's own name: a refill makes no string per button.
    wchar_t digits[10];
    // Ten characters hold the largest 32-bit id, 4294967295. The digits are written from the back:
    // 305 puts down 5, then 0, then 3, and the name becomes "305".
    wchar_t* const end = std::end(digits);
    wchar_t* first = end;
    // The body runs at least once, so id 0 gives the name "0" and not an empty one, which would
    // read as no selection. IdOfName turns "0" back into 0.
    do
    {
        *--first = static_cast<wchar_t>(L'0' + id % 10);
        id /= 10;
    } while (id != 0);
    item->name.assign(first, end);
    return item;
}

void GuiInventory::Fill()
{
    if (!loaded)
    {
        return;
    }
    // The old buttons go back to their pool before new ones are drawn, so a refill reuses them.
    // This also sets m_selected to null, and callers select or clear afterwards.
    ReleaseItems();
    // Clearing keeps the vector's capacity, so later fills of similar size need no new memory for
    // it.
    m_fill.clear();
    if (m_category == kCategoryCustomize)
    {
        FillCustomize(m_fill);
    }
    else
    {
        FillInventory(m_fill);
    }
    PlaceItems(m_fill);
    HideAttachedMarkers();
}

void GuiInventory::FillInventory(std::vector<GuiInventoryItem*>& items)
{
    GameObjectPtr avatar;
    GetUserAvatar(avatar);
    if (!avatar)
    {
        LogDebugFormat(LOGSOURCE(), L"Could not get avatar");
        // The list stays empty, and Fill still places it, which leaves a grid without buttons.
        return;
    }
    const std::uint32_t avatarId = avatar->GetId();
    m_items = GetCustomizeInventory(avatarId);
    for (const std::uint32_t id : m_items)
    {
        const GameObjectPtr object = FindObject(id);
        // Objects that the avatar cannot equip itself are left out, even when GetEquipTarget names
        // the active actor for them.
        if (!object || GetEquipTarget(id) != avatarId)
        {
            continue;
        }
        // The type path "folder\name" is the looked-up alternative icon's.
        const GuiItemLookups::Icon& icon = m_lookups.Find(object->GetName(), object->GetFolder());
        if (CustomizeIsDefaultAttachment(avatarId, icon.alternativeIcon) || !IsListedInCategory(object))
        {
            continue;
        }
        items.push_back(NewItem(object->GetName(), object->GetFolder(), id));
    }
}

void GuiInventory::FillCustomize(std::vector<GuiInventoryItem*>& items)
{
    const std::uint32_t focusedId = GetSelectedObjectId();
    const GameObjectPtr focused = FindObject(focusedId);
    if (!focused)
    {
        return;
    }
    const std::uint32_t avatar = GetCustomizeAvatarId();
    // For an actor the avatar owns, the equipped items count as owned; for another object it is
    // everything below it in the object tree. The set is ordered, so FirstOwned then picks the
    // lowest matching id.
    if (avatar != 0 && CustomizeOwnsActor(avatar, focusedId))
    {
        m_items = GetCustomizeEquippedItems(avatar, focusedId);
    }
    else
    {
        std::set<std::uint32_t> below;
        OBJECTSUBORDINATOR()->CollectDescendants(focusedId, below);
        m_items.assign(below.begin(), below.end());
    }
    const std::wstring folder = focused->GetFolder();
    // The attachable types of the object's own folder.
    m_options.clear();
    CollectCustomizeOptions(focused, m_options);
    for (const std::wstring& path : m_options)
    {
        const std::size_t cut = path.rfind(L'\\');
        // Keeps the paths whose folder part is exactly the object's folder. For "animals\cow" (11
        // characters) the path "animals\cow\bell" has its last backslash at 11 and passes;
        // "animals\cowshed\bell" has it at 15 and is skipped, as is a path with no backslash.
        if (cut == std::wstring::npos || path.compare(0, cut, folder) != 0 || cut != folder.size())
        {
            continue;
        }
        const std::wstring name = path.substr(cut + 1);
        const DataObjectRef data(name, folder);
        if (!DataObjectExists(name, folder) || Config::HasBool("notcustomizeable", data) ||
            Config::HasBool("blossom", data) || Config::HasBool("fruit", data) ||
            CustomizeIsDefaultAttachment(focusedId, path))
        {
            continue;
        }
        // The choice is listed even when nothing of its type is owned. Its object id is then 0,
        // and SelectItem keeps the sell button disabled for it.
        items.push_back(NewItem(name, folder, FirstOwned(m_items, name, folder)));
    }
    // The texture choices, then the fur texture choices.
    for (const bool fur : {false, true})
    {
        const KeyId key = fur ? FURTEXTURELIST : TEXTURELIST;
        if (!focused->HasStringList(key))
        {
            continue;
        }
        const std::vector<std::string>& textures = *focused->StringListAt(key);
        for (std::size_t i = 0; i < textures.size(); ++i)
        {
            // A texture choice has no object, hence id 0. Its position in the list is kept in
            // textureIndex or furTextureIndex, according to the list it came from.
            GuiInventoryItem* item = NewItem(ToWide(textures[i]), folder, 0);
            (fur ? item->furTextureIndex : item->textureIndex) = static_cast<std::int32_t>(i);
            items.push_back(item);
        }
    }
    // The avatar may carry food.
    if (focusedId != avatar || !SingletonExists<DataImpl>())
    {
        return;
    }
    // Reached when the avatar itself is the selected object. Food passes the same test for default
    // attachments as the other types, with its path joined from folder, backslash and name.
    for (const std::wstring& name : GuiCustomizableFoodNames())
    {
        if (CustomizeIsDefaultAttachment(focusedId, std::wstring(kFoodFolder) + L"\\" + name))
        {
            continue;
        }
        items.push_back(NewItem(name, kFoodFolder, FirstOwned(m_items, name, kFoodFolder)));
    }
}

// In the customize category the target is the selected object, whatever the item. Otherwise the
// avatar is tried first and the active actor second, so an item that fits both goes to the avatar;
// 0 means that no target was found.
std::uint32_t GuiInventory::GetEquipTarget(std::uint32_t itemId) const
{
    if (m_category == kCategoryCustomize)
    {
        return GetSelectedObjectId();
    }
    const std::uint32_t avatar = GetCustomizeAvatarId();
    if (!FindObject(itemId) || avatar == 0)
    {
        return 0;
    }
    if (CustomizeCanEquipOn(avatar, itemId))
    {
        return avatar;
    }
    const std::uint32_t actor = GetCustomizeActiveActorId();
    return actor != 0 && FindObject(actor) && CustomizeCanEquipOn(actor, itemId) ? actor : 0;
}

void GuiInventory::PlaceItems(const std::vector<GuiInventoryItem*>& items)
{
    m_shown.clear();
    m_grid->ResetGrid();
    static const std::wstring kButtonLine = L"Inventory button: #, #";
    for (GuiInventoryItem* item : items)
    {
        // Taken as a non-const reference, because the tooltip worked out below is written back for
        // further buttons of the same type.
        GuiItemLookups::Icon& icon = m_lookups.Find(item->objectName, item->folder);
        gui::Animation* animation = GuiPutLookedUpIcon(*item, icon, m_picturePool, m_animationPool, m_cell);
        m_grid->AddToGrid(item, true, false);
        LogConsoleFormat(LOGSOURCE(), kButtonLine, item->pixelWidth, item->pixelHeight);
        item->SetColor(0.5f, 0.5f, 0.5f, 0.0f, true);
        item->attachedMarker = GuiPutCellMarker(*item, m_picturePool, m_attached, true);
        item->overlay = GuiPutCellMarker(*item, m_picturePool, m_marker, false);
        if (item->background)
        {
            item->background->SetRectFrom(item, true);
        }
        if (animation)
        {
            animation->SetRelRect(0.0f, 0.0f, 1.0f, 1.0f, true);
        }
        // Ten buttons of one type call GetNameText once here; the other nine take the remembered
        // text.
        if (!icon.toolTipKnown)
        {
            icon.toolTip = item->GetNameText();
            icon.toolTipKnown = true;
        }
        item->toolTip = icon.toolTip;
        m_shown.push_back(item);
        // A reused button brings its controllers along, so the animation is set up when there are
        // none and not stacked up with each fill.
        if (item->controllers.empty())
        {
            GuiSetupItemAnimation(item, m_selectionHolder.get(), itemsResizeOver, itemsResizePressed, itemsResizeTime,
                                  itemsShowing);
        }
        // The handlers stay with the pooled button: attached on its first use only.
        if (item->CountEventHandlers() < 2)
        {
            // The limit of 2 matches the two handlers added here, so a button that already has
            // both is left alone. Without the test, a reused button would run the same handler
            // several times for one click.
            item->AddEventHandlerWithSender(gui::GuiEventClicked,
                                            NewCallback<MethodCallback1Param<GuiInventory, void, gui::Component*>>(
                                                this, &GuiInventory::OnItemClicked));
            item->AddEventHandlerWithSender(gui::GuiEventMouseDoubleClickL,
                                            NewCallback<MethodCallback1Param<GuiInventory, void, gui::Component*>>(
                                                this, &GuiInventory::OnItemDoubleClicked));
        }
    }
    m_grid->SetTextColors(textColor, textShadowColor);
    m_grid->ChildrenChanged();
}

void GuiInventory::ReleaseItems()
{
    if (!loaded)
    {
        return;
    }
    m_selected = nullptr;
    // The grid has to let go of its buttons before the pools are rewound, because a rewound pool
    // hands the same buttons out again.
    m_grid->DeleteItems();
    GuiRewindItemPools(m_itemPool, m_picturePool, m_animationPool);
    m_shown.clear();
}

// Searches the shown buttons for the sender. SelectItem, which receives the result, ignores a
// null.
GuiInventoryItem* GuiInventory::AsItem(gui::Component* sender) const
{
    return GuiFindShownItem(m_shown, sender);
}

// The name is the object id in digits, as NewItem wrote it, so "305" finds the button of object
// 305.
GuiInventoryItem* GuiInventory::FindItemByName(const std::wstring& name) const
{
    for (GuiInventoryItem* item : m_shown)
    {
        if (item->name == name)
        {
            return item;
        }
    }
    return nullptr;
}

void GuiInventory::SelectItem(GuiInventoryItem* item)
{
    if (!loaded || !item)
    {
        return;
    }
    // Clicking the selected button again skips this step, so its mark is not taken off first.
    if (m_selected && m_selected != item)
    {
        GuiSetItemMarked(m_selected, false);
    }
    m_selected = item;
    GuiSetItemMarked(item, true);
    // Kept beside the pointer because a fill drops the pointer. OnSell and OnCustomize read the
    // object id back from this name.
    m_selectionHolder->name = item->name;
    // Selling from any screen needs the level's disposal setting.
    m_sell->SetEnabled(item->objectId != 0 && m_category != kCategoryTrainTools && CommandIsDisposalEnabled());
    GuiSetTextIfChanged(m_itemNameText, item->GetNameText());
    GuiSetTextIfChanged(m_valueText, item->GetPriceText());
    GuiShowItemDescription(m_description, m_descriptionText, item->GetStageText());
    UpdateButtons();
}

void GuiInventory::ClearSelection()
{
    if (!loaded)
    {
        return;
    }
    m_selectionHolder->name.clear();
    GuiSetItemMarked(m_selected, false);
    m_selected = nullptr;
    m_sell->SetEnabled(false);
    std::wstring noItem = L"noitem";
    // Without a language object the raw key stays as the text shown.
    if (LanguageImpl* language = Language())
    {
        language->SelectFolder(L"inventory");
        noItem = language->GetText(L"noitem").textual;
    }
    GuiSetTextIfChanged(m_itemNameText, noItem);
    GuiSetTextIfChanged(m_valueText, std::wstring());
    GuiShowItemDescription(m_description, m_descriptionText, std::wstring());
    UpdateButtons();
}

void GuiInventory::UpdateButtons()
{
    if (!loaded)
    {
        return;
    }
    // A category with a list of states allows its buttons in those application states alone.
    // Without a list, or in the customize category, the selection decides. With no application,
    // the current state counts as an empty name.
    const auto states = m_equippableStates.find(m_category);
    if (IsInventoryCategory(m_category) && states != m_equippableStates.end())
    {
        const Application* application = GetApplication();
        const std::string current = application ? application->GetCurrentStateName() : std::string();
        if (std::find(states->second.begin(), states->second.end(), current) == states->second.end())
        {
            // All three buttons are disabled here, whether or not an item is selected. The double
            // click tests m_attach->enabled and so keeps to the same rule.
            m_attach->SetEnabled(false);
            m_dettach->SetEnabled(false);
            m_customize->SetEnabled(false);
            return;
        }
    }
    const bool selected = m_selected != nullptr;
    m_attach->SetEnabled(selected);
    m_dettach->SetEnabled(selected);
    m_customize->SetEnabled(selected);
    if (selected)
    {
        // Visibility changes just while something is selected; with no selection the buttons are
        // disabled but stay as visible as they were.
        m_attach->SetVisible(true);
        m_dettach->SetVisible(false);
        m_customize->SetVisible(false);
    }
}

// Fill calls this after PlaceItems, so the attached markers of a fresh list start out hidden.
void GuiInventory::HideAttachedMarkers()
{
    for (GuiInventoryItem* item : m_shown)
    {
        if (item->attachedMarker)
        {
            item->attachedMarker->SetVisible(false);
        }
    }
}

void GuiInventory::OnItemClicked(gui::Component* sender)
{
    SelectItem(AsItem(sender));
}

void GuiInventory::OnItemDoubleClicked(gui::Component* sender)
{
    // Selecting comes first because it sets m_selected and, through UpdateButtons, the enabled
    // state, both of which are tested next.
    SelectItem(AsItem(sender));
    if (loaded && m_selected && m_attach->enabled)
    {
        OnAttach();
    }
}

void GuiInventory::OnAttach()
{
    if (!loaded || GetSelectionName().empty() || !m_attach->enabled)
    {
        return;
    }
    const float position = m_grid->GetScrollPosition();
    UpdateButtons();
    HideAttachedMarkers();
    m_grid->SetScrollPosition(position);
}

void GuiInventory::OnDettach()
{
    if (!loaded || !m_selected || !m_attach->enabled)
    {
        return;
    }
    const float position = m_grid->GetScrollPosition();
    UpdateButtons();
    HideAttachedMarkers();
    m_grid->SetScrollPosition(std::clamp(position, 0.0f, 1.0f));
}

void GuiInventory::OnSell()
{
    if (!loaded)
    {
        return;
    }
    // The id comes from the holder's name, so a choice without an object, named "0", is turned
    // away below just like an empty selection.
    const std::uint32_t id = IdOfName(GetSelectionName());
    // The button may still be pressed by its hot key: the same rules as its enabled state.
    if (id == 0 || m_category == kCategoryTrainTools || !CommandIsDisposalEnabled())
    {
        return;
    }
    if (const GameObjectPtr object = FindObject(id))
    {
        // An object without a price is put to the player at 0.
        const std::wstring price =
            std::to_wstring(object->HasLong(PRICE) ? static_cast<std::int64_t>(*object->LongAt(PRICE)) : 0);
        std::wstring name = object->GetName();
        std::wstring caption = L"captionsell";
        std::wstring question = L"textsell";
        if (LanguageImpl* language = Language())
        {
            // Each text needs its own folder selected first: the item's name comes from the
            // object's folder, the caption and the question from "messagebox". Without a language
            // object the raw name and keys are used.
            language->SelectFolder(object->GetFolder());
            name = language->GetText(object->GetName()).textual;
            language->SelectFolder(L"messagebox");
            caption = language->GetText(L"captionsell").textual;
            question = language->GetText(L"textsell").textual;
        }
        // The answer No stops the sale. When askQuestion holds no function, the question is
        // skipped.
        if (askQuestion && askQuestion(caption, FillHashes(question, name, price)) == gui::kMessageBoxNo)
        {
            return;
        }
    }
    // Fill rebuilds the grid, so the scroll position is read before it and put back after it,
    // which keeps the player at the same place in the list.
    const float position = m_grid->GetScrollPosition();
    CommandDestroyObjectSold(id);
    ClearSelection();
    Fill();
    m_grid->SetScrollPosition(position);
}

void GuiInventory::OnCustomize()
{
    if (!loaded)
    {
        return;
    }
    const std::uint32_t id = IdOfName(GetSelectionName());
    // The object has to exist still; a texture choice or a type that is not owned has id 0 and
    // ends here.
    if (id == 0 || !FindObject(id))
    {
        return;
    }
    // Has to come before Fill, because FillCustomize builds its list from the selected object.
    SelectGameObject(id, false);
    Fill();
    ClearSelection();
}
