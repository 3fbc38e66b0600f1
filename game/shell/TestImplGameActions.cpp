// The actions every player has besides the pointer work: leaving with Escape, pausing, the
// GUI and indications switches, screenshots, quick load and save, undo and redo, and the
// per-tick updates.
#include "base/Application/Application.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/Application/GraphicConfig.h"
#include "base/Application/LanguageImpl.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/manager/LoadBar.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/time/AITime.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildControllerSet.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/build/CPathBuildController.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/screens/DeselectGameObject.h"
#include "game/screens/DialogSystem.h"
#include "game/screens/GuiAppContainer.h"
#include "game/screens/GuiFrontend.h"
#include "game/screens/GuiMainMenu.h"
#include "game/screens/GuiNotice.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/services/ScreenshotHandler.h"
#include "game/shell/SetLocationState.h"
#include "game/shell/TestImpl.h"
#include "platform/win32/MessageQueue.h"

#include <array>
#include <string>

namespace
{
// The two modes are bits, which TogglePause joins into the mask 0x6; either one alone is enough to
// refuse the pause.
constexpr std::uint32_t kTestImplClientMode = 0x2;
constexpr std::uint32_t kTestImplLocationServiceMode = 0x4;
constexpr std::int32_t kTestImplTabKey = 9;
constexpr std::int32_t kTestImplShiftKey = 16;
// More consecutive slow frames than this bring up the performance warning.
constexpr std::uint32_t kTestImplSlowFrameLimit = 10;

// Any result other than the yes button counts as no, so callers act only on a clear yes.
bool AskTestImplYesNo(const wchar_t* caption, const wchar_t* text, const std::wstring& folder = {})
{
    return gui::GUIMANAGER()->ShowMessageBox(caption, text, gui::kMessageBoxYes, gui::kMessageBoxNoButton,
                                             gui::kMessageBoxNo, {}, {}, {}, folder) == gui::kMessageBoxYes;
}

// One numeric-pad key of the editor's nudging: a turn (radians) or a move, each doubled or
// multiplied by ten with Shift.
struct TestImplNudge
{
    std::int32_t key;
    // A turn other than 0 makes OnUpdate ignore the three moves, so one entry can turn or move but
    // not both.
    float turn;
    float dx;
    float dy;
    float dz;
};

// OnUpdate tries every entry, so keys held together add up: 101 with 102 moves by 1 in x and 1 in
// y, while 101 and 98 cancel out.
constexpr std::array<TestImplNudge, 8> kTestImplNudges{{
    {97, -0.01f, 0.0f, 0.0f, 0.0f},
    {99, 0.01f, 0.0f, 0.0f, 0.0f},
    {101, 0.0f, 1.0f, 0.0f, 0.0f},
    {98, 0.0f, -1.0f, 0.0f, 0.0f},
    {100, 0.0f, 0.0f, -1.0f, 0.0f},
    {102, 0.0f, 0.0f, 1.0f, 0.0f},
    {104, 0.0f, 0.0f, 0.0f, 1.0f},
    {96, 0.0f, 0.0f, 0.0f, -1.0f},
}};

// What was undone or redone may be what the path preview joins or runs through.
void RebuildPathPreview()
{
    if (!SingletonExists<CBuildToolsImpl>())
    {
        return;
    }
    const BuildControllerSet* set = BUILDTOOLS()->GetControllerSet();
    if (CPathBuildController* current = set ? set->GetCurrent() : nullptr)
    {
        // Only marks the preview, so several undo steps in a row just leave the same flag set.
        current->rebuildPending = true;
    }
}
} // namespace

