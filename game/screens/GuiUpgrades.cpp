/*
 * Shows the upgrade items of the focused object as rows with a switch each, and lets the player
 * try settings before confirming them. Showing the screen collects the item ids, copies the
 * object's lists as snapshots and builds the rows from templates found at load time. A click flips
 * the row, then writes the rows into the object's open list at once. Commit carries that list over
 * to the items, while cancelling or hiding writes the snapshot back. The snapshotPending flag
 * decides which happens, so it must be cleared before a confirmed hide and before the object id is
 * forgotten.
 */
#include "game/screens/GuiUpgrades.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiLevelSteps.h"
#include "game/screens/GuiLifeBars.h"
#include "game/screens/GuiNumberText.h"
#include "game/screens/GuiScrollBars.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SpinControlScaleMinSpeed.h"

#include <algorithm>
#include <map>

namespace
{
// The bar shows attractiveness 5 as full.
constexpr float kAttractivenessBarScale = 0.2f;
// Message-box button kinds: none on either side of the one Ok button.
constexpr std::int32_t kNoButton = 11;
constexpr std::int32_t kOkButton = 0;

// Used for the upgraded object and for its items alike. The result is an empty handle for id 0 or
// without the manager, so callers test it before use.
GameObjectPtr UpgradeObjectOf(std::uint32_t id)
{
    if (id == 0 || !SingletonExists<GameObjectManager>())
    {
        return GameObjectPtr();
    }
    return GAMEOBJECTMANAGER()->ObjectOrNull(id);
}

// A missing part leaves the screen unloaded.
template <class T> T* FindUpgradesPart(gui::Container* layer, const wchar_t* name, gui::GuiTypeId type)
{
    // A part that has the name but another class also becomes null in the cast, so it is logged
    // and counts as missing.
    T* part = dynamic_cast<T*>(layer->FindChild(name, type, false, false));
    if (!part)
    {
        LogConsoleFormat(LOGSOURCE(), L"GUI Warning: Container [#] could not get [#]", layer->name, std::wstring(name));
    }
    return part;
}

// The object must not be an empty handle; only the missing value is covered by the fallback.
float FloatOr(const GameObjectPtr& object, KeyId key, float fallback)
{
    return object->HasFloat(key) ? *object->FloatAt(key) : fallback;
}

// An existing flag is overwritten in place and has to be marked as changed by hand. An item
// without the flag gets it added by name.
void SetOpenFlag(const GameObjectPtr& item, bool open)
{
    if (item->HasBool(OPEN))
    {
        *item->BoolAt(OPEN) = open;
        item->SetBoolChanged(OPEN);
    }
    else
    {
        item->AddBool("open", open);
    }
}

// The child's rectangle inside a row, from the template's place relative to the row template.
void PlaceInRow(gui::Component* child, const gui::Component& back, std::int32_t x, std::int32_t y, std::int32_t width,
                std::int32_t height)
{
    // The sizes are at least 1 so that a collapsed template cannot cause a division by zero. With
    // a row template at x 100 and 400 wide, a child at x 300 and 40 wide gets left 0.5 and width
    // 0.1.
    const float w = static_cast<float>(std::max(back.pixelWidth, 1));
    const float h = static_cast<float>(std::max(back.pixelHeight, 1));
    child->SetRelRect(static_cast<float>(x - back.pixelX) / w, static_cast<float>(y - back.pixelY) / h,
                      static_cast<float>(width) / w, static_cast<float>(height) / h, true);
}

// Works because the row template and its parts were laid out in the same pixel space: the offset
// between them is what each row repeats.
void PlaceLikeTemplate(gui::Component* child, const gui::Component& back, const gui::Component& source)
{
    PlaceInRow(child, back, source.pixelX, source.pixelY, source.pixelWidth, source.pixelHeight);
}

// The folder is selected on every call because the language object keeps one current folder, and
// the rows alternate between "upgrade" and "upgrades". Without the language singleton the label
// itself is shown.
std::wstring UpgradeText(const wchar_t* folder, const std::wstring& label)
{
    if (!SingletonExists<LanguageImpl>())
    {
        return label;
    }
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(folder);
    return language->GetText(label).textual;
}
} // namespace

GuiUpgrades::GuiUpgradesEntry::GuiUpgradesEntry() : gui::Container(nullptr, gui::GuiTypeContainer) {}

