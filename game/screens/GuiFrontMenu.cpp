/*
 * Drives the menu bar whose six toggles open and close the list screens, and which also shows the
 * park level. A click finds the screen by its layer name and shows or hides it, and other code
 * calls back to keep the toggles in step with lists opened or closed elsewhere. Screens registered
 * as exclusive are hidden when another of them asks for it while open. A timer registered in
 * OnInit refreshes the level, which is plain text in the game and an edit field in the editor. The
 * news toggle gets its own controllers, driven by whether there are new messages.
 */
#include "game/screens/GuiFrontMenu.h"

#include "base/Application/Application.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LocationState.h"
#include "base/GameObject/ValueText.h"
#include "base/data/Config.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controllers/ControllerSetColor.h"
#include "base/gui/controllers/ControllerSetUVPosSize.h"
#include "base/gui/controllers/ControllerSirenPosSize.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/StdValues.h"
#include "base/gui/widgets/EditText.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiEditTexts.h"
#include "game/screens/GuiNewsList.h"
#include "game/screens/GuiRadioButtons.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>

namespace
{
// The toggles in their order: the layout's button name (with "_selected" for the selected look)
// and whether opening the list brings the menu to the front (the orders list leaves it alone).
struct FrontMenuToggle
{
    const wchar_t* button;
    // The layer name passed to FindGuiScreen. It can differ from the button's name: the
    // "orderlist" button opens "objectivelist".
    std::wstring screen;
    bool bringMenuToFront;
};

// An entry's position is the toggle's index in m_toggles, so reordering the entries moves the
// toggles as well.
const FrontMenuToggle kFrontMenuToggles[GuiFrontMenu::kToggleCount] = {
    {L"animallist", L"animallist", true},    {L"facilitylist", L"facilitylist", true},
    {L"orderlist", L"objectivelist", false}, {L"stafflist", L"stafflist", true},
    {L"visitorlist", L"visitorlist", true},  {L"newslist", L"newslist", true},
};
// Has to stay the position of the "newslist" entry above, since the pulse and CheckNewsListToggle
// find their toggle through it.
constexpr std::int32_t kNewsToggle = 5;
constexpr float kFrontMenuUpdateSeconds = 2.5f;
constexpr std::int32_t kLevelEditMaxLength = 2;

bool FrontMenuScreenOpen(const gui::Container* screen)
{
    // Either flag is enough, so a click on a toggle also closes a list that has only one of them
    // set.
    return screen->showing || screen->shown;
}

// Checks or unchecks a toggle; a disabled one stays disabled.
void SetFrontMenuToggleChecked(gui::Radiobutton* toggle, bool checked)
{
    // The state is written directly, changing the checked half and keeping the disabled half: a
    // disabled unchecked toggle asked to be checked becomes disabled checked.
    const bool disabled = toggle->state == gui::Radiobutton::kStateDisabledUnchecked ||
                          toggle->state == gui::Radiobutton::kStateDisabledChecked;
    if (disabled)
    {
        toggle->state = checked ? gui::Radiobutton::kStateDisabledChecked : gui::Radiobutton::kStateDisabledUnchecked;
    }
    else
    {
        toggle->state = checked ? gui::Radiobutton::kStateChecked : gui::Radiobutton::kStateUnchecked;
    }
}

// The standard button rows (Part of the house style) with the picture's enlargement also running
// while there are news, so the toggle stands out until the list is looked at.
void AddNewsToggleControllers(gui::Component* toggle, const GuiFrontMenu* menu)
{
    using gui::standard_controllers::ColorController;
    using gui::standard_controllers::RectController;
    const gui::StdValues* style = gui::STDVALUES();
    // Stays null when the toggle is not a ButtonBase. The size controllers are therefore tested
    // for null before conditions are added, while the colour controllers work on the toggle
    // itself.
    gui::Component* picture = nullptr;
    if (const auto* button = dynamic_cast<gui::ButtonBase*>(toggle))
    {
        picture = button->GetPicture(0);
    }
    const auto query = [](const auto* object, auto member) { return gui::Condition::Query(object, member); };
    // Each call makes a fresh condition that asks the menu itself, so the menu has to outlive the
    // controllers that hold it.
    const auto news = [menu] { return gui::Condition::Query(menu, &GuiFrontMenu::HasNewMessages); };

    gui::ControllerSetColor* disabled = ColorController(toggle, style->componentColorizeTime, style->disabledColor);
    disabled->requiredTrue.push_back(query(toggle, &gui::Component::IsDisabled));

    gui::ControllerSetColor* restColor = ColorController(toggle, style->componentColorizeTime, gui::kGuiWhite);
    // The resting look applies only while all of these are false; pressing, hovering or focus each
    // hand over to another controller.
    restColor->requiredFalse.push_back(query(toggle, &gui::Component::IsPressedOver));
    restColor->requiredFalse.push_back(query(toggle, &gui::Component::IsMouseOver));
    restColor->requiredFalse.push_back(query(toggle, &gui::Component::HasFocus));
    if (gui::ControllerSetUVPosSize* restRect = RectController(picture, style->componentResizeTime, 1.0f))
    {
        restRect->requiredFalse.push_back(query(toggle, &gui::Component::IsPressedOver));
        restRect->requiredFalse.push_back(query(toggle, &gui::Component::IsMouseOver));
        restRect->requiredFalse.push_back(query(toggle, &gui::Component::HasFocus));
        // Without this condition the resting size would pull the picture back to 1.0 while news
        // keep it enlarged.
        restRect->requiredFalse.push_back(news());
    }

    gui::ControllerSetColor* pressedColor = ColorController(toggle, style->componentColorizeTime, style->pressedColor);
    // Here one true condition is enough: the mouse pressing the toggle, or Enter held while it has
    // the focus.
    pressedColor->anyTrue.push_back(query(toggle, &gui::Component::IsPressedOver));
    pressedColor->anyTrue.push_back(query(toggle, &gui::Component::HasFocusAndEnterHeld));
    if (gui::ControllerSetUVPosSize* pressedRect =
            RectController(picture, style->componentResizeTime, style->componentResizePressed))
    {
        pressedRect->anyTrue.push_back(query(toggle, &gui::Component::IsPressedOver));
        pressedRect->anyTrue.push_back(query(toggle, &gui::Component::HasFocusAndEnterHeld));
    }

    gui::ControllerSetColor* hoveredColor =
        ColorController(toggle, style->componentColorizeTime, gui::kGuiWhite, style->highlightColor);
    hoveredColor->anyTrue.push_back(query(toggle, &gui::Component::IsMouseOver));
    hoveredColor->anyTrue.push_back(query(toggle, &gui::Component::HasFocus));
    if (gui::ControllerSetUVPosSize* hoveredRect =
            RectController(picture, style->componentResizeTime, style->componentResizeOver))
    {
        hoveredRect->anyTrue.push_back(query(toggle, &gui::Component::IsMouseOver));
        hoveredRect->anyTrue.push_back(query(toggle, &gui::Component::HasFocus));
        // News joins only the size and not the hover colour above, so waiting news enlarge the
        // picture without lighting it up as if the mouse were on it.
        hoveredRect->anyTrue.push_back(news());
    }
}
} // namespace

