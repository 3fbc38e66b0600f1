/*
 * Drives the information panel for one game object: finds the object to show, chooses a page for
 * it and keeps that page over refreshes where possible. OnShow makes the panel visible and calls
 * Refresh, which runs ResolveObject, CollectPages, SwitchPage and UpdateInfo in that order.
 * ResolveObject picks from a pinned object, an id, a terrain cell and a held object, and UpdateFee
 * uses it too, so a fee step reaches the object on display. Showing, refreshing and editing do
 * nothing until the panel is loaded; Show first catches up on a deferred Init.
 */
#include "game/screens/GuiBaseObjectInfo.h"

#include "base/Application/Application.h"
#include "base/Application/EventData.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/data/Config.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/Text.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiHelpMenu.h"
#include "game/screens/GuiOperatorsGuide.h"
#include "game/screens/GuiPieMenu.h"
#include "game/screens/GuiPieMenuObjectActions.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SpinControlUpdateFee.h"

#include <algorithm>

namespace
{
// The initial value of askName. The input carries the old name in and the new one out; OnEditName
// takes 0 as confirmation and any other result as a cancel.
int AskNameThroughGui(std::wstring& input, std::int32_t maxLength)
{
    return gui::GUIMANAGER()->ShowTextEditDialog(input, L"captiontext", L"text", 0, 11, 2, {}, {}, {},
                                                 L"texteditdialog", maxLength, false);
}

bool Contains(const std::vector<std::int32_t>& pages, std::int32_t page)
{
    return std::find(pages.begin(), pages.end(), page) != pages.end();
}
} // namespace

GuiBaseObjectInfo::GuiBaseObjectInfo(gui::Container* parent, const std::wstring& name, gui::GuiTypeId typeId)
    : GuiAppContainer(parent, name, typeId), askName(&AskNameThroughGui)
{
    // The shutdown registry deletes the panel; a GUI manager that goes first only forgets it.
    ownedByParent = false;
}

GuiBaseObjectInfo::~GuiBaseObjectInfo()
{
    if (tabGroup)
    {
        // The group is released while its pointer is still valid, then destroyed.
        gui::RadiobuttonGroupRelease(tabGroup.get());
        tabGroup.reset();
    }
    pinnedObject = GameObjectPtr();
    heldObject = GameObjectPtr();
    // The indication bars belong to their cells, which are children of the screen: the screen's
    // children go with the layer.
    textRows.clear();
    columnRows.clear();
    indicationCells.clear();
    availablePages.clear();
    FreeOperatorsGuideLengthCallback();
}

void GuiBaseObjectInfo::Show()
{
    if (!loaded && deferred)
    {
        Init(false);
    }
    if (!loaded)
    {
        return;
    }
    OnShow();
    // A panel that found nothing to show has hidden itself meanwhile and stays hidden.
    if (IsShowing())
    {
        FinishShow();
    }
}

void GuiBaseObjectInfo::Hide()
{
    OnHide();
    FinishHide();
    // The pie menu belongs to the object the information shows.
    if (SingletonExists<GuiPieMenu>())
    {
        GuiPieMenu* menu = GUIPIEMENU();
        if (menu->IsShown() || menu->IsShowing())
        {
            menu->Hide();
        }
    }
}

bool GuiBaseObjectInfo::ReadCustomConfig(const DataObjectRef& config)
{
    // Without the key the member keeps its value, and a missing entry does not count as a failure.
    if (Config::Has<VariableMap::Long>("guiobjectinfomaxobjectnamelength", config))
    {
        maxObjectNameLength = Config::GetLong("guiobjectinfomaxobjectnamelength", config, nullptr, maxObjectNameLength);
    }
    return true;
}

void GuiBaseObjectInfo::OnShow()
{
    if (!loaded)
    {
        return;
    }
    // Taken before the calls below can change these states. Only a panel that was closed or
    // closing loses its checked tab; showing an open one again keeps it.
    const bool fresh = !IsShown() || IsHiding();
    SetVisible(true);
    // The qualified call goes past this class's own Show, which would call OnShow again without
    // end. OnHide does the same with Hide.
    Container::Show();
    if (fresh)
    {
        UncheckAllTabs();
    }
    Refresh();
}

void GuiBaseObjectInfo::OnHide()
{
    if (!loaded)
    {
        return;
    }
    SetVisible(false);
    Container::Hide();
    // Lets go of the objects so that a closed panel does not hold on to them and the next opening
    // does not find an old pinned one.
    tradeObjectId = 0;
    heldObject = GameObjectPtr();
    pinnedObject = GameObjectPtr();
    if (setPositionPicture && anchorPicture)
    {
        // Puts the panel back by the difference of the two pictures: with setPositionPicture at
        // 0.7 and anchorPicture at 0.1 it goes to 0.6.
        SetRelPos(setPositionPicture->relX - anchorPicture->relX, setPositionPicture->relY - anchorPicture->relY, true);
    }
}

// The first source that is set wins: the pinned object, the id, the terrain cell, then the held
// object. A nonzero id ends the search even when no object is found for it, leaving the result
// null. isCell becomes true only for an object that came from a terrain cell.
void GuiBaseObjectInfo::ResolveObject(GameObjectPtr& object, bool& isCell)
{
    object = GameObjectPtr();
    isCell = false;
    if (pinnedObject)
    {
        object = pinnedObject;
        return;
    }
    const std::uint32_t id = variant == kVariantTradeShop ? tradeObjectId : focusedObjectId;
    if (id == 0 && !heldObject && terrainCell == -1)
    {
        return;
    }
    if (id != 0)
    {
        if (!SingletonExists<GameObjectManager>())
        {
            return;
        }
        object = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (object && object->HasString(KIND) && *object->StringAt(KIND) == "staffhome")
        {
            // A staff home stands for the staff member living there.
            const std::uint32_t resident = FindLinkedObjectIdWithFlag(id, STAFF);
            // A home without a resident gives no object at all, rather than the home itself.
            object = resident != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(resident) : GameObjectPtr();
            if (object)
            {
                // Moves the id along with the object, so that OnEditName renames the staff member
                // and not the home.
                focusedObjectId = resident;
            }
        }
        return;
    }
    if (terrainCell != -1)
    {
        object = GetScreensCellGameObject(terrainCell);
        isCell = static_cast<bool>(object);
        return;
    }
    object = heldObject;
}

