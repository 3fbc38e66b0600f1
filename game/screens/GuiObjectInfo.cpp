/*
 * Fills the information panel of the focused object and keeps it current. Showing the panel
 * registers two timer listeners, one refreshing the contents about once a second and one for the
 * fee about four times a second; hiding or destroying it removes them. Each refresh goes through
 * UpdateInfo, which settles the page and the table mode, fills two of the pages itself, updates
 * the fee line and leaves the rest to the filler registered for the object's kind. When no object
 * is left to show, UpdateInfo returns false and the timer hides the panel.
 */
#include "game/screens/GuiObjectInfo.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ValueText.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiPieMenuObjectActions.h"
#include "game/screens/GuiSetText.h"
#include "game/screens/GuiStatisticParts.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SpinControlUpdateFee.h"

#include <sstream>

// Indexed by PageKind and empty at the start; a kind without a registered filler is passed over in
// UpdateInfo.
std::array<GuiObjectInfo::PageFiller, static_cast<std::size_t>(GuiObjectInfo::PageKind::Count)>
    GuiObjectInfo::pageFillers{};

namespace
{
void ObjectInfoSetShown(gui::Component* component, bool flag)
{
    if (component)
    {
        component->SetVisible(flag);
    }
}

// The fraction is cut off: at an interval of 0.1, a time of 0.25 seconds becomes 2 ticks. An
// interval of zero or less gives 0.
std::uint16_t TicksOf(float seconds)
{
    const float tick = EVENTSYSTEM()->GetTickInterval();
    return static_cast<std::uint16_t>(tick > 0.0f ? seconds / tick : 0.0f);
}
} // namespace

// Fixed notation with exactly the given number of decimals, rounded rather than cut: 12.38 with
// one decimal gives "12.4", and 7 with two gives "7.00".
std::wstring FormatStockAmount(float value, std::int32_t decimals)
{
    std::wostringstream out;
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(decimals);
    out << value;
    return out.str();
}

GuiObjectInfo::~GuiObjectInfo()
{
    // The listeners' callbacks hold this object's pointer, so they must not outlive it.
    RemoveListeners();
}

void GuiObjectInfo::OnShow()
{
    if (!loaded)
    {
        return;
    }
    GuiBaseObjectInfo::OnShow();
    // The show's refresh hides a panel with nothing to show: the listeners live only while shown.
    if (!listenersRegistered && (IsShowing() || IsShown()) && SingletonExists<EventSystem>())
    {
        EventSystem* events = EVENTSYSTEM();
        events->AddListener(kUpdateListener,
                            NewCallback<MethodCallback1Param<GuiObjectInfo, bool, const EventData&>>(
                                this, &GuiObjectInfo::OnUpdateObjectinfoEvent),
                            evtTimer, 0, 0, TicksOf(1.0f), 0);
        events->AddListener(kFeeListener,
                            NewCallback<MethodCallback1Param<GuiBaseObjectInfo, bool, const EventData&>>(
                                this, &GuiBaseObjectInfo::UpdateFee),
                            evtTimer, 0, 0, TicksOf(0.25f), 1);
        listenersRegistered = true;
    }
}

void GuiObjectInfo::OnHide()
{
    if (!loaded)
    {
        return;
    }
    GuiBaseObjectInfo::OnHide();
    // The request to keep the page holds for one hide only; the next hide without a new request
    // forgets the page.
    if (keepPageOnHide)
    {
        keepPageOnHide = false;
    }
    else
    {
        selectedPage = PageNone;
    }
    RemoveListeners();
}

void GuiObjectInfo::RemoveListeners()
{
    if (listenersRegistered && SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, kUpdateListener);
        EVENTSYSTEM()->RemoveListener(evtTimer, kFeeListener);
    }
    // Cleared even when the event system is already gone, so that a later show registers again.
    listenersRegistered = false;
}

bool GuiObjectInfo::OnUpdateObjectinfoEvent(const EventData&)
{
    if (!UpdateInfo(false))
    {
        Hide();
    }
    return false;
}

// Returns false only when there is no object to show. With skipPageBody the filler is told to
// leave the page's body alone; the header, state pictures and fee line are updated either way.
bool GuiObjectInfo::UpdateInfo(bool skipPageBody)
{
    const GameObjectPtr object = UpdateCommon();
    if (!object)
    {
        return false;
    }
    const std::int32_t page = GetPageToShow();
    if (page != selectedPage)
    {
        SwitchPage(page, false);
    }
    ShowStatePictures(object, false);
    bool ownPage = false;
    // The two pages filled here belong to a focused object with an id. They set ownPage, which
    // keeps the filler below from writing over the body they have just built.
    if (focusedObjectId != 0 && page == PageMostUrgentNeed)
    {
        FillMostUrgentNeedPage(object);
        ownPage = true;
    }
    else if (focusedObjectId != 0 && page == PageGuestBook)
    {
        SetTableMode(kModeFreeText);
        FillGuestBookPage(object);
        ownPage = true;
    }
    else if (object->HasLong(MAINTENANCE) && (page == PageStatistic || page == PageVisitors))
    {
        SetTableMode(kModeColumnRows);
    }
    else if (page != PageAnimals)
    {
        // The animals page is left out, so its table mode stays as it was.
        SetTableMode(kModeTextRows);
    }
    skipPageBody = skipPageBody || ownPage;
    UpdateFeeLine(object);

    // Count stands for "no filler". It lies one past the end of pageFillers, so it has to be ruled
    // out before the table is indexed.
    PageKind kind = PageKind::Count;
    // The first matching test wins, so the order matters for objects with several flags: one that
    // is both a ride and a service gets the ride's filler. Whatever matches none of them counts as
    // a building.
    if (object->TestBool(ANIMAL))
    {
        kind = PageKind::Animal;
    }
    else if (object->TestBool(VISITOR))
    {
        kind = PageKind::Visitor;
    }
    else if (object->TestBool(STAFF))
    {
        // A staff member shows the header and, by id, its status messages.
    }
    else if (focusedObjectId == 0 || object->TestBool(PLANT))
    {
        kind = PageKind::Plant;
    }
    else if (object->TestBool(RIDE) || object->TestBool(RAIL))
    {
        kind = PageKind::Ride;
    }
    else if (object->TestBool(SERVICE))
    {
        kind = PageKind::Service;
    }
    else
    {
        kind = PageKind::Building;
    }
    if (kind != PageKind::Count)
    {
        if (PageFiller filler = pageFillers[static_cast<std::size_t>(kind)])
        {
            filler(object, *this, page, skipPageBody);
        }
    }
    return true;
}

