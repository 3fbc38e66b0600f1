/*
 * Shows one quest instruction at a time as text and, where a sound exists, as speech.
 * ShowInstruction is the way in: it stores the label first, and the speech lookups then work from
 * that stored label. Show and Hide skip any animated phase by calling FinishShow and FinishHide
 * themselves. While the panel is shown, a timer listener lets UpdatePanel close it, and the
 * listener is removed again on hiding and on destruction. ShowInstruction, Show and Hide test
 * loaded first, because the part pointers are filled by OnInit and used afterwards without null
 * tests.
 */
#include "game/screens/GuiInstructionPanel.h"

#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/audio/AudioSystem.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controllers/Condition.h"
#include "base/gui/controllers/ControllerSetUVPosSize.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Callback.h"
#include "game/screens/GuiAvatarCreate.h"
#include "game/screens/GuiBindButtons.h"
#include "game/screens/GuiCommand.h"
#include "game/screens/ScreensHooks.h"

namespace
{
// The listener is removed by this name together with the event number, so AddListener and
// RemoveListener must go on using the same pair.
constexpr const char* kPanelUpdateListener = "GuiInstructionPanel::UpdatePanel";
constexpr std::int32_t kPanelTimerEvent = 2;
constexpr std::uint16_t kPanelUpdatePriority = 1;
constexpr float kPanelUpdateSeconds = 0.5f;
constexpr const wchar_t* kPanelQuestFolder = L"quest";

// A panel that is still opening counts as up, so it is treated like one that is fully shown.
bool IsPanelUp(const gui::Container* container)
{
    return container->IsShown() || container->IsShowing();
}

void BringPanelCommandRingToFront()
{
    GuiCommand* command = GUICOMMAND();
    if (IsPanelUp(command))
    {
        command->BringToFront();
    }
}

// The label's "audio" text in the folder "quest" (empty when it has none).
std::wstring PanelSpeechOf(const std::wstring& label)
{
    // The language object works on a selected folder, so the folder is selected before the lookup
    // instead of relying on what other code selected last.
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(kPanelQuestFolder);
    return language->FindText(label).audio;
}

// The events come from the component but the drag acts on the panel, so pressing a child moves the
// whole panel. StartDrag is virtual: for this panel the call through gui::Component reaches the
// override that also lifts the command ring.
void AttachPanelDrag(gui::Component* component, gui::Component* panel)
{
    component->AddEventHandler(gui::GuiEventMousePressL,
                               NewCallback<MethodCallback<gui::Component, void>>(panel, &gui::Component::StartDrag));
    component->AddEventHandler(gui::GuiEventMouseReleaseL,
                               NewCallback<MethodCallback<gui::Component, void>>(panel, &gui::Component::StopDrag));
}

} // namespace

GuiInstructionPanel::GuiInstructionPanel() : GuiScreen(L"instructionpanel") {}

GuiInstructionPanel::~GuiInstructionPanel()
{
    // The listener's callback holds a plain pointer to this panel, so the registration must not
    // outlive it.
    Unsubscribe();
}

bool GuiInstructionPanel::OnInit()
{
    // A load that fails keeps none of the parts of an earlier one.
    m_closeButton = m_continueButton = m_skipButton = m_speakerButton = nullptr;
    m_content = nullptr;
    m_contentText = nullptr;
    m_background = dynamic_cast<gui::Picture*>(FindChild(L"instructionpanel", gui::GuiTypePicture, false, true));
    m_closeButton = dynamic_cast<gui::Button*>(FindChild(L"close", gui::GuiTypeButton, false, true));
    m_continueButton = dynamic_cast<gui::Button*>(FindChild(L"continue", gui::GuiTypeButton, false, true));
    const bool speaker =
        GuiBindButton(this, L"speaker", m_speakerButton,
                      NewCallback<MethodCallback<GuiInstructionPanel, void>>(this, &GuiInstructionPanel::OnSpeaker),
                      gui::GuiEventClicked, true);
    const bool skip =
        GuiBindButton(this, L"skip", m_skipButton,
                      NewCallback<MethodCallback<GuiInstructionPanel, void>>(this, &GuiInstructionPanel::OnIgnored),
                      gui::GuiEventClicked, false);
    m_content =
        dynamic_cast<gui::ScrollableContainer*>(FindChild(L"content", gui::GuiTypeScrollableContainer, false, true));
    // One missing part fails the whole load, before the drag, close and continue handlers are
    // attached. After this test the pointers are used without further checks.
    if (!m_background || !m_closeButton || !m_continueButton || !speaker || !skip || !m_content)
    {
        return false;
    }
    AttachPanelDrag(m_background, this);
    gui::AddStandardButtonControllers(m_closeButton);
    m_closeButton->AddEventHandler(gui::GuiEventClicked, NewCallback<MethodCallback<GuiInstructionPanel, void>>(
                                                             this, &GuiInstructionPanel::OnClose));
    BringChildToFront(m_closeButton);
    gui::AddStandardButtonControllers(m_continueButton);
    m_continueButton->AddEventHandler(gui::GuiEventClicked, NewCallback<MethodCallback<GuiInstructionPanel, void>>(
                                                                this, &GuiInstructionPanel::OnIgnored));
    BringChildToFront(m_continueButton);
    BringChildToFront(m_speakerButton);
    m_speakerButton->SetVisible(false);
    BringChildToFront(m_skipButton);
    m_skipButton->SetVisible(false);

    m_contentText = new gui::Text(m_content);
    m_contentText->SetRelRect(0.0f, 0.0f, 0.99f, 0.99f, true);
    // The text covers nearly the whole content area, so it gets its own drag handlers beside those
    // of the background.
    AttachPanelDrag(m_contentText, this);
    m_contentText->SetText(L"This is a simple instruction", true);
    // Brought forward after the buttons, so the content ends up in front of them.
    BringChildToFront(m_content);
    ShowControls();
    return true;
}

