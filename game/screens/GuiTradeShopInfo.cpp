/*
 * Shows information on an object while the player trades or builds, including why a placement
 * fails and how long a rail track is. Showing the panel settles which neighbouring screens give
 * way and starts a timer listener; each timer event runs UpdateInfo, which refreshes the common
 * part and then has FillBuildInfo rebuild the text. Hiding it brings the neighbours back and
 * removes the listener. The tradeFlags set by the opener steer both ends, so they must be set
 * before Show and kept until the hide is done.
 */
#include "game/screens/GuiTradeShopInfo.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiAchievementMenu.h"
#include "game/screens/GuiBuildoptions.h"
#include "game/screens/GuiFrontendBuildoptions.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/GuiPieMenuObjectActions.h"
#include "game/screens/GuiRadarMap.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiStatisticParts.h"
#include "game/screens/ScreensHooks.h"

#include <cmath>
#include <sstream>

namespace
{
// A screen that is still being shown counts as up, so it is neither shown a second time nor missed
// when it has to be hidden.
bool TradeInfoIsUp(const gui::Container& screen)
{
    return screen.IsShown() || screen.IsShowing();
}

std::wstring BuildToolOf(GameObject& object)
{
    const std::string* tool = FindValue<VariableMap::String>(object, KEYREGISTRY()->GetKeyId("buildtool"));
    return tool ? ToWide(*tool) : std::wstring();
}

// Tenths cut off, not rounded: 12.37 shows as 12.3.
double FloorToTenths(double value)
{
    return std::floor(value * 10.0) * 0.1;
}
} // namespace

GuiTradeShopInfo::GuiTradeShopInfo() : GuiScreen(L"objectinfo")
{
    variant = kVariantTradeShop;
}

GuiTradeShopInfo::~GuiTradeShopInfo()
{
    // The callback holds a plain pointer to this panel, so the listener must not outlive it.
    RemoveListener();
}

const wchar_t* GuiTradeShopInfo::BuildErrorLabel(std::int32_t code)
{
    // The error code is the index into this table: 4 gives "buildlessmoney" and 6 "buildcollider".
    // Slot 0 stands for no error. A new label goes at the end and needs kLastBuildError raised
    // with it, since that constant bounds the lookup.
    static const wchar_t* const kLabels[] = {
        nullptr,
        L"buildonground",
        L"buildinsidepark",
        L"buildonflatground",
        L"buildlessmoney",
        L"buildnotenoughspace",
        L"buildcollider",
        L"buildrailtoolong",
        L"buildrailtoosteep",
        L"buildrailtoosharp",
        L"buildraildecoration",
        L"watertoodeep",
    };
    if (code < 1 || code > kLastBuildError)
    {
        return nullptr;
    }
    return kLabels[code];
}

bool GuiTradeShopInfo::OnInit()
{
    const bool bound = GuiBaseObjectInfo::OnInit();
    if (bound && editNameButton)
    {
        editNameButton->SetVisible(false);
    }
    return bound;
}

void GuiTradeShopInfo::OnShow()
{
    if (!loaded)
    {
        return;
    }
    GuiAppContainer* radarMap = FindGuiScreen(GuiRadarMap::kLayer);
    // For achievements the radar map stays up and the object information gives way; for every
    // other use it is the radar map that is put away.
    if (tradeFlags == kAchievementFlags)
    {
        if (radarMap && !TradeInfoIsUp(*radarMap))
        {
            radarMap->Show();
        }
        if (SingletonExists<GuiObjectInfo>() && TradeInfoIsUp(*GUIOBJECTINFO()))
        {
            GUIOBJECTINFO()->Hide();
        }
    }
    else if (radarMap && TradeInfoIsUp(*radarMap))
    {
        radarMap->Hide();
    }
    GuiBaseObjectInfo::OnShow();
    // The flag keeps a repeated show from adding the listener a second time.
    if (!listenersRegistered && SingletonExists<EventSystem>())
    {
        EventSystem* events = EVENTSYSTEM();
        const float tick = events->GetTickInterval();
        // The number of ticks in one second, with the fraction cut off: a tick of 0.25 gives 4 and
        // a tick of 0.3 gives 3. A tick of zero or less gives 0 and avoids the division.
        const auto interval = static_cast<std::uint16_t>(tick > 0.0f ? 1.0f / tick : 0.0f);
        events->AddListener(kUpdateListener,
                            NewCallback<MethodCallback1Param<GuiTradeShopInfo, bool, const EventData&>>(
                                this, &GuiTradeShopInfo::OnUpdateTradeshopinfoEvent),
                            evtTimer, 0, 0, interval, 0);
        listenersRegistered = true;
    }
}