void GuiObjectInfo::FillMostUrgentNeedPage(const GameObjectPtr& object)
{
    // The status messages are updated before they are collected below, so the page does not list
    // those of an earlier refresh.
    if (object->TestBool(PLANT))
    {
        ScreensHooks::Tell(&ScreensHooks::updatePlantStatusMessages, object);
    }
    else
    {
        ScreensHooks::Tell(&ScreensHooks::updateStatusMessages, object);
    }
    SetTableMode(kModeFreeText);
    if (textContainer)
    {
        textContainer->DeleteItems();
    }
    std::vector<IndicationEntry> entries;
    CollectMessageIndications(object, entries);
    // Animals and visitors get their messages only, without stock entries.
    if (!object->TestBool(ANIMAL) && !object->TestBool(VISITOR))
    {
        CollectStockIndications(entries, object);
    }
    FillIndications(entries);
    if (textContainer)
    {
        textContainer->ChildrenChanged();
    }
}

void GuiObjectInfo::FillGuestBookPage(const GameObjectPtr& object)
{
    if (!textContainer)
    {
        return;
    }
    // The content is thrown away and built again on each refresh, so the scroll position is saved
    // here and restored at the end; otherwise the reader would lose the place.
    const float position = GuiStatisticScrollPosition(textContainer);
    textContainer->DeleteItems();
    // The content shrinks back to the visible area (the size never drops below it).
    textContainer->SetContentWidth(0);
    textContainer->SetContentHeight(0);
    auto* text = new gui::Text(textContainer);
    textContainer->AddChild(text, true, true);
    text->SetRelRect(0.0f, 0.0f, 0.99f, 0.99f, true);
    ApplyTextStyle(text);

    std::wostringstream out;
    LanguageImpl* language = LANGUAGE();
    const std::vector<std::string>* labels =
        object->HasStringList(BLOGTEXTLABELLIST) ? object->StringListAt(BLOGTEXTLABELLIST) : nullptr;
    const std::vector<std::wstring>* values =
        object->HasWStringList(BLOGTEXTSUBSTITUTIONLIST) ? object->WStringListAt(BLOGTEXTSUBSTITUTIONLIST) : nullptr;
    if (labels)
    {
        for (std::size_t i = 0; i < labels->size(); ++i)
        {
            language->SelectFolder(L"blogmessage");
            // Labels and values are paired by index, and a label without a partner gets an empty
            // value: with three labels and two values, the third line is filled with nothing.
            const std::wstring value = values && i < values->size() ? (*values)[i] : std::wstring();
            out << language->GetTextWithValue(ToWide((*labels)[i]), value) << L"\n";
        }
    }
    // An actor without any entries shows one fixed line instead of an empty page.
    if ((!labels || labels->empty()) && object->TestBool(ACTOR))
    {
        language->SelectFolder(L"localmessage");
        out << language->GetText(L"happy").textual << L"\n";
    }
    text->SetText(out.str(), true);
    textContainer->ChildrenChanged();
    GuiStatisticRestoreScroll(textContainer, position);
}

void GuiObjectInfo::UpdateFeeLine(const GameObjectPtr& object)
{
    const bool hasFee = object->HasLong(FEE);
    ObjectInfoSetShown(feeSpinControl, hasFee);
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(L"objectinfo");
    // This caption stays for an object without a fee; with one, the amount replaces it further
    // down.
    GuiSetTextIfChanged(admissionChargeValueText, language->GetText(L"admissionchargetext").textual);
    if (!hasFee)
    {
        ObjectInfoSetShown(equalizePricesButton, false);
        return;
    }
    // The object whose account type is "entrance" gets the tip about admission; other objects with
    // a fee get the general one.
    const bool entrance = object->HasString(ACCOUNTTYPE) && *object->StringAt(ACCOUNTTYPE) == "entrance";
    const std::wstring tip = language->GetText(entrance ? L"admissionchargetext" : L"feetext").textual;
    if (admissionChargeValueText)
    {
        admissionChargeValueText->SetToolTip(tip);
    }
    if (admissionChargePicture)
    {
        admissionChargePicture->SetToolTip(tip);
    }
    GuiSetTextIfChanged(admissionChargeValueText, LongToWString(*object->LongAt(FEE)));
    ObjectInfoSetShown(admissionChargeValueText, true);
    ObjectInfoSetShown(admissionChargePicture, true);
    // Created only to ask whether equalizing prices applies to this object, which decides if the
    // button appears.
    GuiPieMenuEqualizePrices action;
    ObjectInfoSetShown(equalizePricesButton, action.IsApplicable(object));
}

GuiObjectInfo* GUIOBJECTINFO()
{
    return GuiObjectInfo::Access();
}