GuiFrontMenu* GUIFRONTMENU()
{
    return GuiFrontMenu::Access();
}

GuiFrontMenu::GuiFrontMenu() : GuiScreen(L"frontmenu")
{
    startPosMovingIn = {-0.5f, 0.0f};
}

GuiFrontMenu::~GuiFrontMenu()
{
    // The timer calls UpdateValues on this object, so it is stopped before anything else is torn
    // down.
    m_timer.Stop();
    m_exclusiveScreens.clear();
}

const std::wstring& GuiFrontMenu::ToggleScreenName(std::int32_t index)
{
    // The function returns a reference, so the empty name for a bad index has to outlive the call.
    static const std::wstring none;
    return index >= 0 && index < kToggleCount ? kFrontMenuToggles[index].screen : none;
}

gui::Radiobutton* GuiFrontMenu::GetToggle(std::int32_t index) const
{
    return index >= 0 && index < kToggleCount ? m_toggles[index] : nullptr;
}

bool GuiFrontMenu::ReadCustomConfig(const DataObjectRef& config)
{
    bool found = false;
    // The found flag separates a missing key from a configured 0. A missing key keeps the member's
    // current value, while a configured 0 or -3 becomes 1.
    const std::int32_t ticks = Config::GetLong("guifrontmenunewslistflashticks", config, &found, 0);
    if (found)
    {
        // A pulse needs at least one tick; a negative count would wrap to an endless half period.
        m_newsFlashTicks = ticks <= 0 ? 1u : static_cast<std::uint32_t>(ticks);
    }
    // Reset so that a hit on the first key cannot be taken for one on the second.
    found = false;
    const float size = Config::GetFloat("guifrontmenunewslistflashsize", config, &found, 0.0f);
    if (found)
    {
        // A negative size is raised to 0. Both keys are optional, so the method returns true
        // either way.
        m_newsFlashSize = std::max(size, 0.0f);
    }
    return true;
}