void GuiBaseObjectInfo::Refresh()
{
    if (!loaded)
    {
        return;
    }
    // Remembered before the reset so that the page can be chosen again if the newly resolved
    // object has it too.
    const std::int32_t previousPage = selectedPage;
    selectedPage = PageNone;
    if (variant == kVariantObjectInfo)
    {
        focusedObjectId = SingletonExists<CFocusSystemImpl>() ? FOCUSSYSTEM()->GetFirstFocusObject() : 0;
    }
    GameObjectPtr object;
    bool isCell = false;
    ResolveObject(object, isCell);
    if (object)
    {
        // Has to come before the choice of page, which checks availablePages for this object.
        CollectPages(object, isCell);
        if (variant == kVariantTradeShop && object->TestBool(ANIMAL))
        {
            ScreensHooks::Tell(&ScreensHooks::updateStatusMessages, object);
            // The trade shop keeps the checked page if the object offers it; otherwise animals
            // open on their most urgent need and staff on the statistic.
            SwitchPage(Contains(availablePages, checkedPage) ? checkedPage : PageMostUrgentNeed, true);
        }
        else if (variant == kVariantTradeShop && object->TestBool(STAFF))
        {
            SwitchPage(Contains(availablePages, checkedPage) ? checkedPage : PageStatistic, true);
        }
        else if (variant == kVariantObjectInfo && Contains(availablePages, previousPage))
        {
            SwitchPage(previousPage, true);
        }
    }
    // Only the object information closes when there is nothing to show; the trade shop stays open.
    // This is the case Show tests for after OnShow.
    if (!UpdateInfo(false) && variant == kVariantObjectInfo)
    {
        Hide();
    }
    // An open help sheet follows the shown object (the glossary joins it once it exists).
    if (object && SingletonExists<GuiHelpMenu>())
    {
        GuiHelpMenu* help = GUIHELPMENU();
        if (help->IsShown() || help->IsShowing())
        {
            help->ShowObject(object);
        }
    }
}

bool GuiBaseObjectInfo::UpdateFee(const EventData&)
{
    if (!loaded || !IsVisible() || variant != kVariantObjectInfo)
    {
        return false;
    }
    GameObjectPtr object;
    bool isCell = false;
    ResolveObject(object, isCell);
    if (!object)
    {
        return false;
    }
    if (feeSpinControl && feeSpinControl->IsVisible())
    {
        // The id is set anew before each step, as the shown object may have changed since the last
        // call.
        feeSpinControl->SetObjectId(object->GetId());
        if (feeSpinControl->ApplyStep())
        {
            CommandClearBlog(object);
        }
    }
    // Answering true would end the tick here and starve every timer listener behind this one.
    return false;
}

void GuiBaseObjectInfo::OnEditName()
{
    if (!loaded || focusedObjectId == 0 || !SingletonExists<GameObjectManager>())
    {
        return;
    }
    const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(focusedObjectId);
    if (!object)
    {
        return;
    }
    // The dialog opens with the present name, or empty when the object has none.
    std::wstring input = object->HasWString(OBJECTNAME) ? *object->WStringAt(OBJECTNAME) : std::wstring();
    LANGUAGE()->SelectFolder(L"texteditdialog");
    if (!askName || askName(input, maxObjectNameLength) != 0)
    {
        return;
    }
    Application* application = GetApplication();
    // An empty developer word is ruled out first, or an empty input would match it. The input
    // still becomes the object's name afterwards.
    if (application && !application->GetDeveloperWord().empty() && input == ToWide(application->GetDeveloperWord()))
    {
        ScreensHooks::Tell(&ScreensHooks::createDeveloperQuest);
    }
    // The object may have gone while the dialog was open.
    const GameObjectPtr renamed = GAMEOBJECTMANAGER()->ObjectOrNull(focusedObjectId);
    if (!renamed)
    {
        return;
    }
    if (renamed->HasWString(OBJECTNAME))
    {
        *renamed->WStringAt(OBJECTNAME) = input;
    }
    else
    {
        renamed->AddWString("objectname", input);
    }
    // Marked as changed only after the value is written or added, so the mark stands for the new
    // name.
    renamed->SetWStringChanged(OBJECTNAME);
    // Records that the name was entered by the user, whether or not the object already had this
    // flag.
    if (renamed->HasBool(OBJECTNAMEUSERDEFINED))
    {
        *renamed->BoolAt(OBJECTNAMEUSERDEFINED) = true;
    }
    else
    {
        renamed->AddBool("objectnameuserdefined", true);
    }
    renamed->SetBoolChanged(OBJECTNAMEUSERDEFINED);
    if (objectNameText && objectNameText->GetText() != input)
    {
        objectNameText->SetText(input, true);
    }
}

void GuiBaseObjectInfo::OnEqualizePrices()
{
    // Runs the pie menu's own action, so the panel does not repeat its work.
    GuiPieMenuEqualizePrices action;
    action.Execute();
}