bool TestImpl::Escape(const EventData& event)
{
    // With the GUI hidden, the press goes to EnableGui and no further; leaving takes another press
    // with the GUI shown.
    if (!gui::GUIMANAGER()->guiEnabled)
    {
        // The table binds Escape to key 27, not Tab's 9, so EnableGui switches the GUI on instead
        // of toggling it. Its result is dropped.
        EnableGui(event);
        return false;
    }
    Application* application = GetApplication();
    if (!application)
    {
        return false;
    }
    const std::string state = application->GetCurrentStateName();
    if (state == "camp" || state == "outdoor")
    {
        if (AskTestImplYesNo(L"captiontomainmenu", L"texttomainmenu"))
        {
            SetLocationState(L"", L"", *application, "mainmenu", false);
        }
    }
    else if (state == "locationservice")
    {
        if (AskTestImplYesNo(L"captionexitgame", L"textquit", L"mainmenu"))
        {
            // Posting only queues the message, so this call does not wait for the window to handle
            // it.
            PostMessageW(application->GetWindowHandle(), WM_DESTROY, 0, 0);
        }
    }
    else if (state == "room")
    {
        if (AskTestImplYesNo(L"captiontoairport", L"texttoairport"))
        {
            SetLocationState(L"airport_public", L"", *application, "airport", false);
        }
    }
    else if (state == "ingame" || state == "editor" || state == "stresstest")
    {
        // The selection is dropped even when the options screen is missing or already open.
        DeselectGameObject(false);
        GuiAppContainer* options = FindGuiScreen(L"ingameoptions");
        // Showing and shown are separate states; both are ruled out, so pressing Escape again does
        // not call Show a second time.
        if (options && !options->IsShown() && !options->IsShowing())
        {
            options->Show();
        }
    }
    return false;
}

// Speed 0 is the paused state. Pausing at speed 3 stores 3 and sets 0; the next press finds 0 and
// puts 3 back.
bool TestImpl::TogglePause(const EventData&)
{
    const Application* application = GetApplication();
    if (application && (application->GetAppModeFlags() & (kTestImplClientMode | kTestImplLocationServiceMode)) != 0)
    {
        return false;
    }
    AITime* time = AITIME();
    if (time->m_Speed > 0)
    {
        m_speedBeforePause = time->m_Speed;
        time->m_Speed = 0;
        return false;
    }
    // The game stays paused while a load bar is on screen: the load resumes it.
    const gui::LoadBar* loadBar = gui::GUIMANAGER()->FindLoadBar();
    if (loadBar && (loadBar->IsShowing() || loadBar->IsHiding() || loadBar->IsShown()))
    {
        return false;
    }
    // If something else stopped the clock, this gives back the last speed the pause key saved, or
    // 1 if it saved none.
    time->m_Speed = m_speedBeforePause > 0 ? m_speedBeforePause : 1;
    return false;
}

bool TestImpl::EnableGui(const EventData& event)
{
    const Application* application = GetApplication();
    if (application && application->GetCurrentStateName() == "mainmenu")
    {
        return true;
    }
    gui::Manager* manager = gui::GUIMANAGER();
    // Tab flips the current value, while key 32 or 13 on a visible GUI changes nothing.
    manager->guiEnabled = event.key == kTestImplTabKey ? !manager->guiEnabled : true;
    return true;
}

bool TestImpl::ToggleIndications(const EventData&)
{
    GraphicConfig* config = GRAPHICCONFIG();
    // Where icons are not supported the enabled bit stays as it is. The exclusive or flips that
    // bit alone, so the other features keep their state.
    if ((config->supportedFeatures & GraphicFeatureBit::Icons) != 0)
    {
        config->enabledFeatures ^= GraphicFeatureBit::Icons;
    }
    return true;
}

bool TestImpl::TakeScreenShot(const EventData&)
{
    // Only files the request; OnUpdate calls the handler's Update each tick.
    SCREENSHOTHANDLER()->RequestScreenshot();
    return false;
}

bool TestImpl::LoadSav(const EventData&)
{
    Application* application = GetApplication();
    // Outside developer mode, or without an application, the main menu's own load dialog takes
    // over.
    if (!application || !application->IsDeveloperMode())
    {
        GuiMainMenu::OpenLoadGameDialog();
        return true;
    }
    const bool editor = application->GetCurrentStateName() == "editor";
    std::wstring folder = GuiMainMenu::GetSaveFolder();
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(L"global");
    const std::wstring caption = language->GetText(editor ? L"loadlocation" : L"loadgame").textual;
    std::wstring name;
    if (gui::GUIMANAGER()->ShowLoadSaveDialog(true, name, folder, editor ? L"loc" : L"sav", caption,
                                              GUIFRONTEND()->saveName))
    {
        GUIFRONTEND()->saveName = name;
        // The location is the folder, a backslash and the name, so folder "saves" and name "park"
        // are joined as saves\park. A load begun in the editor stays in the editor; from any other
        // state it enters the game.
        SetLocationState(folder + L"\\" + name, L"", *application, editor ? "editor" : "ingame", false);
    }
    return true;
}

