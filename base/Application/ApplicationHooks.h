#pragma once
// What the application shell needs of the systems above it (graphics, GUI, fonts, terrain,
// collision, AI, audio, quests, the game's objects), in one table the program fills and installs
// in one call at start-up (game/main): the lists of the start-up and shutdown steps, the window
// procedure's reach into the cursor and graphic systems, the input device system, the memory
// report's figures, the frame's drawing, the states' game services and what the audio system is
// told. Each entry is reached through the wrapper below it, which gives its empty answer.
#include "base/Application/InputDeviceSystem.h"
#include "base/Application/StartupSequence.h"
#include "base/Application/StateLoadBar.h"
#include "platform/win32/HookTable.h"
#include "platform/win32/Win32Types.h"

#include <cstdint>
#include <optional>
#include <string>

class Application;
class NiCamera;
class NiRenderer;
struct GraphicStatistics;
class IDirect3DQuery9;

// What the shell asks of the systems above it beyond the start-up list: the shader system set
// up on the folder the shader cache chose and set up again with the shaders reloaded
// (InitExternShaders), the developer switches after each reading of the start options, the GUI's
// modal-loop callbacks and the graphics' re-link of attached children (InstallFrameHooks), and the
// graphic data's preload of folders and entries (LoadBaseData). Each answers false on failure.
struct SystemHooks
{
    bool (*shaderSystem)(Application& application) = nullptr;
    bool (*reloadShaders)(Application& application) = nullptr;
    bool (*graphicDeveloperMode)(Application& application) = nullptr;
    bool (*questDeveloperMode)(Application& application) = nullptr;
    bool (*guiFrameCallbacks)(Application& application) = nullptr;
    // After an attach or a detach (parent id, child id).
    bool (*relinkAttachment)(std::uint32_t parentId, std::uint32_t childId) = nullptr;
    // False when the graphic data holds no such folder or entry.
    bool (*preloadGraphicFolder)(const std::wstring& folder) = nullptr;
    bool (*preloadGraphicEntry)(const std::wstring& name, const std::wstring& folder) = nullptr;
};

// The running application's exit (confirm, offer save) and time scale; without an application
// they do nothing (the time scale reads 1).
void ExitRunningApplication(bool confirm, bool offerSave);
float GetRunningTimeScale();
void SetRunningTimeScale(float scale);

// What the main window's procedure reaches beyond the event system. The application's three
// entries default to the running application; the others belong to the cursor and graphic
// systems.
struct WindowProcHooks
{
    void (*exitApplication)(bool confirm, bool offerSave) = &ExitRunningApplication;
    float (*getTimeScale)() = &GetRunningTimeScale;
    void (*setTimeScale)(float scale) = &SetRunningTimeScale;
    // CursorSystemImpl::SetCursor and its replay flag.
    static constexpr int kCursorNormal = 2;
    void (*setCursor)(int cursorId, bool force) = nullptr;
    void (*setCursorReplay)(bool replay) = nullptr;
    // GraphicSystemImpl::ToggleDebug and ToggleGraphic.
    void (*toggleDebug)() = nullptr;
    void (*toggleGraphic)() = nullptr;
};

// What the audio system hears of the shell: the main window's activation (its output suspends
// and the music pauses while the window is inactive), the frame step's muting while the game is
// not in front, and the volume options (0..1). Empty: nothing sounds different.
struct SoundHooks
{
    void (*windowActivated)(bool active) = nullptr;
    void (*muteOutput)(bool muted) = nullptr;
    void (*musicVolume)(float volume) = nullptr;
    void (*soundVolume)(float volume) = nullptr;
    void (*speechVolume)(float volume) = nullptr;
};

// The start-up's load bar (the GUI's): one step further with a "loadscreen" label, and closed
// once the start is through. Empty: the start shows no progress.
struct LoadBarHooks
{
    void (*advance)(const std::wstring& label) = nullptr;
    void (*close)() = nullptr;
    // A state change's load bar: whether the GUI has one (made on first use; false is an error
    // that ends the program), whether it is already counting, and the start of a count. With
    // `available` empty the program has no GUI, and changes run without a load bar.
    bool (*available)() = nullptr;
    bool (*isRunning)() = nullptr;
    void (*begin)(int steps) = nullptr;
};