void GuiTradeShopInfo::OnHide()
{
    if (!loaded)
    {
        return;
    }
    // A hide of a panel that is not up gives back nothing: it took nothing away, and the states
    // that hide it on their way out must not bring the radar or the object information back.
    const bool wasUp = TradeInfoIsUp(*this);
    if (wasUp)
    {
        if (GuiAppContainer* radarMap = FindGuiScreen(GuiRadarMap::kLayer); radarMap && radarMap->IsHidden())
        {
            radarMap->Show();
        }
        // The object information comes back only while an object is in focus, as it would
        // otherwise have nothing to describe.
        const bool focused = SingletonExists<CFocusSystemImpl>() && FOCUSSYSTEM()->GetFirstFocusObject() != 0;
        if (focused && SingletonExists<GuiObjectInfo>() && GUIOBJECTINFO()->IsHidden())
        {
            GUIOBJECTINFO()->Show();
        }
    }
    // wasUp was read before this call because hiding may change the state it is taken from, and
    // the step below still needs the earlier answer.
    GuiBaseObjectInfo::OnHide();
    if (wasUp)
    {
        CloseNeighbours();
    }
    // Runs even if the panel was not up, so no listener is left behind on a hidden panel.
    RemoveListener();
}

void GuiTradeShopInfo::CloseNeighbours()
{
    // The achievement value is compared as a whole and first, before the flags are tested bit by
    // bit, so it is not taken for one of the trade modes.
    if (tradeFlags == kAchievementFlags)
    {
        if (SingletonExists<GuiAchievementMenu>())
        {
            GUIACHIEVEMENTMENU()->Hide();
        }
        return;
    }
    const auto flags = static_cast<std::uint32_t>(tradeFlags);
    // Either trade bit is enough here, whatever other bits are set, while the build and customise
    // modes below must match exactly.
    if ((flags & (GuiBuildoptions::kModeTradeShopBuy | GuiBuildoptions::kModeTradeShopSell)) != 0)
    {
        if (SingletonExists<GuiFrontendBuildoptions>() && GUIFRONTENDBUILDOPTIONS()->IsShown())
        {
            GUIFRONTENDBUILDOPTIONS()->CloseSubScreen();
        }
    }
    else if ((flags == GuiBuildoptions::kModeBuild || flags == GuiBuildoptions::kModeCustomise) &&
             SingletonExists<GuiBuildoptions>() && GUIBUILDOPTIONS()->IsShown())
    {
        GUIBUILDOPTIONS()->Hide();
    }
    // Reached in every case but the achievements', after the closing above, so the buttons are
    // refreshed against the final state.
    if (SingletonExists<GuiFrontendBuildoptions>())
    {
        GUIFRONTENDBUILDOPTIONS()->RefreshButtons();
    }
}

void GuiTradeShopInfo::RemoveListener()
{
    if (listenersRegistered && SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, kUpdateListener);
    }
    // Cleared also when the event system is gone, so that the next OnShow can register again.
    listenersRegistered = false;
}

bool GuiTradeShopInfo::OnUpdateTradeshopinfoEvent(const EventData&)
{
    UpdateInfo(false);
    return false;
}

bool GuiTradeShopInfo::UpdateInfo(bool skipPageBody)
{
    // Without an object there is nothing to describe: the rest of the panel is left untouched and
    // the caller gets false.
    const GameObjectPtr object = UpdateCommon();
    if (!object)
    {
        return false;
    }
    ShowStatePictures(object, true);
    const std::int32_t page = GetPageToShow();
    // The page is switched only when it differs, so a timer refresh does not switch to the page
    // that is already open.
    if (page != selectedPage)
    {
        SwitchPage(page, false);
    }
    // Text rows are the starting mode. Staff keep it, while for other objects FillBuildInfo may go
    // on to free text.
    SetTableMode(kModeTextRows);
    if (!object->TestBool(STAFF))
    {
        FillBuildInfo(object, page, skipPageBody);
    }
    return true;
}

