/*
 * Lets the application reach the GUI, sound, graphics and game states without calling them
 * directly. Most functions here pass their arguments to one entry of the table behind
 * ApplicationHooks::Get(), which other parts of the program fill. Where an answer is needed, the
 * call names the value to use when the entry is not set, so callers keep working without that
 * part. A few functions at the top go to the running Application instead, and a few others test
 * the entry themselves because their callers must know whether it was there.
 */
#include "base/Application/ApplicationHooks.h"

#include "base/Application/Application.h"
#include "base/Application/EventSystem.h"

// Does nothing when no application exists. Restart is passed as false, so an exit that goes
// through also clears a restart requested earlier.
void ExitRunningApplication(bool confirm, bool offerSave)
{
    if (Application* application = GetApplication())
    {
        application->Exit(confirm, false, offerSave);
    }
}

// Answers 1, the normal speed, when no application exists, so the result can be used as a factor
// without a check.
float GetRunningTimeScale()
{
    Application* application = GetApplication();
    return application ? application->GetTimeScale() : 1.0f;
}

void SetRunningTimeScale(float scale)
{
    if (Application* application = GetApplication())
    {
        application->SetTimeScale(scale);
    }
}
namespace
{
const SystemHooks& Steps()
{
    return ApplicationHooks::Get().systems;
}
} // namespace

// True as the fallback counts a program without a shader system as set up, so its absence is no
// failure.
bool SetUpShaderSystem(Application& application)
{
    return AskHook(Steps().shaderSystem, true, application);
}

bool ReloadShaderSystem(Application& application)
{
    return AskHook(Steps().reloadShaders, true, application);
}

// The true fallback means that success does not prove anything was loaded; there may have been
// nobody to load it.
bool PreloadGraphicDataFolder(const std::wstring& folder)
{
    return AskHook(Steps().preloadGraphicFolder, true, folder);
}

bool PreloadGraphicDataEntry(const std::wstring& name, const std::wstring& folder)
{
    return AskHook(Steps().preloadGraphicEntry, true, name, folder);
}

// The answer is dropped, so a caller cannot learn whether the two objects were linked.
void RelinkAttachedGraphics(std::uint32_t parentId, std::uint32_t childId)
{
    AskHook(Steps().relinkAttachment, false, parentId, childId);
}

void InstallGuiFrameCallbacks(Application& application)
{
    AskHook(Steps().guiFrameCallbacks, true, application);
}

// Both parts are told in turn; the answer of the first does not keep the second from being told.
void TellDeveloperMode(Application& application)
{
    AskHook(Steps().graphicDeveloperMode, true, application);
    AskHook(Steps().questDeveloperMode, true, application);
}

void AdvanceStartupLoadBar(const std::wstring& label)
{
    TellHook(ApplicationHooks::Get().loadBar.advance, label);
}

void CloseStartupLoadBar()
{
    TellHook(ApplicationHooks::Get().loadBar.close);
}

// False also when no load bar is installed, so a caller can take it as permission to go on without
// one.
bool IsStateLoadBarCounting()
{
    return AskHook(ApplicationHooks::Get().loadBar.isRunning, false);
}

void BeginStateLoadBarCount(int steps)
{
    TellHook(ApplicationHooks::Get().loadBar.begin, steps);
}

// The fallback of -1 means that no box was shown. It can be told from a button only as long as
// codes does not contain -1 itself.
int ShowGuiErrorBox(const std::wstring& caption, const std::wstring& text, const int codes[3])
{
    return AskHook(ApplicationHooks::Get().errorReporter.box, -1, caption, text, codes);
}

void WriteGuiConsole(std::wstring line)
{
    TellHook(ApplicationHooks::Get().errorReporter.console, line);
}

// Goes through the window procedure's hook, whereas ExitRunningApplication calls the application
// directly.
void AskApplicationExit(bool confirm, bool offerSave)
{
    TellHook(ApplicationHooks::Get().windowProcedure.exitApplication, confirm, offerSave);
}

float ReadTimeScale()
{
    return AskHook(ApplicationHooks::Get().windowProcedure.getTimeScale, 1.0f);
}

void WriteTimeScale(float scale)
{
    TellHook(ApplicationHooks::Get().windowProcedure.setTimeScale, scale);
}

void SetCursorShape(int cursorId, bool force)
{
    TellHook(ApplicationHooks::Get().windowProcedure.setCursor, cursorId, force);
}

void SetReplayCursor(bool replay)
{
    TellHook(ApplicationHooks::Get().windowProcedure.setCursorReplay, replay);
}

void ToggleDebugDrawing()
{
    TellHook(ApplicationHooks::Get().windowProcedure.toggleDebug);
}

void ToggleSceneDrawing()
{
    TellHook(ApplicationHooks::Get().windowProcedure.toggleGraphic);
}