// Makes the parts visible after a load or after a close by the user. The speaker is judged by the
// label held at this moment; ShowInstruction calls this before it stores the new label and
// therefore sets the speaker again afterwards.
void GuiInstructionPanel::ShowControls()
{
    m_closeButton->SetVisible(true);
    m_continueButton->SetVisible(true);
    m_background->SetVisible(true);
    m_content->SetVisible(true);
    m_speakerButton->SetVisible(HasSpeech());
    BringPanelCommandRingToFront();
}

bool GuiInstructionPanel::HasSpeech() const
{
    const std::wstring speech = PanelSpeechOf(m_currentLabel);
    if (speech.empty())
    {
        return false;
    }
    // The last backslash parts the folder from the file name: "npc\greet\one" gives folder
    // "npc\greet" and name "one", while "one" alone gives an empty folder.
    const std::size_t slash = speech.rfind(L'\\');
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : speech.substr(0, slash);
    const std::wstring name = slash == std::wstring::npos ? speech : speech.substr(slash + 1);
    return AUDIOSYSTEM()->HasSoundFile(name, folder);
}

// Reads m_currentLabel rather than a parameter, so a caller has to store the label first; the
// speaker button can then repeat the speech with no further state.
void GuiInstructionPanel::PlaySpeech()
{
    const std::wstring speech = PanelSpeechOf(m_currentLabel);
    if (!speech.empty() && speech != m_currentLabel)
    {
        AUDIOSYSTEM()->PlaySoundPath(speech, AudioSystem::kSoundFileSpeech, 1.0f);
    }
}

void GuiInstructionPanel::ShowInstruction(const std::wstring& label)
{
    // A panel that could not load shows and says nothing.
    if (!loaded)
    {
        return;
    }
    if (label.empty())
    {
        m_currentLabel.clear();
        Hide();
        return;
    }
    // The same label neither restarts the speech nor rebuilds the text. After Hide the stored
    // label is empty, so asking for that instruction again takes the full path below, speech
    // included.
    if (label == m_currentLabel)
    {
        if (hidden || hiding)
        {
            Show();
        }
        return;
    }
    // A new instruction overrides an earlier close by the user, so the flag lasts from OnClose to
    // the next label shown.
    if (m_closedByUser)
    {
        m_closedByUser = false;
        ShowControls();
    }
    // Stored before PlaySpeech and HasSpeech, which both look up m_currentLabel; in the other
    // order they would use the previous label.
    m_currentLabel = label;
    PlaySpeech();
    m_contentText->SetRelRect(0.0f, 0.0f, 0.99f, 0.99f, true);
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(kPanelQuestFolder);
    m_contentText->SetText(language->GetText(label).textual, true);
    // The speaker offers only a speech that can be played.
    m_speakerButton->SetVisible(HasSpeech());
    if (hidden || hiding)
    {
        Show();
    }
}

void GuiInstructionPanel::OnClose()
{
    if (!loaded)
    {
        return;
    }
    // Hide clears the label but leaves this flag, so IsClosedByUser can tell a close by the user
    // from one by UpdatePanel.
    m_closedByUser = true;
    Hide();
}