std::wstring GuiTradeShopInfo::BuildErrorMessage() const
{
    const wchar_t* label = BuildErrorLabel(buildError);
    if (!label)
    {
        return std::wstring();
    }
    LanguageImpl* language = LANGUAGE();
    // Code 6 is the collision, the one message that has to name another object. The other labels
    // are plain texts, read from the folder FillBuildInfo selected beforehand.
    if (buildError != 6)
    {
        return language->GetText(label).textual;
    }
    // The object in the way may have gone since the build tools named it.
    if (collidingObjectId <= 0 || !SingletonExists<GameObjectManager>())
    {
        return std::wstring();
    }
    const GameObjectPtr collider = GAMEOBJECTMANAGER()->ObjectOrNull(static_cast<std::uint32_t>(collidingObjectId));
    if (!collider)
    {
        return std::wstring();
    }
    // A collider without a name still gives the message, with an empty name in it.
    const std::wstring name = collider->HasWString(OBJECTNAME) ? *collider->WStringAt(OBJECTNAME) : std::wstring();
    return language->GetTextWithValue(label, name);
}

void GuiTradeShopInfo::WriteRailLines(const GameObjectPtr& object, std::wostringstream& out)
{
    float length = 0.0f;
    bool needsHelp = false;
    // The hook fills length and needsHelp. Writing the test as a negated comparison also turns
    // away a length that is not a number.
    if (!ScreensHooks::Ask(&ScreensHooks::getRailTrackState, false, object, length, needsHelp) || !(length > 0.0f))
    {
        return;
    }
    LanguageImpl* language = LANGUAGE();
    if (needsHelp)
    {
        // Fetched before the folder changes to "global" below. That folder stays selected on
        // return, so a caller that needs another text from "localmessage" must select it again.
        out << language->GetText(L"buildrailhelp").textual << L"\n";
    }
    language->SelectFolder(L"global");
    const std::wstring unit = language->GetText(L"lengthunit").textual;
    // Lengths are scaled by 0.01 before they are cut: 1237 shows as 12.3, and a maximum of 2000
    // adds " / 20", each followed by the unit.
    out << language->GetText(L"railtracklength").textual << L": " << FloorToTenths(length * 0.01) << unit;
    if (object->HasFloat(MAXTRACKLENGTH))
    {
        out << L" / " << FloorToTenths(*object->FloatAt(MAXTRACKLENGTH) * 0.01) << unit;
    }
    out << L"\n";
}

void GuiTradeShopInfo::FillBuildInfo(const GameObjectPtr& object, std::int32_t page, bool skipPageBody)
{
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(L"localmessage");
    // A caller that skips the page body leaves here with the text as it was, except on the most
    // urgent need page, which is always drawn.
    if (skipPageBody && page != PageMostUrgentNeed)
    {
        return;
    }
    const std::wstring tool = BuildToolOf(*object);
    if (page != PageBuildInfo)
    {
        // Switched without the page's refresh and drawn here: an object that does not offer the
        // build information (an animal from the trade shop) is asked for its own first page again
        // by every refresh, and a refresh from here would switch back without end.
        SwitchPage(PageBuildInfo, false);
    }
    SetTableMode(kModeFreeText);
    if (!textContainer)
    {
        return;
    }
    // The text is rebuilt on every refresh, so the scroll position is saved before the items are
    // deleted and restored after the container has taken in the new child. Without this the player
    // would lose their place about once a second.
    const float position = GuiStatisticScrollPosition(textContainer);
    textContainer->DeleteItems();
    textContainer->SetContentWidth(0);
    textContainer->SetContentHeight(0);
    auto* text = new gui::Text(textContainer);
    textContainer->AddChild(text, true, true);
    text->SetRelRect(0.0f, 0.0f, 0.99f, 0.99f, true);
    ApplyTextStyle(text);

    std::wostringstream out;
    // A build error takes precedence over the help texts. Without one, the rail tool gets its
    // track lines and an object with no tool the hint on rotating; any other tool leaves the text
    // empty.
    if (buildError != 0)
    {
        const std::wstring message = BuildErrorMessage();
        if (!message.empty())
        {
            out << message << L"\n";
        }
    }
    else if (tool == L"railtool")
    {
        WriteRailLines(object, out);
    }
    else if (tool.empty())
    {
        out << language->GetText(L"buildobjectrotatehelp").textual << L"\n";
    }
    text->SetText(out.str(), true);
    textContainer->ChildrenChanged();
    GuiStatisticRestoreScroll(textContainer, position);
}

GuiTradeShopInfo* GUITRADESHOPINFO()
{
    return GuiTradeShopInfo::Access();
}