// Exactly one of the two buttons is visible afterwards. Call it after each change of the on flag,
// which it reads but does not set.
void GuiUpgrades::GuiUpgradesEntry::ShowSwitch()
{
    enableButton->SetVisible(on);
    disableButton->SetVisible(!on);
}

// Both buttons get the state, including the hidden one, so a switch keeps it when a toggle swaps
// the buttons.
void GuiUpgrades::GuiUpgradesEntry::SetSwitchEnabled(bool enabled)
{
    enableButton->SetEnabled(enabled);
    disableButton->SetEnabled(enabled);
}

GuiUpgrades::GuiUpgrades() : GuiScreen<GuiUpgrades>(L"upgrades") {}

GuiUpgrades::~GuiUpgrades()
{
    // The rows go with the list, a child of the screen.
    rows.clear();
    // The bar was taken out of the screen's children in OnInit, so no parent deletes it.
    delete barTemplate;
    barTemplate = nullptr;
}

GuiUpgrades* GUIUPGRADES()
{
    return GuiUpgrades::Access();
}

// Finds the layout's parts, wires the two buttons, prepares the bar template and sets up the
// one-column grid. It returns false as soon as something needed is missing, and the other methods
// test the loaded flag before touching the parts.
bool GuiUpgrades::OnInit()
{
    // A loaded screen must not run through this twice, or the buttons would get their click
    // handlers a second time.
    if (loaded)
    {
        return true;
    }
    cancelButton = FindUpgradesPart<gui::Button>(this, L"cancel", gui::GuiTypeButton);
    okButton = FindUpgradesPart<gui::Button>(this, L"ok", gui::GuiTypeButton);
    captionText = FindUpgradesPart<gui::Text>(this, L"captiontext", gui::GuiTypeText);
    backTemplate = FindUpgradesPart<gui::Picture>(this, L"containerback", gui::GuiTypePicture);
    disableTemplate = FindUpgradesPart<gui::Button>(this, L"disable", gui::GuiTypeButton);
    enableTemplate = FindUpgradesPart<gui::Button>(this, L"enable", gui::GuiTypeButton);
    costsTemplate = FindUpgradesPart<gui::Picture>(this, L"costs", gui::GuiTypePicture);
    nameTemplate = FindUpgradesPart<gui::Text>(this, L"text1", gui::GuiTypeText);
    valueTemplate = FindUpgradesPart<gui::Text>(this, L"value1", gui::GuiTypeText);
    auto* empty = FindUpgradesPart<gui::Picture>(this, L"attractivenessempty", gui::GuiTypePicture);
    auto* full = FindUpgradesPart<gui::Picture>(this, L"attractivenessfull", gui::GuiTypePicture);
    upgradesList = FindUpgradesPart<gui::ScrollableContainer>(this, L"upgrades", gui::GuiTypeScrollableContainer);
    if (!cancelButton || !okButton || !captionText || !backTemplate || !disableTemplate || !enableTemplate ||
        !costsTemplate || !nameTemplate || !valueTemplate || !empty || !full || !upgradesList)
    {
        return false;
    }
    gui::AddStandardButtonControllers(cancelButton);
    cancelButton->AddEventHandler(gui::GuiEventClicked,
                                  NewCallback<MethodCallback<GuiUpgrades, void>>(this, &GuiUpgrades::Restore));
    gui::AddStandardButtonControllers(okButton);
    okButton->AddEventHandler(gui::GuiEventClicked,
                              NewCallback<MethodCallback<GuiUpgrades, void>>(this, &GuiUpgrades::Commit));
    captionText->SetVisible(true);
    // The rows need the frame's rectangle later, in CreateRow, where it is turned into a place
    // relative to the row.
    barRect[0] = empty->pixelX;
    barRect[1] = empty->pixelY;
    barRect[2] = empty->pixelWidth;
    barRect[3] = empty->pixelHeight;
    // A retried load builds its bar again.
    delete barTemplate;
    barTemplate = GuiCreateLifeBarFrom(empty, this, full, 0, gui::LifeBar::kFromLeft);
    if (!barTemplate)
    {
        return false;
    }
    // The template bar stays out of the screen: the rows show copies.
    RemoveChildEntries(barTemplate);
    // With no parent left, this class owns the bar: the destructor or a retried load deletes it.
    barTemplate->parent = nullptr;
    barTemplate->SetVisible(false);
    for (gui::Component* part : std::initializer_list<gui::Component*>{backTemplate, disableTemplate, enableTemplate,
                                                                       costsTemplate, nameTemplate, valueTemplate})
    {
        part->SetVisible(false);
    }
    if (!GuiAttachScrollBar(upgradesList, this, L"upgradesscroll_top", L"upgradesscroll_bottom", L"upgradesscroll_back",
                            L"upgradesscroll_thumb", true))
    {
        return false;
    }
    // Grid sizes are fractions of the list's own size. A row template 50 pixels high in a list of
    // 400 gives a row height of 0.125, so eight rows fill the view.
    const float listWidth = static_cast<float>(std::max(upgradesList->pixelWidth, 1));
    const float listHeight = static_cast<float>(std::max(upgradesList->pixelHeight, 1));
    upgradesList->gridLeft = 0.0f;
    upgradesList->gridTop = 0.0f;
    upgradesList->SetNrColls(1);
    upgradesList->columnWidths[0] = static_cast<float>(backTemplate->pixelWidth) / listWidth;
    upgradesList->rowHeight = static_cast<float>(backTemplate->pixelHeight) / listHeight;
    upgradesList->columnSpacing = 0.0f;
    upgradesList->rowSpacing = 0.0f;
    upgradesList->ResetGrid();
    return true;
}