void GuiInstructionPanel::OnSpeaker()
{
    if (!loaded)
    {
        return;
    }
    PlaySpeech();
}

void GuiInstructionPanel::Show()
{
    if (!loaded)
    {
        return;
    }
    GuiAppContainer::Show();
    // Ends the showing phase within the same call instead of waiting for a controller to finish
    // it.
    gui::Container::FinishShow();
    BringPanelCommandRingToFront();
    GuiAvatarCreate* avatarCreate = GUIAVATARCREATE();
    // Raised after the command ring, so the avatar creation screen comes to the front last when
    // both are up.
    if (IsPanelUp(avatarCreate))
    {
        avatarCreate->BringToFront();
    }
}

void GuiInstructionPanel::Hide()
{
    if (!loaded)
    {
        return;
    }
    m_currentLabel.clear();
    AudioSystem* audio = AUDIOSYSTEM();
    // A handle of 0 means there is no speech to stop. The handle is the audio system's, not one
    // kept by PlaySpeech.
    if (audio->speechHandle != 0)
    {
        audio->StopSound(audio->speechHandle);
    }
    GuiAppContainer::Hide();
    gui::Container::FinishHide();
}

void GuiInstructionPanel::StartDrag()
{
    gui::Component::StartDrag();
    BringPanelCommandRingToFront();
}

void GuiInstructionPanel::OnShow()
{
    if (!m_updateSubscribed)
    {
        EventSystem* events = EVENTSYSTEM();
        const float tick = events->GetTickInterval();
        // Turns half a second into a whole number of ticks, cutting off the rest: a tick of 0.125
        // s gives 4, one of 0.2 s gives 2 (from 2.5) and one above 0.5 s gives 0. A zero or
        // negative tick also gives 0 instead of being divided by.
        const auto interval = static_cast<std::uint16_t>(tick > 0.0f ? kPanelUpdateSeconds / tick : 0.0f);
        events->AddListener(kPanelUpdateListener,
                            NewCallback<MethodCallback1Param<GuiInstructionPanel, bool, const EventData&>>(
                                this, &GuiInstructionPanel::OnUpdateTimer),
                            kPanelTimerEvent, 0, 0, interval, kPanelUpdatePriority);
        m_updateSubscribed = true;
    }
    GuiAppContainer::OnShow();
}

void GuiInstructionPanel::OnHide()
{
    Unsubscribe();
    GuiAppContainer::OnHide();
}

// The flag mirrors the registration, so a second call does nothing; OnHide and later the
// destructor can both call this.
void GuiInstructionPanel::Unsubscribe()
{
    if (m_updateSubscribed)
    {
        EVENTSYSTEM()->RemoveListener(kPanelTimerEvent, kPanelUpdateListener);
        m_updateSubscribed = false;
    }
}

bool GuiInstructionPanel::OnUpdateTimer(const EventData&)
{
    UpdatePanel();
    return false;
}

void GuiInstructionPanel::UpdatePanel()
{
    // Hide stops a running speech whatever the panel's state, so it must not be called from here
    // for a panel that is already down.
    if (!loaded || !IsPanelUp(this))
    {
        return;
    }
    if (!UserHasQuests())
    {
        Hide();
    }
}

// Both controllers last zero time and aim at the panel's present relX and relY, so they cause no
// movement. Each waits for its own phase, showing or hiding, and its finished handler ends that
// phase.
void GuiInstructionPanel::CreateDefaultControllers()
{
    auto* showing = new gui::ControllerSetUVPosSize(this);
    showing->duration = 0;
    showing->targetValues = {relX, relY, 1.0f, 1.0f};
    showing->requiredTrue.push_back(gui::Condition::Query<gui::Container>(this, &gui::Container::IsShowing));
    showing->AddFinishedHandler(NewCallback<MethodCallback<gui::Container, void>>(this, &gui::Container::FinishShow));
    auto* hidingController = new gui::ControllerSetUVPosSize(this);
    hidingController->duration = 0;
    hidingController->targetValues = {relX, relY, 1.0f, 1.0f};
    hidingController->requiredTrue.push_back(gui::Condition::Query<gui::Container>(this, &gui::Container::IsHiding));
    hidingController->AddFinishedHandler(
        NewCallback<MethodCallback<gui::Container, void>>(this, &gui::Container::FinishHide));
}

GuiInstructionPanel* GUIINSTRUCTIONPANEL()
{
    return GuiInstructionPanel::Access();
}
