/*
 * Runs the notices as a queue with one current entry. Add and ShowNoticeWithParameters fill an
 * entry's text from the language folder and pass it to Enqueue, which drops repeats and opens the
 * screen when nothing is current. Open takes entries off the front until one has a style, then
 * sets icon, text and speech and shows the screen. Update counts ticks and calls Hide, which opens
 * the next waiting entry or ends the last one. An empty name in m_current means that no notice is
 * current, so whatever ends a notice has to clear it.
 */
#include "game/screens/GuiNotice.h"

#include "base/Application/Application.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/audio/AudioSystem.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/RenderThreadWait.h"
#include "base/gui/manager/LoadBar.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiCommand.h"
#include "game/screens/GuiIcons.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <limits>

namespace
{
bool IsClientMode()
{
    const Application* application = GetApplication();
    return application && (application->GetAppModeFlags() & kAppModeClient) != 0;
}

void AttachHide(gui::Component* component, GuiNotice* notice)
{
    component->AddEventHandler(gui::GuiEventMousePressL, NewCallback<MethodCallback<GuiAppContainer, void>>(
                                                             notice, &GuiAppContainer::HideIfInitialized));
}

// Cuts off the fraction: 5 seconds at an interval of 0.25 are 20 ticks. An interval of zero or
// less gives 0, which ends a timed notice on its first counted update.
std::uint16_t SecondsToTicks(float seconds)
{
    const float interval = EVENTSYSTEM()->GetTickInterval();
    const float ticks = interval > 0.0f ? seconds / interval : 0.0f;
    // The count is 16 bits wide: a longer time is cut to the longest it can hold.
    const float limit = static_cast<float>(std::numeric_limits<std::uint16_t>::max());
    return static_cast<std::uint16_t>(std::min(ticks, limit));
}
} // namespace

GuiNotice::GuiNotice() : GuiScreen(L"notice") {}

GuiNotice::~GuiNotice() = default;

bool GuiNotice::OnInit()
{
    m_background = dynamic_cast<gui::Picture*>(FindChild(L"noticeback", gui::GuiTypePicture, true, true));
    m_icon = dynamic_cast<gui::Picture*>(FindChild(L"item", gui::GuiTypePicture, true, true));
    m_text = dynamic_cast<gui::Text*>(FindChild(L"notice", gui::GuiTypeText, true, true));
    const bool exit =
        GuiBindButton(this, L"exit", m_exitButton,
                      NewCallback<MethodCallback<GuiAppContainer, void>>(this, &GuiAppContainer::HideIfInitialized),
                      gui::GuiEventClicked, true);
    // A child that is missing or of another type comes back as null from the casts above and fails
    // the whole initialization.
    if (!m_background || !m_icon || !m_text || !exit)
    {
        return false;
    }
    AttachHide(m_background, this);
    AttachHide(m_text, this);
    // The layout's own texture serves as the mark for "no icon": ShowIcon falls back to it, and
    // Open compares against it to choose between icon and text.
    m_defaultIconTexture = m_icon->texture;
    m_defaultIconU = m_icon->uvWidth;
    m_defaultIconV = m_icon->uvHeight;
    BringChildToFront(m_text);
    // Raised after the text, so the icon ends up above it.
    BringChildToFront(m_icon);
    return true;
}

void GuiNotice::CreateDefaultControllers()
{
    gui::AddFadeShowHideControllers(this, 1.0f, timeMovingIn, timeMovingOut);
}

bool GuiNotice::LoadOnDemand()
{
    if (!loaded && deferred)
    {
        EnsureLoaded();
    }
    return loaded;
}

void GuiNotice::Add(GuiNoticeEntry entry)
{
    if (!LoadOnDemand())
    {
        return;
    }
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(L"message");
    entry.text = language->GetText(ToWide(entry.name)).textual;
    Enqueue(entry);
}

void GuiNotice::Enqueue(const GuiNoticeEntry& entry)
{
    if (!LoadOnDemand())
    {
        return;
    }
    // On a client, requests made while the load bar is up are dropped, not kept for later.
    if (IsClientMode())
    {
        const gui::LoadBar* loadBar = gui::GUIMANAGER()->FindLoadBar();
        if (loadBar && (loadBar->IsShown() || loadBar->IsShowing()))
        {
            return;
        }
    }
    if (!m_text)
    {
        return;
    }
    // Only the name counts here, so a repeat with other values filled in keeps the text already on
    // screen. With nothing current, an entry with an empty name ends here too.
    if (entry.name == m_current.name)
    {
        // The notice on screen is asked for again: it starts its time anew.
        m_tickCount = 0;
        return;
    }
    // Waiting entries are compared by text instead: one notice can wait twice with different
    // values filled in, while equal texts wait once.
    if (std::any_of(m_queue.begin(), m_queue.end(),
                    [&entry](const GuiNoticeEntry& queued) { return queued.text == entry.text; }))
    {
        return;
    }
    m_queue.push_back(entry);
    // With a notice current the entry just waits; Hide fetches it when that one ends.
    if (m_current.name.empty())
    {
        Open();
    }
}