bool GuiFrontMenu::OnInit()
{
    // A second call leaves before anything is bound again, so handlers and the timer are not
    // registered twice.
    if (loaded)
    {
        return true;
    }
    // The group exists before the loop because each toggle joins it while being bound.
    m_toggleGroup = std::make_shared<gui::RadiobuttonGroup>();
    for (std::int32_t i = 0; i < kToggleCount; ++i)
    {
        // The selected look adds a suffix to the plain name, as in "orderlist_selected" and
        // "orderlist".
        const std::wstring name = kFrontMenuToggles[i].button;
        if (!GuiBindRadioButtonWithSender(this, name + L"_selected", name, m_toggleGroup, m_toggles[i],
                                          NewCallback<MethodCallback1Param<GuiFrontMenu, void, gui::Component*>>(
                                              this, &GuiFrontMenu::OnListToggled)))
        {
            return false;
        }
    }
    // The layout puts buttons behind the bar's background; the toggles stand in front of it.
    for (gui::Radiobutton* toggle : m_toggles)
    {
        BringChildToFront(toggle);
    }
    // This needs the toggles bound above. It also copies the flash ticks and size into the pulse,
    // so a configuration read later would not reach a pulse already made.
    CreateNewsListControllers();

    m_levelText = dynamic_cast<gui::Text*>(FindChild(L"level", gui::GuiTypeText, true, true));
    if (!m_levelText)
    {
        return false;
    }
    m_levelText->SetText(L"0", true);
    m_levelText->SetVisible(false);
    // The field takes the text's font and rectangle, so the two lie on the same spot; both start
    // hidden and OnShow reveals one of them.
    if (!GuiCreateEditText(this, m_levelText, m_levelEdit) || !m_levelEdit)
    {
        return false;
    }
    m_levelEdit->SetVisible(false);
    m_levelEdit->SetMaxLines(1);
    m_levelEdit->SetMaxLength(kLevelEditMaxLength);
    // With this list and the accepts-only mode, digits are all that can be typed. Together with
    // the length limit the field holds at most two of them, so no sign reaches the conversion
    // later.
    m_levelEdit->charList.clear();
    for (const wchar_t digit : std::wstring(L"0123456789"))
    {
        m_levelEdit->charList.push_back(static_cast<std::uint16_t>(digit));
    }
    m_levelEdit->listMode = gui::EditText::kListAcceptsOnly;
    m_levelEdit->SetText(L"0");
    // A typed level is applied when the field loses the input, not on each key, so typing 12 does
    // not pass through level 1.
    m_levelEdit->AddEventHandler(gui::GuiEventDeactivate, NewCallback<MethodCallback<GuiFrontMenu, void>>(
                                                              this, &GuiFrontMenu::OnLevelEditDeactivated));

    // Registered once for the screen's life; the callback acts only while the menu is up.
    m_timer.Start(kUpdateListenerName, this, &GuiFrontMenu::UpdateValues,
                  GuiTimerListener::TicksIn(kFrontMenuUpdateSeconds), 0);
    return true;
}

