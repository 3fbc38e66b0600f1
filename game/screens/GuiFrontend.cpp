/*
 * Runs the small bar with the options and save buttons and holds a timer listener while the bar is
 * up. OnInit binds the two buttons and lifts their captions over them. OnShow and OnHide do
 * nothing until the layout is loaded; after that they add and remove the listener, with
 * m_subscribed recording whether it is registered. Clicks are handed on, to the in-game options
 * screen or to the application's save.
 */
#include "game/screens/GuiFrontend.h"

#include "base/Application/Application.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "game/screens/DeselectGameObject.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiScreenRegistry.h"

namespace
{
// A button's caption lies over it: drawn on top, and leaving the clicks to the button.
void PutCaptionOver(gui::Container* bar, const wchar_t* name)
{
    if (auto* caption = dynamic_cast<gui::Text*>(bar->FindChild(name, gui::GuiTypeText, false, false)))
    {
        // The caption now covers the button, so it would catch the button's clicks if it still
        // accepted them.
        caption->acceptsClicks = false;
        bar->BringChildToFront(caption);
    }
}
} // namespace

GuiFrontend* GUIFRONTEND()
{
    return GuiFrontend::Access();
}

GuiFrontend::GuiFrontend() : GuiScreen(L"frontend") {}

GuiFrontend::~GuiFrontend()
{
    // The listener holds a plain pointer to this object, so a bar destroyed while shown has to
    // remove it first.
    if (m_subscribed)
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, kUpdateListener);
    }
}

bool GuiFrontend::OnInit()
{
    if (loaded)
    {
        return true;
    }
    // A failure here returns before the save button is bound and the captions are raised.
    if (!GuiBindButton(this, L"options", m_optionsButton,
                       NewCallback<MethodCallback<GuiFrontend, void>>(this, &GuiFrontend::OnOptions),
                       gui::GuiEventClicked, true))
    {
        return false;
    }
    if (!GuiBindButton(this, L"save", m_saveButton,
                       NewCallback<MethodCallback<GuiFrontend, void>>(this, &GuiFrontend::OnSave), gui::GuiEventClicked,
                       true))
    {
        return false;
    }
    PutCaptionOver(this, L"optionstext");
    PutCaptionOver(this, L"savetext");
    return true;
}

void GuiFrontend::OnShow()
{
    if (!loaded)
    {
        return;
    }
    // The flag keeps a repeated show from registering the listener twice; OnHide clears it, so the
    // next show registers again.
    if (!m_subscribed)
    {
        EventSystem* events = EVENTSYSTEM();
        const float tick = events->GetTickInterval();
        // Number of ticks in one second, rounded down: a tick of 0.25 gives 4, a tick of 0.3 gives
        // 3. A tick of zero or less gives 0 and avoids the division.
        const auto interval = static_cast<std::uint16_t>(tick > 0.0f ? 1.0f / tick : 0.0f);
        events->AddListener(
            kUpdateListener,
            NewCallback<MethodCallback1Param<GuiFrontend, bool, const EventData&>>(this, &GuiFrontend::UpdateData),
            evtTimer, 0, 0, interval, 0);
        m_subscribed = true;
    }
    Container::Show();
}

void GuiFrontend::OnHide()
{
    if (!loaded)
    {
        return;
    }
    if (m_subscribed)
    {
        // Removal needs the same event type and name that OnShow used to add the listener.
        EVENTSYSTEM()->RemoveListener(evtTimer, kUpdateListener);
        m_subscribed = false;
    }
    Container::Hide();
}

void GuiFrontend::OnOptions()
{
    DeselectGameObject(false);
    // The in-game options join the screens later; until then the button only drops the
    // selection.
    ShowGuiScreenByName(L"ingameoptions");
}

void GuiFrontend::OnSave()
{
    // Without an application the click is ignored.
    if (Application* application = GetApplication())
    {
        application->SaveGame(false);
    }
}

bool GuiFrontend::UpdateData(const EventData& /*event*/)
{
    return false;
}
