#pragma once
// What the application shell needs of the systems above it (graphics, GUI, fonts, terrain,
// collision, AI, audio, quests, the game's objects), in one struct the program fills and
// installs in one call before its entry (game/main): the table of their start-up and shutdown
// steps, the window procedure's reach into the cursor and graphic systems, the input device
// system, the memory report's figures and what the audio system is told. An entry left empty does nothing.
#include "base/Application/InputDeviceSystem.h"
#include "base/Application/PerformanceStatistics.h"
#include "base/Application/RenderThreadHooks.h"

#include "platform/win32/Win32Types.h"

#include <cstdint>
#include <string>

class Application;
class NiRenderer;

// A system's step of Application::Initialize. It carries its whole step: its console lines
// ("Init ...", "... initialized"), its load-bar label and its failure text. False ends the start
// at once (the entry then shuts down); a step whose failure the start survives logs it and
// answers true.
using StartupStep = bool (*)(Application& application);
// A system's share of Application::Shutdown; it copes with a start that never reached its step.
using ShutdownStep = void (*)(Application& application);

// The steps the systems above the framework add to the start and the shutdown, named after the
// steps they stand for and listed in the order the application takes them.
struct SystemSteps
{
    struct Start
    {
        // After "Init EventSystem": the GUI's application interface ("Init gui basic interfaces").
        StartupStep guiBasicInterfaces = nullptr;
        // After "OPTIONS initialized": the graphic data takes the option "PreloadAnimations".
        StartupStep preloadAnimations = nullptr;
        // After "Config loaded": the GUI manager takes the "Fullscreen" switch.
        StartupStep guiFullScreen = nullptr;
        // Before "Create Window": "Init CursorSystem" (its failure is survived).
        StartupStep cursorSystem = nullptr;
        // After the application's "Create Renderer" and the GUI layout folders: "Init
        // Mirrorwater" (the application then registers the renderer's notifications).
        StartupStep mirrorWater = nullptr;
        // After "Init Inputsystem", in this order: the GUI standard values, (the application's
        // "Init fonts"), "Init DX Moduls", the GUI manager, the object browser and texture view,
        // "Init LoadBar" (the application's "Init PerformanceStatistics" and "Init AudioSystem"
        // follow), "Init Extern Shaders" (the shader cache and the shader system), "Init
        // GraphicData". The application advances the load
        // bar of a labelled step before its entry.
        StartupStep guiStandardValues = nullptr;
        StartupStep guiDirectXModules = nullptr;
        StartupStep guiManager = nullptr;
        StartupStep objectBrowser = nullptr;
        // Right after the object browser: the developer's texture view (its failure is survived).
        StartupStep textureView = nullptr;
        StartupStep loadBar = nullptr;
        // "Init AudioSystem", after "Init PerformanceStatistics"; its result does not matter.
        StartupStep audioSystem = nullptr;
        // "Init Extern Shaders": after the application has built the shader cache, the shader
        // system is set up on Application::GetShaderSystemFolders (ShaderHelper::SetupShaderSystem);
        // false makes the application end the start with "ShaderHelper->SetupShaderSystem()
        // failed!".
        StartupStep shaderSystem = nullptr;
        StartupStep graphicData = nullptr;
        // After the worker threads and the state tick, in this order: the render cursor of a
        // replay, the GUI graphic system, "Init Terrain", "Init CellpartitionSystem",
        // "Init Collision System", the ground surfaces, the animation and need code tables,
        // "Init AISystem", "Init CameraSystem", "Init LightSystem", "Init GraphicSystem",
        // "Init WeatherSystem", "Init AiWeatherSystem", "Init GlobalDate", "Init CalendarLogic",
        // (the application's sound volume), "Init QuestSystem". The camera system's result is
        // ignored; the application's "Init ObjectManager" follows "Init GraphicSystem".
        StartupStep renderCursor = nullptr;
        StartupStep guiGraphicSystem = nullptr;
        StartupStep terrain = nullptr;
        StartupStep cellPartition = nullptr;
        StartupStep collisionSystem = nullptr;
        StartupStep groundSurfaces = nullptr;
        StartupStep aiCodeTables = nullptr;
        StartupStep aiSystem = nullptr;
        StartupStep cameraSystem = nullptr;
        StartupStep lightSystem = nullptr;
        StartupStep graphicSystem = nullptr;
        StartupStep weatherSystem = nullptr;
        StartupStep aiWeatherSystem = nullptr;
        StartupStep globalDate = nullptr;
        StartupStep calendarLogic = nullptr;
        // The stored sound volume, between "Init CalendarLogic" and "Init QuestSystem".
        StartupStep soundVolume = nullptr;
        StartupStep questSystem = nullptr;
        // After the input is switched on, before the start state is requested: the radar map,
        // "Init WayObjectSystem".
        StartupStep radarMap = nullptr;
        StartupStep wayObjectSystem = nullptr;
        // After each reading of the start options: the graphic and the quest systems' developer
        // switches take Application::IsDeveloperMode.
        StartupStep graphicDeveloperMode = nullptr;
        StartupStep questDeveloperMode = nullptr;