void GuiFrontMenu::CreateNewsListControllers()
{
    gui::Radiobutton* toggle = m_toggles[kNewsToggle];
    if (!toggle)
    {
        return;
    }
    // The controllers the toggle already has are dropped first; the standard ones would otherwise
    // run beside these and shrink the picture while news are waiting.
    toggle->ResetControllers();
    AddNewsToggleControllers(toggle, this);
    if (gui::Component* picture = toggle->GetPicture(0))
    {
        auto* pulse = new gui::ControllerSirenPosSize(picture);
        // The floor of 1 is applied here as well, so the half period is not zero wherever the tick
        // count came from.
        pulse->halfPeriod = static_cast<std::int32_t>(std::max(m_newsFlashTicks, 1u));
        pulse->SetPulse(m_newsFlashSize);
        pulse->requiredTrue.push_back(gui::Condition::Query(this, &GuiFrontMenu::HasNewMessages));
    }
    toggle->Update();
}

bool GuiFrontMenu::HasNewMessages() const
{
    // The cast gives null for a missing screen too, so while the news list does not exist there
    // are simply no news.
    const auto* news = dynamic_cast<const GuiNewsList*>(FindGuiScreen(L"newslist"));
    return news && news->HasNewMessages();
}

void GuiFrontMenu::RegisterExclusiveScreen(GuiAppContainer* screen)
{
    if (screen)
    {
        // The container is a set, so registering a screen twice changes nothing.
        m_exclusiveScreens.insert(screen);
    }
}

void GuiFrontMenu::UnregisterExclusiveScreen(GuiAppContainer* screen)
{
    m_exclusiveScreens.erase(screen);
}

void GuiFrontMenu::HideOtherExclusiveScreens(GuiAppContainer* screen)
{
    // A screen that is not registered, or is not open, closes nothing.
    if (!screen || m_exclusiveScreens.count(screen) == 0 || !FrontMenuScreenOpen(screen))
    {
        return;
    }
    // A copy: hiding a screen may make another one register or leave.
    const std::set<GuiAppContainer*> others = m_exclusiveScreens;
    for (GuiAppContainer* other : others)
    {
        // The second lookup uses the live set: a screen that left it during an earlier Hide may no
        // longer exist, so its pointer is compared but not called.
        if (other != screen && m_exclusiveScreens.count(other) != 0)
        {
            other->Hide();
        }
    }
}

void GuiFrontMenu::CheckNewsListToggle()
{
    gui::Radiobutton* news = m_toggles[kNewsToggle];
    if (!loaded || !news)
    {
        return;
    }
    // No click is involved here, so the rest of the group has to be unchecked by hand as well.
    SetFrontMenuToggleChecked(news, true);
    if (m_toggleGroup)
    {
        gui::RadiobuttonGroupUncheckOthers(m_toggleGroup.get(), news);
    }
}

void GuiFrontMenu::UncheckListToggle(const GuiAppContainer* screen)
{
    if (!loaded || !screen)
    {
        return;
    }
    for (std::int32_t i = 0; i < kToggleCount; ++i)
    {
        gui::Radiobutton* toggle = m_toggles[i];
        // The comparison is with the layer name, so closing "objectivelist" clears the toggle
        // whose button is called "orderlist".
        if (toggle && kFrontMenuToggles[i].screen == screen->layerName)
        {
            SetFrontMenuToggleChecked(toggle, false);
        }
    }
}

void GuiFrontMenu::CheckTogglesOfOpenScreens()
{
    for (std::int32_t i = 0; i < kToggleCount; ++i)
    {
        gui::Radiobutton* toggle = m_toggles[i];
        if (!toggle)
        {
            continue;
        }
        const GuiAppContainer* screen = FindGuiScreen(kFrontMenuToggles[i].screen);
        // A toggle whose screen does not exist ends up unchecked.
        SetFrontMenuToggleChecked(toggle, screen && FrontMenuScreenOpen(screen));
    }
}