GameObjectPtr GuiUpgrades::GetUpgradedObject() const
{
    return UpgradeObjectOf(objectId);
}

// Puts back unconfirmed switches, then collects, then builds. BuildRows works from the object id
// and item ids that CollectUpgrades has just set.
void GuiUpgrades::OnShow()
{
    if (!loaded)
    {
        return;
    }
    // Shown again while open (the pie menu stays up): the switches of the first showing were
    // never confirmed, and the new snapshot must be what the object really has.
    if (snapshotPending)
    {
        // Must come before CollectUpgrades, which replaces objectId: the focus may have moved, and
        // the old snapshot belongs to the old object.
        RestoreSnapshots(false);
    }
    CollectUpgrades();
    BuildRows();
    gui::Container::Show();
}

void GuiUpgrades::OnHide()
{
    if (!loaded)
    {
        return;
    }
    // Closed by the command ring, a deselection or a state change: the switches were never
    // confirmed, and a later "ok" must compare with what the object really had.
    if (snapshotPending)
    {
        // Needs objectId, which is cleared below. The inventory is left as the game has it now.
        RestoreSnapshots(false);
    }
    snapshotPending = false;
    DeleteRows();
    objectId = 0;
    upgradeIds.clear();
    gui::Container::Hide();
}

// Keeps the order of the inventory, because an item's position among the collected ids is also its
// position in UPGRADEOPENLIST. Items without MAINTENANCE are left out and do not take up a
// position.
void GuiUpgrades::CollectUpgrades()
{
    objectId = GetCommandFocusedObjectId();
    upgradeIds.clear();
    const GameObjectPtr object = GetUpgradedObject();
    if (!object || !object->HasULongList(INVENTORYLIST))
    {
        return;
    }
    for (const std::uint32_t id : *object->ULongListAt(INVENTORYLIST))
    {
        const GameObjectPtr item = UpgradeObjectOf(id);
        if (item && item->HasLong(MAINTENANCE))
        {
            upgradeIds.push_back(id);
        }
    }
}

// The list deletes the row components; the vector holds plain pointers to them and must be emptied
// along with it, or Toggle and StoreSwitches would reach deleted rows.
void GuiUpgrades::DeleteRows()
{
    if (upgradesList)
    {
        upgradesList->DeleteItems();
        upgradesList->ResetGrid();
    }
    rows.clear();
}