        // Calls the start and InitExternShaders make beyond the steps above.
        // InitExternShaders after the start: the shader system set up anew on
        // Application::GetShaderSystemFolders and the graphic system's shaders reloaded.
        StartupStep reloadShaders = nullptr;
        // Application::InstallFrameHooks: the GUI manager takes the application's message step
        // (ProcessMessages) and frame step (UpdateFrame) for its modal loops.
        StartupStep guiFrameCallbacks = nullptr;
        // The graphic system's re-link of a child's graphics after an attach or a detach (parent
        // id, child id); the object subordinator calls it through the application's hooks.
        bool (*relinkAttachment)(std::uint32_t parentId, std::uint32_t childId) = nullptr;
        // Application::LoadBaseData: every entry of a graphic-data folder, and one entry (name,
        // folder), loaded into the graphic data and kept for the whole run; false when the graphic
        // data holds no such folder or entry.
        bool (*preloadGraphicFolder)(const std::wstring& folder) = nullptr;
        bool (*preloadGraphicEntry)(const std::wstring& name, const std::wstring& folder) = nullptr;
    };

    struct Shutdown
    {
        // After the game's own shutdown, before the event system is reset, in this order.
        ShutdownStep mirrorWaterAndShadows = nullptr;
        ShutdownStep guiLayersAndTextures = nullptr;
        ShutdownStep fonts = nullptr;
        ShutdownStep radarMap = nullptr;
        ShutdownStep questSystem = nullptr;
        ShutdownStep weatherSystem = nullptr;
        ShutdownStep graphicObjectLists = nullptr;
        ShutdownStep graphicSystem = nullptr;
        ShutdownStep lightSystem = nullptr;
        ShutdownStep cameraSystem = nullptr;
        ShutdownStep aiSystem = nullptr;
        ShutdownStep globalDate = nullptr;
        ShutdownStep calendarLogic = nullptr;
        ShutdownStep collisionSystem = nullptr;
        ShutdownStep cellPartition = nullptr;
        ShutdownStep terrain = nullptr;
        ShutdownStep cursorSystem = nullptr;
        ShutdownStep graphicData = nullptr;
        ShutdownStep guiGraphicSystem = nullptr;
        ShutdownStep aiCodeTables = nullptr;
        ShutdownStep audioSystem = nullptr;
        // After the application states are shut down: the renderer is released.
        ShutdownStep renderer = nullptr;
    };

    Start start;
    Shutdown shutdown;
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

// What the application's exit and the location states reach in the game's systems. The game
// fills them (Game::SetupGameCallbacks). Empty entries: the exit asks through the system's box
// and ends no modal loop; a location state loads nothing, keeps no user and gives no quest.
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

struct ApplicationHooks
{
    SystemSteps steps;
    LoadBarHooks loadBar;
    ErrorReporterHooks errorReporter;
    // The graphics' debug renderer factory for the "Debug" switch: a renderer for the main window
    // (null when none) and whether it chose full screen. Empty: no renderer in that path.
    NiRenderer* (*createDebugRenderer)(HWND window, bool& fullScreen) = nullptr;
    WindowProcHooks windowProcedure;
    // The engine's input system for the DirectInput wrapper; empty: the wrapper's own
    // DirectInput mouse (CreateDirectInputMouseSystem).
    InputDeviceSystemFactory createInputDevices = nullptr;
    // The figures of the memory and statistics reports (a missing one counts 0).
    MemoryReportSources memoryReport;
    // What the audio system (base/audio) is told.
    SoundHooks sound;
    // What the frame's render thread draws and what a device reset releases and restores.
    RenderFrameHooks renderFrame;
    // The exit's question and the location states' game services.
    StateHooks states;
};

// Replaces every hook at once; ApplicationHooks{} brings back the defaults.
void InstallApplicationHooks(ApplicationHooks hooks);
const ApplicationHooks& GetApplicationHooks();