void GuiNotice::Open()
{
    // A notice without a style is dropped and the next one shown (or the screen hidden): kept
    // current, it would hold every later notice back while the screen is hidden.
    GuiNoticeStyle style;
    GuiNoticeEntry entry;
    for (;;)
    {
        if (m_queue.empty())
        {
            m_current.name.clear();
            // Hide finds the queue empty as well and goes on to EndCurrent, so the two methods do
            // not call each other endlessly.
            Hide();
            return;
        }
        entry = std::move(m_queue.front());
        m_queue.pop_front();
        m_current = entry;
        style = GuiNoticeStyle();
        if (FindNoticeStyle(entry.name, style))
        {
            break;
        }
        LogConsoleFormat(LOGSOURCE(), L"GuiNotice::Open. Could not find entry for message #", ToWide(entry.name));
    }

    // The time starts once the screen is shown: the show updates the screen at once, and that
    // update must neither count for this notice nor end it with the previous notice's time.
    m_timed = false;

    ShowIcon(entry);
    const bool ownIcon = m_icon && m_icon->texture != m_defaultIconTexture;
    gui::WaitForGuiRenderThread();
    if (ownIcon)
    {
        // An icon of its own replaces the text, which is emptied so that the previous notice's
        // words do not remain.
        m_text->SetText(std::wstring(), true);
    }
    else
    {
        const auto channel = [&style](std::size_t i) { return std::clamp(style.color[i], 0.0f, 1.0f); };
        m_text->SetColor(channel(0), channel(1), channel(2), channel(3), false);
        m_text->SetFont(style.fontName, style.fontSize);
        m_text->SetText(entry.text, true);
    }

    StartSpeech();
    gui::Container::Show();
    // A display time of 0 leaves the notice untimed: it stays until something calls Hide or Clear,
    // and waiting entries stay behind it.
    m_timed = style.displayTime > 0.0f;
    if (m_timed)
    {
        m_tickCount = 0;
        m_ticksToShow = SecondsToTicks(style.displayTime);
    }

    GuiCommand* command = GUICOMMAND();
    if (command->IsShown() || command->IsShowing())
    {
        command->BringToFront();
    }
}

void GuiNotice::ShowIcon(const GuiNoticeEntry& entry)
{
    if (!m_icon)
    {
        return;
    }
    float u = m_defaultIconU;
    float v = m_defaultIconV;
    gui::GuiTexture* texture = nullptr;
    if (!entry.iconName.empty())
    {
        texture = GuiLoadIconTexture(entry.iconFolder, u, entry.iconName, v, L"icon");
    }
    // Without an icon name or after a failed load, the texture and both extents return to the
    // defaults together, so they keep matching.
    if (!texture)
    {
        texture = m_defaultIconTexture;
        u = m_defaultIconU;
        v = m_defaultIconV;
    }
    if (texture != m_icon->texture || u != m_icon->uvWidth || v != m_icon->uvHeight)
    {
        m_icon->SetTexture(texture, u, v);
    }
    m_icon->SetVisible(texture != m_defaultIconTexture);
}

void GuiNotice::StartSpeech()
{
    const std::wstring label = ToWide(m_current.name);
    LanguageImpl* language = LANGUAGE();
    if (language->FindText(label).audio.empty())
    {
        return;
    }
    AudioSystem* audio = AUDIOSYSTEM();
    // A speech still playing is not cut off; this notice then stays silent.
    if (audio->speechHandle != 0 && audio->IsSoundPlaying(audio->speechHandle))
    {
        return;
    }
    const std::wstring speech = language->GetText(label).audio;
    if (speech.empty() || speech == label)
    {
        m_currentSpeech = 0;
        return;
    }
    audio->PlaySoundPath(speech, AudioSystem::kSoundFileSpeech, 1.0f);
    m_currentSpeech = audio->speechHandle;
}

void GuiNotice::Update()
{
    gui::Container::Update();
    if (!loaded || hidden)
    {
        return;
    }
    // The count is raised before the comparison, so a notice of 20 ticks ends on its 20th counted
    // update. Even the longest time, 65535, is reached before the 16-bit count could wrap to 0.
    if (m_timed && !m_current.name.empty() && ++m_tickCount >= m_ticksToShow)
    {
        m_current.name.clear();
        Hide();
    }
}

void GuiNotice::Hide()
{
    if (!loaded)
    {
        return;
    }
    if (!m_queue.empty())
    {
        // Forgetting the handle lets the old notice's speech play on: StartSpeech will not talk
        // over it, and EndCurrent no longer stops it.
        m_currentSpeech = 0;
        Open();
        return;
    }
    EndCurrent();
}

void GuiNotice::EndCurrent()
{
    m_current.name.clear();
    m_timed = false;
    if (m_currentSpeech != 0)
    {
        AudioSystem* audio = AUDIOSYSTEM();
        // Stopped only while it is still the audio system's current speech; another one begun
        // since then is left alone.
        if (m_currentSpeech == audio->speechHandle)
        {
            audio->StopSound(m_currentSpeech);
        }
    }
    m_currentSpeech = 0;
    gui::Container::Hide();
}

void GuiNotice::Clear()
{
    m_queue.clear();
    m_current.name.clear();
    // Before the layout is loaded only the requests are dropped, as there is no screen to hide.
    if (loaded)
    {
        EndCurrent();
    }
}

bool GuiNotice::IsShowing(const std::string& name) const
{
    if (!shown && !showing)
    {
        return false;
    }
    return name.empty() ? !m_current.name.empty() : m_current.name == name;
}

std::vector<GuiNoticeEntry> GuiNotice::GetRequested() const
{
    std::vector<GuiNoticeEntry> entries;
    if (!m_current.name.empty())
    {
        entries.push_back(m_current);
    }
    entries.insert(entries.end(), m_queue.begin(), m_queue.end());
    return entries;
}

GuiNotice* GUINOTICE()
{
    return GuiNotice::Access();
}

void ShowNoticeWithParameters(GuiNotice& notice, GuiNoticeEntry& entry, const std::wstring& first,
                              const std::wstring& second)
{
    // Loaded before the folder is chosen: the layout's load selects the screen's own folder.
    notice.LoadOnDemand();
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(L"message");
    entry.text = language->FillValues(language->GetText(ToWide(entry.name)).textual, first, second);
    notice.Enqueue(entry);
}