// Takes the snapshots and makes one row per collected item. It leaves the list empty and
// snapshotPending false when the object is gone, has no UPGRADELIST, or has open flags that do not
// match that list in number.
void GuiUpgrades::BuildRows()
{
    DeleteRows();
    snapshotPending = false;
    const GameObjectPtr object = GetUpgradedObject();
    if (!object)
    {
        return;
    }
    const float objectAttractiveness = FloatOr(object, ATTRACTIVENESS, 0.0f);
    const auto parkLevel = static_cast<float>(ScreensHooks::Ask(&ScreensHooks::getParkLevel, 0));
    if (!object->HasStringList(UPGRADELIST))
    {
        return;
    }
    upgradesList->ScrollToTop();
    openSnapshot = object->HasBoolList(UPGRADEOPENLIST) ? *object->BoolListAt(UPGRADEOPENLIST) : std::vector<bool>();
    inventorySnapshot =
        object->HasULongList(INVENTORYLIST) ? *object->ULongListAt(INVENTORYLIST) : std::vector<std::uint32_t>();
    // The second test matters when UPGRADELIST is empty: a missing flag list gives an empty
    // snapshot, and the sizes 0 and 0 would agree.
    if (object->StringListAt(UPGRADELIST)->size() != openSnapshot.size() || !object->HasBoolList(UPGRADEOPENLIST))
    {
        upgradesList->ChildrenChanged();
        return;
    }
    // From here on a hide without a commit writes the snapshot back, so both snapshots must be
    // complete by now.
    snapshotPending = true;
    for (std::size_t i = 0; i < upgradeIds.size(); ++i)
    {
        const GameObjectPtr item = UpgradeObjectOf(upgradeIds[i]);
        if (!item)
        {
            continue;
        }
        const bool on = item->HasBool(OPEN) && *item->BoolAt(OPEN);
        const float attractiveness = FloatOr(item, ATTRACTIVENESS, 0.0f);
        // Locked only when the item is above both levels. An item of 3 with an object of 2 is
        // locked in a park of level 2 and free in one of level 3.
        const bool enabled = !(attractiveness > objectAttractiveness && attractiveness > parkLevel);
        const std::wstring name = UpgradeText(L"upgrade", item->GetName());
        // MAINTENANCE can be read without a test because CollectUpgrades admitted only items that
        // have it. The index passed is the position in upgradeIds, which differs from the position
        // in rows once an item has been skipped.
        CreateRow(static_cast<std::int32_t>(i), attractiveness, *item->LongAt(MAINTENANCE), on, i % 2 == 1, enabled,
                  name);
    }
    UpdateAvailability();
    upgradesList->ChildrenChanged();
}

// Builds a row out of clones of the hidden templates and adds it to the grid, which owns it from
// then on. The pointer kept in rows is for lookup only.
GuiUpgrades::GuiUpgradesEntry* GuiUpgrades::CreateRow(std::int32_t index, float attractiveness, std::int32_t costs,
                                                      bool on, bool odd, bool enabled, const std::wstring& name)
{
    auto* row = new GuiUpgradesEntry();
    row->index = index;
    row->costs = costs;
    row->attractiveness = attractiveness;
    row->on = on;
    upgradesList->AddToGrid(row, false, false);
    const gui::Component& back = *backTemplate;
    // Clones come from templates that were hidden in OnInit, so each one is made visible here. The
    // buttons are corrected afterwards by ShowSwitch.
    const auto adopt = [row](gui::Component* child)
    {
        row->AddChild(child, true, false);
        child->SetVisible(true);
    };
    // Every second row gets a background, which is added first, before the row's other parts.
    if (odd)
    {
        row->background = gui::ClonePicture(*backTemplate);
        adopt(row->background);
        row->background->SetRelRect(0.0f, 0.0f, 1.0f, 1.0f, true);
    }
    row->nameText = nameTemplate->Clone();
    adopt(row->nameText);
    PlaceLikeTemplate(row->nameText, back, *nameTemplate);
    row->nameText->SetText(name, true);
    row->costsText = valueTemplate->Clone();
    adopt(row->costsText);
    PlaceLikeTemplate(row->costsText, back, *valueTemplate);
    row->costsText->SetText(L"+" + WStringFromInt(costs), true);
    row->costsPicture = gui::ClonePicture(*costsTemplate);
    adopt(row->costsPicture);
    PlaceLikeTemplate(row->costsPicture, back, *costsTemplate);
    row->costsPicture->SetToolTip(UpgradeText(L"upgrades", L"costs"));
    row->attractivenessBar = barTemplate->Clone();
    adopt(row->attractivenessBar);
    PlaceInRow(row->attractivenessBar, back, barRect[0], barRect[1], barRect[2], barRect[3]);
    // An attractiveness of 3 fills 0.6 of the bar; anything from 5 upwards is clamped to a full
    // one.
    row->attractivenessBar->SetFillFraction(std::clamp(attractiveness * kAttractivenessBarScale, 0.0f, 1.0f));
    row->enableButton = enableTemplate->Clone();
    row->disableButton = disableTemplate->Clone();
    for (auto [button, source] : {std::pair{row->enableButton, enableTemplate}, {row->disableButton, disableTemplate}})
    {
        adopt(button);
        PlaceLikeTemplate(button, back, *source);
        // The handlers are shared by the rows, so the button carries its row for Toggle to find.
        button->userData1 = row;
        button->AddEventHandlerWithSender(
            gui::GuiEventClicked,
            NewCallback<MethodCallback1Param<GuiUpgrades, void, gui::Component*>>(this, &GuiUpgrades::Toggle));
        // The toolkit runs plain handlers before those with a sender: both take the sender, so
        // the switch is stored after it was toggled.
        button->AddEventHandlerWithSender(
            gui::GuiEventClicked,
            NewCallback<MethodCallback1Param<GuiUpgrades, void, gui::Component*>>(this, &GuiUpgrades::StoreSwitchesOf));
    }
    row->ShowSwitch();
    row->SetSwitchEnabled(enabled);
    rows.push_back(row);
    return row;
}