bool TestImpl::SaveSav(const EventData&)
{
    if (Application* application = GetApplication())
    {
        application->SaveGame(true);
    }
    return true;
}

bool TestImpl::Undo(const EventData&)
{
    // A false result leaves the preview as it is, with no rebuild asked for.
    if (UNDOSYSTEM()->Undo())
    {
        RebuildPathPreview();
    }
    return false;
}

bool TestImpl::Redo(const EventData&)
{
    if (UNDOSYSTEM()->Redo())
    {
        RebuildPathPreview();
    }
    return false;
}

bool TestImpl::AnimateFocus(const EventData& event)
{
    FOCUSSYSTEM()->AnimateArrow(event.time);
    return false;
}

bool TestImpl::SetUserAnimation(const EventData&)
{
    if (EditorDialog* dialog = DIALOGSYSTEM()->GetDialog(DialogSystem::kAnimationDialogSlot))
    {
        dialog->Update();
    }
    return false;
}

bool TestImpl::OnUpdate(const EventData&)
{
    // Comes before the early return below, so screenshots are served even without an application
    // or an open editor dialog.
    SCREENSHOTHANDLER()->Update();
    Application* application = GetApplication();
    if (!application || !application->IsEditorDialogOpen())
    {
        return false;
    }
    const EventSystem* events = EVENTSYSTEM();
    // Read once, so all keys of one update share the same scale.
    const bool shift = events->IsKeyDown(kTestImplShiftKey, true);
    for (const TestImplNudge& nudge : kTestImplNudges)
    {
        // A key pressed in this very update waits for the next one.
        if (!events->IsKeyDown(nudge.key, false))
        {
            continue;
        }
        if (nudge.turn != 0.0f)
        {
            // The table runs OnUpdate at every tick, so a held key repeats its step: 0.01 radians
            // each time, or 0.02 with Shift.
            BUILDSYSTEM()->RotateFocusedObject(shift ? nudge.turn * 2.0f : nudge.turn);
        }
        else
        {
            const float scale = shift ? 10.0f : 1.0f;
            NudgeFocused(nudge.dx * scale, nudge.dy * scale, nudge.dz * scale);
        }
    }
    return false;
}

void TestImpl::NudgeFocused(float dx, float dy, float dz)
{
    BuildSystemImpl* build = BUILDSYSTEM();
    build->MoveObject(BuildSystemImpl::GetFocusedObject(), dx, dy, dz, true);
    build->MoveSelectedObjects(dx, dy, dz);
    // OnMouseMove keeps handing the build system the pointer's ground point, so a vertical nudge
    // is also kept in heightOffset: two nudges of 10 raise it by 20. Sideways nudges leave it
    // alone.
    if (dz != 0.0f && build->buildObjectId != 0)
    {
        build->heightOffset += dz;
    }
}

bool TestImpl::DoPerformanceCheck(const EventData&)
{
    const Application* application = GetApplication();
    if (!application)
    {
        return false;
    }
    GuiNotice* notice = GUINOTICE();
    // The limit is exclusive: a count of 10 brings no warning, 11 does.
    if (application->GetClampedFrameCount() > kTestImplSlowFrameLimit)
    {
        if (!notice->IsShowing(std::string()))
        {
            notice->Add("performancewarning");
        }
    }
    else if (notice->IsShowing("performancewarning"))
    {
        // Reached only when the performance warning itself is showing, so another notice stays up.
        notice->Hide();
    }
    return false;
}

bool TestImpl::UpdateDebugGraphics(const EventData&)
{
    // The cell markers are drawn only in the debug view, and nothing turns the debug view on
    // before the developer switches bring their F5 key and the markers with it.
    return false;
}