void TellWindowActivated(bool active)
{
    TellHook(ApplicationHooks::Get().sound.windowActivated, active);
}

// TestDevice calls this when the program turns active or inactive; true silences the output.
void MuteSound(bool muted)
{
    TellHook(ApplicationHooks::Get().sound.muteOutput, muted);
}

void TellMusicVolume(float volume)
{
    TellHook(ApplicationHooks::Get().sound.musicVolume, volume);
}

void TellSoundVolume(float volume)
{
    TellHook(ApplicationHooks::Get().sound.soundVolume, volume);
}

void TellSpeechVolume(float volume)
{
    TellHook(ApplicationHooks::Get().sound.speechVolume, volume);
}

// As in the other numeric reports below, 0 can mean either an empty system or one that is not
// installed.
std::uint32_t ReportGraphicObjectCount()
{
    return AskHook(ApplicationHooks::Get().memoryReport.graphicObjectCount, 0);
}

std::uint32_t ReportGraphicSystemMemory()
{
    return AskHook(ApplicationHooks::Get().memoryReport.graphicSystemMemory, 0);
}

std::uint32_t ReportLoadedCastCount()
{
    return AskHook(ApplicationHooks::Get().memoryReport.loadedCastCount, 0);
}

std::uint32_t ReportCastCountOfKind(std::uint32_t kind)
{
    return AskHook(ApplicationHooks::Get().memoryReport.castCountOfKind, 0, kind);
}

std::uint32_t ReportGraphicDataTextureBytes()
{
    return AskHook(ApplicationHooks::Get().memoryReport.graphicDataTextureBytes, 0);
}

std::uint32_t ReportCollisionSystemMemory()
{
    return AskHook(ApplicationHooks::Get().memoryReport.collisionSystemMemory, 0);
}

bool IsRendererReady()
{
    return AskHook(ApplicationHooks::Get().memoryReport.rendererReady, false);
}

// Null is the answer without a hook, so the result must be checked before use.
IDirect3DQuery9* CreateRendererResourceQuery()
{
    return AskHook(ApplicationHooks::Get().memoryReport.createResourceQuery, nullptr);
}

// The statistics are filled in place. Without a hook nothing writes to them, so the caller has to
// give them sensible values first.
void CollectGraphicStatistics(GraphicStatistics& statistics)
{
    TellHook(ApplicationHooks::Get().memoryReport.collectGraphicStatistics, statistics);
}

std::wstring ReportGraphicStatisticsText()
{
    return AskHook(ApplicationHooks::Get().memoryReport.graphicStatisticsText, std::wstring());
}

std::string ReportAIBasicUpdateTimes()
{
    return AskHook(ApplicationHooks::Get().memoryReport.aiBasicUpdateTimeLog, std::string());
}

std::string ReportAIUpdateTimes()
{
    return AskHook(ApplicationHooks::Get().memoryReport.aiUpdateTimeLog, std::string());
}

void ResetAIUpdateTimes()
{
    TellHook(ApplicationHooks::Get().memoryReport.resetAiUpdateTimes);
}

std::uint32_t ReportMirrorUpdateInterval()
{
    return AskHook(ApplicationHooks::Get().memoryReport.mirrorUpdateInterval, 0);
}

std::uint32_t ReportShadowUpdateInterval()
{
    return AskHook(ApplicationHooks::Get().memoryReport.shadowUpdateInterval, 0);
}

// Falls back to true, unlike the other switches of this group: the scene counts as drawn unless a
// hook says otherwise.
bool IsSceneDrawingOn()
{
    return AskHook(ApplicationHooks::Get().renderFrame.sceneDrawingOn, true);
}

// May be null, while DrawScene takes its camera by reference, so a caller has to test the pointer
// before passing it on.
NiCamera* MasterCamera()
{
    return AskHook(ApplicationHooks::Get().renderFrame.masterCamera, nullptr);
}

bool IsBackgroundCovered()
{
    return AskHook(ApplicationHooks::Get().renderFrame.backgroundCovered, false);
}

bool IsWireframeOn()
{
    return AskHook(ApplicationHooks::Get().renderFrame.wireframe, false);
}

void DrawScene(NiRenderer& renderer, NiCamera& camera, bool screenshotPending)
{
    TellHook(ApplicationHooks::Get().renderFrame.drawScene, renderer, camera, screenshotPending);
}

ScreenshotRequest* PendingScreenshotRequest()
{
    return AskHook(ApplicationHooks::Get().renderFrame.screenshotRequest, nullptr);
}

// False covers both a failed write and no writer at all.
bool WriteScreenshot(const std::wstring& folder, const std::wstring& fileName)
{
    return AskHook(ApplicationHooks::Get().renderFrame.writeScreenshot, false, folder, fileName);
}