// Flips the row's own flag and its buttons; the object's list is written by the second click
// handler, StoreSwitchesOf.
void GuiUpgrades::Toggle(gui::Component* sender)
{
    auto* row = sender ? static_cast<GuiUpgradesEntry*>(sender->userData1) : nullptr;
    // The pointer is looked up among the current rows before it is dereferenced, so a row that has
    // been deleted is ignored.
    if (!row || std::find(rows.begin(), rows.end(), row) == rows.end())
    {
        return;
    }
    row->on = !row->on;
    row->ShowSwitch();
    UpdateAvailability();
}

void GuiUpgrades::StoreSwitchesOf(gui::Component* /*sender*/)
{
    StoreSwitches();
}

// Writes all rows, not just the clicked one, and marks the list as changed even when the values
// are the same. Flags without a row keep their value.
void GuiUpgrades::StoreSwitches()
{
    const GameObjectPtr object = GetUpgradedObject();
    if (!object || !object->HasStringList(UPGRADELIST) || !object->HasBoolList(UPGRADEOPENLIST))
    {
        return;
    }
    std::vector<bool>& open = *object->BoolListAt(UPGRADEOPENLIST);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        // The row's stored index is used instead of i, since skipped items make the two drift
        // apart.
        const auto bit = static_cast<std::size_t>(rows[i]->index);
        // An inventory with more upgrade items than the list has places writes nothing past it.
        if (bit < open.size())
        {
            open[bit] = rows[i]->on;
        }
        // A row that is on makes the row after it visible; nothing here hides a row again.
        if (rows[i]->on && i + 1 < rows.size())
        {
            rows[i + 1]->SetVisible(true);
        }
    }
    object->SetBoolListChanged(UPGRADEOPENLIST);
}

// Counts the switched-on rows per level and then uses the counts of lower levels to unlock rows.
// It only ever enables a switch: one that gets no hit keeps the state it had before.
void GuiUpgrades::UpdateAvailability()
{
    const GameObjectPtr object = GetUpgradedObject();
    const float objectAttractiveness = object ? FloatOr(object, ATTRACTIVENESS, 0.0f) : 0.0f;
    const auto parkLevel = static_cast<float>(ScreensHooks::Ask(&ScreensHooks::getParkLevel, 0));
    // Rows switched on per attractiveness level.
    std::map<float, std::int32_t> onByLevel;
    for (const GuiUpgradesEntry* row : rows)
    {
        // Adding 0 for a row that is off still creates the level's entry, so a level with nothing
        // on is in the map with count 0.
        onByLevel[row->attractiveness] += row->on ? 1 : 0;
    }
    for (GuiUpgradesEntry* row : rows)
    {
        const float level = row->attractiveness;
        // One of the two is enough: level 3 is reached with an object of 1 in a park of level 3.
        const bool reached = objectAttractiveness >= level || parkLevel >= level;
        ForEachWholeStepBelow(onByLevel, level,
                              [&](float, std::int32_t on)
                              {
                                  if (on > 0 && reached)
                                  {
                                      row->SetSwitchEnabled(true);
                                      return true;
                                  }
                                  if (on == 0)
                                  {
                                      if (row->on)
                                      {
                                          // A row that is on above an empty level is taken out of
                                          // its own level's count, so rows handled after it no
                                          // longer see it as support.
                                          --onByLevel[level];
                                      }
                                      return true;
                                  }
                                  return false;
                              });
    }
}