// What the application's exit and the location states reach in the game's systems (the GUI's
// exit question and modal loops, the game's quests and camera). Empty entries: the exit asks
// through the system's box and ends no modal loop; a location state loads nothing, keeps no user
// and gives no quest.
struct StateHooks
{
    // The exit question: the GUI manager's message box with the caption and text labels of the
    // language folder "messagebox" and three buttons (text label, result); answers the result
    // of the button pressed.
    int (*askExit)(const std::wstring& captionLabel, const std::wstring& textLabel, const std::wstring buttonLabels[3],
                   const int results[3]) = nullptr;
    // Ends every modal loop running in the GUI's element tree, so an exit asked from inside a
    // modal dialog returns out of it.
    void (*endModalLoops)() = nullptr;
    // LoadSaveImpl::LoadLocation: the location file from one level folder; false when it is not
    // there or does not load.
    bool (*loadLocation)(const std::wstring& path, const std::wstring& folder) = nullptr;
    // UserManager::LoadLastUser, SaveCurrentUser and EnterLocation (the avatar and the user's
    // actors carried into a state of the same location); false on failure.
    bool (*loadLastUser)() = nullptr;
    bool (*saveCurrentUser)() = nullptr;
    bool (*enterLocation)() = nullptr;
    // UserManager::AddQuest: the quest of that name given to the user.
    void (*giveQuest)(const std::wstring& questName) = nullptr;
    // CameraSystemImpl::SetMasterByName.
    void (*setMasterCamera)(const std::wstring& cameraName) = nullptr;
};

// What the error reporter shows its lines through. Empty: the system's message box and the
// reporter's own console of the latest lines.
struct ErrorReporterHooks
{
    // The GUI's message box: caption, text and three button codes (0 OK, 1 ignore, 6 abort,
    // 11 no button), answering the code of the button pressed.
    int (*box)(const std::wstring& caption, const std::wstring& text, const int codes[3]) = nullptr;
    // A negative answer of box: no GUI box could be shown yet (the reporter's own box instead).
    // The system box the GUI asks before it exists: caption, text and three button codes, with
    // the answer as a code. Empty: the system's message box with an OK button.
    int (*systemBox)(const std::wstring& caption, const std::wstring& text, const int codes[3]) = nullptr;
    // The GUI console; called on the main thread only.
    void (*console)(std::wstring line) = nullptr;
};

// The figures of the memory and statistics reports. A missing one counts 0 (no renderer, no
// query, no statistics, empty logs and texts).
struct MemoryReportSources
{
    std::uint32_t (*graphicObjectCount)() = nullptr;
    std::uint32_t (*graphicSystemMemory)() = nullptr;
    std::uint32_t (*loadedCastCount)() = nullptr;
    // Casts of a graphic-data kind (4 textures, 5 scene files, 6 actor files).
    std::uint32_t (*castCountOfKind)(std::uint32_t kind) = nullptr;
    std::uint32_t (*graphicDataTextureBytes)() = nullptr;
    std::uint32_t (*collisionSystemMemory)() = nullptr;
    // Whether the engine's renderer and its Direct3D device exist, and the device's
    // resource-manager query (null when the device does not offer it); given by the renderer.
    bool (*rendererReady)() = nullptr;
    IDirect3DQuery9* (*createResourceQuery)() = nullptr;
    void (*collectGraphicStatistics)(GraphicStatistics& statistics) = nullptr;
    std::wstring (*graphicStatisticsText)() = nullptr;
    // The AI system's update-time logs and their reset.
    std::string (*aiBasicUpdateTimeLog)() = nullptr;
    std::string (*aiUpdateTimeLog)() = nullptr;
    void (*resetAiUpdateTimes)() = nullptr;
    // Update intervals of the mirror water and of the shadow map (divisors of their averages).
    std::uint32_t (*mirrorUpdateInterval)() = nullptr;
    std::uint32_t (*shadowUpdateInterval)() = nullptr;
};