void GuiFrontMenu::OnListToggled(gui::Component* sender)
{
    if (!loaded || !sender)
    {
        return;
    }
    for (std::int32_t i = 0; i < kToggleCount; ++i)
    {
        if (sender != m_toggles[i])
        {
            continue;
        }
        if (GuiAppContainer* screen = FindGuiScreen(kFrontMenuToggles[i].screen))
        {
            // The screen's own state decides and not the toggle's check, so clicking the toggle of
            // an open list closes it.
            if (FrontMenuScreenOpen(screen))
            {
                screen->Hide();
            }
            else
            {
                screen->Show();
            }
        }
        else
        {
            // The radio group already moved the check onto a toggle that opens nothing; the
            // toggles go back to telling which list is open.
            CheckTogglesOfOpenScreens();
        }
        // Done after the screen is shown, so the menu ends up in front of the list that has just
        // opened.
        if (kFrontMenuToggles[i].bringMenuToFront)
        {
            gui::GUIMANAGER()->BringChildToFront(this);
        }
        return;
    }
}

void GuiFrontMenu::OnShow()
{
    Container::Show();
    // Exactly one of the two level displays is visible, chosen anew each time the menu is shown.
    const bool editor = IsEditorState(GetApplication());
    if (m_levelText)
    {
        m_levelText->SetVisible(!editor);
    }
    if (m_levelEdit)
    {
        m_levelEdit->SetVisible(editor);
    }
    // Fills in the level at once; otherwise an old value could stand until the next timer tick, up
    // to 2.5 seconds later.
    ShowParkLevel();
    if (auto* news = dynamic_cast<GuiNewsList*>(FindGuiScreen(L"newslist")))
    {
        // Paired with the stop in OnHide, so the menu asks for message checks only while it is up.
        news->StartMessageCheck();
    }
}

void GuiFrontMenu::OnHide()
{
    Container::Hide();
    if (auto* news = dynamic_cast<GuiNewsList*>(FindGuiScreen(L"newslist")))
    {
        news->StopMessageCheck();
    }
}

bool GuiFrontMenu::UpdateValues(const EventData& /*event*/)
{
    if (loaded && FrontMenuScreenOpen(this))
    {
        ShowParkLevel();
    }
    // False lets the listeners after this one get the tick as well.
    return false;
}

void GuiFrontMenu::ShowParkLevel()
{
    if (!m_levelText)
    {
        return;
    }
    const std::wstring level = std::to_wstring(ScreensHooks::Ask(&ScreensHooks::getParkLevel, 0));
    // The text is set only when it differs, so most ticks leave the component untouched.
    if (m_levelText->text != level)
    {
        m_levelText->SetText(level, true);
    }
    // A field being edited is left alone, since a timer tick would otherwise overwrite the digits
    // the user is typing.
    if (m_levelEdit && !m_levelEdit->IsActive() && m_levelEdit->GetText() != level)
    {
        m_levelEdit->SetText(level);
    }
}

void GuiFrontMenu::OnLevelEditDeactivated()
{
    if (!m_levelEdit)
    {
        return;
    }
    const std::wstring text = m_levelEdit->GetText();
    // An emptied field changes nothing; the next refresh puts the current level back.
    if (text.empty())
    {
        return;
    }
    // The upper bound is kept at 1 or more because std::clamp needs its low bound not to exceed
    // the high one. With a highest level of 30, a typed 45 becomes 30 and a typed 0 becomes 1.
    const std::int32_t highest = std::max(ScreensHooks::Ask(&ScreensHooks::getHighestParkLevel, 1), 1);
    const std::int32_t level = std::clamp(WStringToInt(text), 1, highest);
    if (level != ScreensHooks::Ask(&ScreensHooks::getParkLevel, 0))
    {
        ScreensHooks::Tell(&ScreensHooks::setParkLevel, level);
    }
    else
    {
        // The level stays the same but the text may not match it: 07 typed at level 7 is put back
        // as 7. After a real change, ShowParkLevel brings the field up to date.
        m_levelEdit->SetText(std::to_wstring(level));
    }
}