// The switches are already in the object's list, so this compares that list with the snapshot,
// copies it into the items and resets what depends on them. Rows are not consulted.
void GuiUpgrades::Commit()
{
    const GameObjectPtr object = GetUpgradedObject();
    if (!object || !object->HasStringList(UPGRADELIST))
    {
        return;
    }
    // No rows were built (the lists' lengths differ): there is nothing to install.
    if (!snapshotPending)
    {
        Hide();
        return;
    }
    // A copy, so the values compared and applied below stay the same while the items are changed.
    const std::vector<bool> now =
        object->HasBoolList(UPGRADEOPENLIST) ? *object->BoolListAt(UPGRADEOPENLIST) : std::vector<bool>();
    if (object->TestBool(BUILDING) && object->TestBool(RAIL) &&
        !CanRailTrackTakeVehicles(object, openSnapshot, now, upgradeIds) && SingletonExists<gui::Manager>())
    {
        // A warning only: the player may lengthen the track afterwards.
        gui::GUIMANAGER()->ShowMessageBox(L"captionrailtracktooshort", L"textrailtracktooshort", kNoButton, kOkButton,
                                          kNoButton);
    }
    bool changed = false;
    for (std::size_t i = 0; i < upgradeIds.size(); ++i)
    {
        const GameObjectPtr item = UpgradeObjectOf(upgradeIds[i]);
        if (!item)
        {
            continue;
        }
        // With a snapshot of on, off and a current list of on, on, the first item counts as
        // unchanged and the second sets changed. Positions past the end of either list count as
        // off.
        const bool was = i < openSnapshot.size() && openSnapshot[i];
        if (i < now.size() && now[i])
        {
            changed = changed || !was;
            SetOpenFlag(item, true);
            if (item->HasWString(INDICATIONOBJECTVISUALISATION) &&
                !item->WStringAt(INDICATIONOBJECTVISUALISATION)->empty())
            {
                // An item that is switched on loses this text; the test above avoids marking an
                // already empty one as changed.
                item->WStringAt(INDICATIONOBJECTVISUALISATION)->clear();
                item->SetWStringChanged(INDICATIONOBJECTVISUALISATION);
            }
        }
        else
        {
            changed = changed || was;
            SetOpenFlag(item, false);
        }
    }
    // Confirming without a difference leaves the guest book and the speed scale alone, even though
    // the items' flags were written again.
    if (changed)
    {
        CommandClearBlog(object);
        if (object->HasFloat(SCALEMINSPEED))
        {
            GameObjectPtr ride = object;
            *object->FloatAt(SCALEMINSPEED) = gui::SpinControlScaleMinSpeed::GetMaxScaleMinSpeed(ride);
            // A temporary control without any parts, used just for its calculations. The new scale
            // is stored in the object before the control is pointed at it and applies its step.
            gui::SpinControlScaleMinSpeed scale(nullptr, nullptr, nullptr);
            scale.SetObjectId(object->GetId());
            scale.ApplyStep();
            scale.ResetMountedLimits();
        }
    }
    // Committed: nothing to put back.
    snapshotPending = false;
    // snapshotPending has to be false by now, otherwise OnHide would undo the switches just
    // confirmed.
    Hide();
}

// Returns true also when nothing is pending, so that cancelling a screen without rows still closes
// it. The flag itself is left for the caller to clear.
bool GuiUpgrades::RestoreSnapshots(bool withInventory)
{
    const GameObjectPtr object = GetUpgradedObject();
    if (!object)
    {
        return false;
    }
    if (!snapshotPending)
    {
        return true;
    }
    // Lists equal to their snapshot are neither written nor marked as changed.
    if (object->HasBoolList(UPGRADEOPENLIST) && *object->BoolListAt(UPGRADEOPENLIST) != openSnapshot)
    {
        *object->BoolListAt(UPGRADEOPENLIST) = openSnapshot;
        object->SetBoolListChanged(UPGRADEOPENLIST);
    }
    // The screen never changes the inventory, but the game may while it is open (an item bought or
    // used up): only "cancel" puts the list back as it was shown.
    if (withInventory && object->HasULongList(INVENTORYLIST) &&
        *object->ULongListAt(INVENTORYLIST) != inventorySnapshot)
    {
        *object->ULongListAt(INVENTORYLIST) = inventorySnapshot;
        object->SetULongListChanged(INVENTORYLIST);
    }
    return true;
}

void GuiUpgrades::Restore()
{
    if (!loaded || !RestoreSnapshots(true))
    {
        return;
    }
    // The lists are back already; clearing the flag keeps OnHide from restoring a second time.
    snapshotPending = false;
    Hide();
}