// A screenshot the render thread takes at the end of the scene (withGui false) or after the GUI
// pass (withGui true). It is served once: the render thread clears `pending` after writing.
struct ScreenshotRequest
{
    bool pending = false;
    bool withGui = false;
    // The frame is drawn but not presented.
    bool leaveUnpresented = false;
    std::wstring folder;
    std::wstring fileName;
};

// What the frame's drawing and the device reset need of the systems above the application shell
// (graphic system, GUI, cursor, screenshot handler, pie menu, weather). An empty entry draws or
// does nothing; an empty query answers as a scene without camera, ground cover or wireframe
// would.
struct RenderFrameHooks
{
    // The graphic system's scene-drawing switch; empty: on.
    bool (*sceneDrawingOn)() = nullptr;
    NiCamera* (*masterCamera)() = nullptr;
    // Whether ground and sky dome cover the whole background (wireframe off, ground drawn, the
    // exterior area's ground, sky dome and display switches on).
    bool (*backgroundCovered)() = nullptr;
    bool (*wireframe)() = nullptr;
    // The scene's passes between the clear and the GUI, with the frame open: water parameters,
    // depth map, scene and post-processing. The frame is open again when it returns.
    void (*drawScene)(NiRenderer& renderer, NiCamera& camera, bool screenshotPending) = nullptr;
    // The after-scene pass over the post-processed scene (objects drawn on top), without the
    // highlight while a screenshot is pending; the frame is closed and opened after it.
    void (*drawAfterScene)(NiCamera& camera, bool screenshotPending) = nullptr;
    // The screenshot handler's request (the game's services); null: no screenshots.
    ScreenshotRequest* (*screenshotRequest)() = nullptr;
    // The graphics framework's screenshot writer: saves the current frame as folder/fileName.
    bool (*writeScreenshot)(const std::wstring& folder, const std::wstring& fileName) = nullptr;
    // The pie menu (the game's screens) draws while the GUI manager's pie-menu switch is on.
    void (*drawPieMenu)(NiCamera* camera) = nullptr;
    // The GUI graphic system's pass preparation and the GUI manager's layers.
    void (*drawGui)() = nullptr;
    // The render cursor at a screen position; it draws only while it is in use.
    void (*drawRenderCursor)(std::int32_t x, std::int32_t y) = nullptr;
    // The graphic system's video recorder takes the presented frame.
    void (*captureVideoFrame)() = nullptr;

    // Around a device reset (before = true, then false): the GUI renderer's and the GUI texture
    // manager's device objects, the graphic system's own (false when that fails) and, after, the
    // weather system's device set-up.
    void (*guiRendererDevice)(bool before) = nullptr;
    void (*guiTextureDevice)(bool before) = nullptr;
    bool (*graphicSystemDevice)(bool before) = nullptr;
    bool (*weatherDevice)() = nullptr;
};

struct ApplicationHooks : HookTable<ApplicationHooks>
{
    // The start-up and shutdown lists (game/main).
    StartupSequence sequence;
    SystemHooks systems;
    LoadBarHooks loadBar;
    ErrorReporterHooks errorReporter;
    // The graphics' debug renderer factory for the "Debug" switch: a renderer for the main window
    // (null when none) and whether it chose full screen. Empty: no renderer in that path.
    NiRenderer* (*createDebugRenderer)(HWND window, bool& fullScreen) = nullptr;
    WindowProcHooks windowProcedure;
    // The engine's input system for the DirectInput wrapper; empty: the wrapper's own
    // DirectInput mouse (CreateDirectInputMouseSystem).
    InputDeviceSystemFactory createInputDevices = nullptr;
    // The figures of the memory and statistics reports.
    MemoryReportSources memoryReport;
    // What the audio system (base/audio) is told.
    SoundHooks sound;
    // What the frame's render thread draws and what a device reset releases and restores.
    RenderFrameHooks renderFrame;
    // The exit's question and the location states' game services.
    StateHooks states;
};

// The entries as the shell calls them, each with the empty answer named with its entry.