void DrawPieMenu(NiCamera* camera)
{
    TellHook(ApplicationHooks::Get().renderFrame.drawPieMenu, camera);
}

void DrawGui()
{
    TellHook(ApplicationHooks::Get().renderFrame.drawGui);
}

void DrawRenderCursorAtMouse()
{
    // The event system is asked for the mouse only when a cursor drawer is set, so without one
    // this does not touch it.
    if (const auto draw = ApplicationHooks::Get().renderFrame.drawRenderCursor)
    {
        const EventSystem* events = EVENTSYSTEM();
        draw(events->GetMouseX(), events->GetMouseY());
    }
}

void CaptureVideoFrame()
{
    TellHook(ApplicationHooks::Get().renderFrame.captureVideoFrame);
}

// OnDeviceReset calls this first on both sides of a reset: with true before it and false after it.
void ResetGuiRendererDevice(bool before)
{
    TellHook(ApplicationHooks::Get().renderFrame.guiRendererDevice, before);
}

void ResetGuiTextureDevice(bool before)
{
    TellHook(ApplicationHooks::Get().renderFrame.guiTextureDevice, before);
}

// The true fallback keeps a missing graphic system from turning OnDeviceReset's result into a
// failure.
bool ResetGraphicSystemDevice(bool before)
{
    return AskHook(ApplicationHooks::Get().renderFrame.graphicSystemDevice, true, before);
}

bool ResetWeatherDevice()
{
    return AskHook(ApplicationHooks::Get().renderFrame.weatherDevice, true);
}

// An empty result means the question was not put, not that the player cancelled; AskExit then
// shows the system's box. Labels and results go by position: in AskExit the second button, exit,
// belongs to the second result, 9.
std::optional<int> AskExitThroughGui(const std::wstring& captionLabel, const std::wstring& textLabel,
                                     const std::wstring buttonLabels[3], const int results[3])
{
    const auto askExit = ApplicationHooks::Get().states.askExit;
    if (!askExit)
    {
        return std::nullopt;
    }
    return askExit(captionLabel, textLabel, buttonLabels, results);
}

// Application::Exit calls this once leaving is settled and before it clears m_running, so a
// question answered with stay leaves the modal loops alone.
void EndGuiModalLoops()
{
    TellHook(ApplicationHooks::Get().states.endModalLoops);
}

// False without a hook, as with the user and location steps below: here a missing part counts as
// failure, since nothing was loaded, saved or entered.
bool LoadLocationFromFolder(const std::wstring& path, const std::wstring& folder)
{
    return AskHook(ApplicationHooks::Get().states.loadLocation, false, path, folder);
}

bool LoadLastUser()
{
    return AskHook(ApplicationHooks::Get().states.loadLastUser, false);
}

bool SaveCurrentUser()
{
    return AskHook(ApplicationHooks::Get().states.saveCurrentUser, false);
}

bool EnterLocationWithUser()
{
    return AskHook(ApplicationHooks::Get().states.enterLocation, false);
}

void GiveArrivalQuest(const std::wstring& questName)
{
    TellHook(ApplicationHooks::Get().states.giveQuest, questName);
}

void SelectMasterCamera(const std::wstring& cameraName)
{
    TellHook(ApplicationHooks::Get().states.setMasterCamera, cameraName);
}

// Keeps apart two cases that a bool would merge: absent means that no hook can be asked, missing
// that the hook was asked and reported no load bar.
StateLoadBar::Access QueryStateLoadBar()
{
    const auto available = ApplicationHooks::Get().loadBar.available;
    if (!available)
    {
        return StateLoadBar::Access::absent;
    }
    return available() ? StateLoadBar::Access::present : StateLoadBar::Access::missing;
}

// True says only that the box was handed to the hook. The button pressed is not returned, and on
// false the caller still has to show the message some other way.
bool AskGuiSystemBox(const std::wstring& caption, const std::wstring& text, const int codes[3])
{
    const auto systemBox = ApplicationHooks::Get().errorReporter.systemBox;
    if (!systemBox)
    {
        return false;
    }
    systemBox(caption, text, codes);
    return true;
}

// The window mode goes in by reference, so the hook can change it; read fullScreen again after the
// call. Null means that no renderer was made.
NiRenderer* MakeDebugRenderer(HWND window, bool& fullScreen)
{
    return AskHook(ApplicationHooks::Get().createDebugRenderer, nullptr, window, fullScreen);
}

// Reports whether a hook took over the drawing, not whether it succeeded. On false nothing was
// drawn and the caller can do this step itself.
bool DrawAfterScene(NiCamera& camera, bool screenshotPending)
{
    const auto draw = ApplicationHooks::Get().renderFrame.drawAfterScene;
    if (!draw)
    {
        return false;
    }
    draw(camera, screenshotPending);
    return true;
}