// The systems' calls beyond the start-up list: the shader system set up on the cache's folder
// and set up again with the shaders reloaded (empty: true), the graphic data's preload of a folder
// and of an entry (empty: true, nothing to preload into), the re-link of an attached child's
// graphics, the GUI's modal-loop callbacks, and the developer switches after each reading of the
// start options.
bool SetUpShaderSystem(Application& application);
bool ReloadShaderSystem(Application& application);
bool PreloadGraphicDataFolder(const std::wstring& folder);
bool PreloadGraphicDataEntry(const std::wstring& name, const std::wstring& folder);
void RelinkAttachedGraphics(std::uint32_t parentId, std::uint32_t childId);
void InstallGuiFrameCallbacks(Application& application);
void TellDeveloperMode(Application& application);

void AdvanceStartupLoadBar(const std::wstring& label);
void CloseStartupLoadBar();
// Whether a state change has a load bar: absent (no GUI), present, or missing (an error).
StateLoadBar::Access QueryStateLoadBar();
bool IsStateLoadBarCounting();
void BeginStateLoadBarCount(int steps);

// The GUI's error box (negative: not shown), the GUI's system box (false: not asked) and console.
int ShowGuiErrorBox(const std::wstring& caption, const std::wstring& text, const int codes[3]);
bool AskGuiSystemBox(const std::wstring& caption, const std::wstring& text, const int codes[3]);
void WriteGuiConsole(std::wstring line);

NiRenderer* MakeDebugRenderer(HWND window, bool& fullScreen);
// createInputDevices is reached through CreateInputDeviceSystem (InputDeviceSystem.h).

void AskApplicationExit(bool confirm, bool offerSave);
float ReadTimeScale();
void WriteTimeScale(float scale);
void SetCursorShape(int cursorId, bool force);
void SetReplayCursor(bool replay);
void ToggleDebugDrawing();
void ToggleSceneDrawing();

void TellWindowActivated(bool active);
void MuteSound(bool muted);
void TellMusicVolume(float volume);
void TellSoundVolume(float volume);
void TellSpeechVolume(float volume);

std::uint32_t ReportGraphicObjectCount();
std::uint32_t ReportGraphicSystemMemory();
std::uint32_t ReportLoadedCastCount();
std::uint32_t ReportCastCountOfKind(std::uint32_t kind);
std::uint32_t ReportGraphicDataTextureBytes();
std::uint32_t ReportCollisionSystemMemory();
bool IsRendererReady();
IDirect3DQuery9* CreateRendererResourceQuery();
void CollectGraphicStatistics(GraphicStatistics& statistics);
std::wstring ReportGraphicStatisticsText();
std::string ReportAIBasicUpdateTimes();
std::string ReportAIUpdateTimes();
void ResetAIUpdateTimes();
// 0 while not known.
std::uint32_t ReportMirrorUpdateInterval();
std::uint32_t ReportShadowUpdateInterval();

bool IsSceneDrawingOn();
NiCamera* MasterCamera();
bool IsBackgroundCovered();
bool IsWireframeOn();
void DrawScene(NiRenderer& renderer, NiCamera& camera, bool screenshotPending);
// False (and nothing drawn) while no after-scene pass is filled.
bool DrawAfterScene(NiCamera& camera, bool screenshotPending);
ScreenshotRequest* PendingScreenshotRequest();
bool WriteScreenshot(const std::wstring& folder, const std::wstring& fileName);
void DrawPieMenu(NiCamera* camera);
void DrawGui();
// At the event system's mouse position.
void DrawRenderCursorAtMouse();
void CaptureVideoFrame();
void ResetGuiRendererDevice(bool before);
void ResetGuiTextureDevice(bool before);
// Empty: true (nothing to reset).
bool ResetGraphicSystemDevice(bool before);
bool ResetWeatherDevice();

// Empty: no answer (the system's box asks instead).
std::optional<int> AskExitThroughGui(const std::wstring& captionLabel, const std::wstring& textLabel,
                                     const std::wstring buttonLabels[3], const int results[3]);
void EndGuiModalLoops();
bool LoadLocationFromFolder(const std::wstring& path, const std::wstring& folder);
bool LoadLastUser();
bool SaveCurrentUser();
bool EnterLocationWithUser();
void GiveArrivalQuest(const std::wstring& questName);
void SelectMasterCamera(const std::wstring& cameraName);
