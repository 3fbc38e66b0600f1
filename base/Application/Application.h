#pragma once
// The shell of the whole program: owns the state machine, the start flags and configuration
// and the folder lists, starts every system in the order of the program's start-up list, runs the
// frame step and tears everything down again. The game derives from it and supplies the game
// systems.
#include "base/Application/AppConfig.h"
#include "base/Application/ApplicationState.h"
#include "base/Application/BaseApplication.h"
#include "base/Application/EventData.h"
#include "base/Application/StartWords.h"
#include "base/Application/StringStateMachine.h"
#include "base/Application/Window.h"
#include "base/utils/FolderFileIndex.h"
#include "engine/main/core/NiPointer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class IniFile;
class NiRenderer;
struct GraphicConfig;
struct VersionDef;

using NiRendererPtr = NiPointer<NiRenderer>;

// Start flags (AppFlags).
constexpr std::uint32_t kAppFlagNoAudio = 0x1;
constexpr std::uint32_t kAppFlagNoVideo = 0x2;
constexpr std::uint32_t kAppFlagNoCompression = 0x4;
constexpr std::uint32_t kAppFlagUseDocuments = 0x8;
constexpr std::uint32_t kAppFlagNoSync = 0x10;
constexpr std::uint32_t kAppFlagServer = 0x80;
constexpr std::uint32_t kAppFlagDeveloper = 0x400;

class Application : public BaseApplication, public Window, public StringStateMachine
{
public:
    explicit Application(const std::wstring& windowTitle);
    ~Application() override;

    // "Start <name>", then the installed start-up list (ApplicationHooks::sequence) in order;
    // false when a record that ends the start failed.
    bool Initialize() override;
    void Shutdown() override;

    virtual void SetupGameCallbacks() = 0;
    virtual bool InitializeGame() = 0;
    virtual void ShutdownGame() = 0;
    virtual std::wstring GetVersion() = 0;
    // The load-bar steps the start announces.
    virtual int GetInitLoadSteps() { return 19; }
    // The game reads its own keys from the open start-options file.
    virtual void ReadStartOptions(IniFile& startOptions) = 0;
    virtual bool IsDeveloperMode() { return (m_appFlags & kAppFlagDeveloper) != 0; }
    virtual bool IsEditorDialogOpen() { return false; }
    virtual bool IsDebugMode() { return m_config.debug; }
    // Whether the start checks the data files against their hash lists.
    virtual bool IsDataFileCheckEnabled() { return false; }
    // Appends the first adapter's modes at the configured colour depth to the hardware list.
    static void InitResolutions(AppConfig& config);
    // Switches the display to the size (full screen: for the run only); true when it changed or
    // the width is 0. A failure is logged with its reason.
    static bool SetDisplayMode(std::uint32_t width, std::uint32_t height, bool fullScreen);
    // Plays the videos the version file lists under the key, with their "skip" switches, in the
    // main window; below a width of 1280 from the "800\" folder.
    void PlayIntroVideos(const std::string& key, std::uint32_t width, std::uint32_t height, bool fullScreen);
    // Whether the open version file's "hk" matches its "hkfiles" and its own name.
    static bool CheckDefFileHashes(IniFile& versionFile);
    // The main version file, then each ancestor in order; on false the version-file name names
    // the file that failed.
    bool CheckDataFiles();
    // Whether models, actors and animations without a language label are left out of the
    // graphic data (off: they are registered with a warning).
    virtual bool IsCastFileCheckEnabled() { return false; }
    virtual void Update() {}
    virtual void RenderFrame() = 0;
    // Ends the main loop after the current pass (running modal loops end too), restarting the
    // program after the shutdown when asked. Confirmed with a save offered outside the main
    // menu it asks "save & exit", "exit" or "cancel" first; a save that returns no name keeps
    // the game running.
    virtual void Exit(bool confirm, bool restart, bool offerSave);
    // The saved game's name; empty when nothing was saved.
    virtual std::wstring SaveGame(bool quiet);
    virtual bool GetCurrentLocationPath(std::wstring& out) = 0;
    virtual void SetAutoSave(std::uint32_t minutes) { (void)minutes; }
    virtual void AddApplicationStates() = 0;
    // Whether a content label belongs to no pack or to an active one.
    virtual bool IsInActiveScope(const std::wstring& label, const std::wstring& folder);
    // Every registered state's Shutdown, then the map emptied (the states stay alive).
    virtual void ShutdownStates();

    // StringStateMachine
    void UpdateState() override;
    void ExitState(const std::string& from, const std::string& to) override;
    void EnterState(const std::string& to, const std::string& from) override;

    bool DoStateTickWithEventSys(const EventData& event);
    void AddState(ApplicationState* state);
    ApplicationState* GetState(const std::string& name) const;

    // Adds the flags of the start words of the file's unnamed top section (a file that cannot be
    // opened adds none), lets the game read its keys, then hands developer mode to the graphic
    // and quest systems.
    // A damaged or unreadable file is reported and its words are not used. The player's own file
    // (the user configuration) is left to the options, which read it next, report it once and
    // keep it, so the defaults they write do not replace it unseen.
    void ReadStartOptionsFile(const std::wstring& path, bool playersFile = false);
    bool SetupUserFolders(bool useDocuments);
    // False when another instance holds the program's single-instance mutex; the mutex is kept
    // until the application ends.
    bool CheckSingleInstance();
    // The renderer at the configured size, else once more at 1024 x 768 ("Debug": the graphics'
    // debug renderer factory); the client size follows the back buffer.
    bool CreateRenderer();
    NiRenderer* GetRenderer() const { return m_renderer; }
    // The word that switches developer mode on among the start words.
    const std::string& GetDeveloperWord() const { return m_developerWord; }
    bool IsBaseDataLoaded() const { return m_baseDataLoaded; }

    std::uint32_t GetAppFlags() const { return m_appFlags; }
    void AddAppFlags(std::uint32_t flags) { m_appFlags |= flags; }
    AppConfig& GetConfig() { return m_config; }
    const std::wstring& GetApplicationName() const { return m_applicationName; }
    const std::wstring& GetWindowTitle() const { return m_windowTitle; }
    float GetGameTime() const { return m_gameTime; }
    float GetTimeScale() const { return m_timeScale; }
    void SetTimeScale(float scale) { m_timeScale = scale; }
    std::uint32_t GetClampedFrameCount() const { return m_clampedFrames; }
    bool IsRestartRequested() const { return m_restart; }
    const std::string& GetStartStateName() const { return m_startState; }
    void SetStartStateName(const std::string& name) { m_startState = name; }
    // The screen the GUI lays out on: the main window's client size (the configured resolution
    // once the window exists).
    std::int32_t GetScreenWidth() const { return GetWidth(); }
    std::int32_t GetScreenHeight() const { return GetHeight(); }

    const std::vector<std::wstring>& GetInitFolders() const { return m_initFolders; }
    const std::vector<std::wstring>& GetTextFolders() const { return m_textFolders; }
    const std::vector<std::wstring>& GetCastFolders() const { return m_castFolders; }
    const std::vector<std::wstring>& GetAudioFolders() const { return m_audioFolders; }
    const std::vector<std::wstring>& GetLevelFolders() const { return m_levelFolders; }
    const std::vector<std::wstring>& GetSaveFolders() const { return m_saveFolders; }
    const std::vector<std::wstring>& GetShaderFolders() const { return m_shaderFolders; }
    const std::vector<std::wstring>& GetObjectSetFolders() const { return m_objectSetFolders; }
    const std::wstring& GetLanguageCode() const { return m_languageCode; }
    const std::wstring& GetVersionFileName() const { return m_versionFileName; }
    IniFile* GetVersionFile() const { return m_versionFile.get(); }
    FolderFileIndex& GetTextIndex() { return m_textIndex; }
    FolderFileIndex& GetLevelIndex() { return m_levelIndex; }
    FolderFileIndex& GetInitIndex() { return m_initIndex; }
    FolderFileIndex& GetSaveIndex() { return m_saveIndex; }
    FolderFileIndex& GetGuiLayoutIndex() { return m_guiLayoutIndex; }
    bool IsScrambling() const { return m_scramble; }
    const std::string& GetScrambleKey() const { return m_scrambleKey; }
    const std::vector<std::wstring>& GetScrambledFileTypes() const { return m_scrambledTypes; }
    const std::string& GetStartLevelName() const { return m_startLevel; }

protected:
    // The shell's own start-up and shutdown steps reach its members.
    friend struct FrameworkSteps;

    // Reads the version file named after the program without showing or changing anything.
    virtual VersionDef ReadVersionDef() const;
    // Takes over what was read: the user folders, the folder lists and indexes, the content
    // packs, the start state; a fault is shown in a message box and answers false.
    bool ApplyVersionDef(VersionDef def);
    // The start settings and the graphic configuration from the options, the adapter's modes and
    // the system check (AppConfigLoad.cpp); false only without a resolution list.
    virtual bool LoadConfig();
    // The GUI layout folders: each init folder's "\menu" and its folder for the screen size.
    void SetupGuiLayoutFolders();
    // The mode word from the option "Client" and the start word "server"; either ends local play.
    void ApplyModeFlags();
    // Before the renderer, unless "novideo" or "Debug": the cursor hidden, in full screen the
    // display switched to the configured size with a second to settle, the intro videos.
    void ShowIntro();
    // One load-bar step with a "loadscreen" label (nothing without a load bar).
    void AdvanceLoadBar(const std::wstring& label);
    // The renderer's lost-device and reset notifications, with the application as their data.
    void RegisterDeviceNotifications();
    // Renderer notifications: false without an application.
    static bool OnDeviceLost(void* application);
    static bool OnDeviceRestored(bool before, void* application);
    // The client size becomes the renderer's back-buffer size.
    void AdoptBackBufferSize();
    // Drops the renderer handle and its notifications.
    void ReleaseRenderer();
    void ReleaseInstanceMutex();
    // Shutdown's pieces (ApplicationShutdown.cpp), in the order it takes them: the statistics
    // report (and the memory report with "Logging"), the extro unless "novideo" or "Debug", the
    // framework's teardown after the game's, and the restart: the instance mutex released, then
    // the program file started again in the same working folder.
    void WriteShutdownReports();
    void PlayExtro();
    void TearDownFramework();
    void RestartProgram();

    std::wstring m_windowTitle;
    std::wstring m_applicationName;
    std::wstring m_applicationVersion = L"v0.0";
    std::wstring m_languageCode = L"en";
    std::wstring m_versionFileName;
    std::vector<std::wstring> m_initFolders;
    std::vector<std::wstring> m_castFolders;
    std::vector<std::wstring> m_audioFolders;
    std::vector<std::wstring> m_textFolders;
    std::vector<std::wstring> m_levelFolders;
    std::vector<std::wstring> m_saveFolders;
    std::vector<std::wstring> m_shaderFolders;
    std::vector<std::wstring> m_objectSetFolders;
    std::vector<std::wstring> m_ancestors;
    FolderFileIndex m_textIndex;
    FolderFileIndex m_levelIndex;
    FolderFileIndex m_initIndex;
    FolderFileIndex m_saveIndex;
    FolderFileIndex m_guiLayoutIndex;
    bool m_scramble = false;
    std::string m_scrambleKey;
    std::vector<std::wstring> m_scrambledTypes;
    std::unique_ptr<IniFile> m_versionFile;
    AppConfig m_config;
    std::uint32_t m_appFlags = 0;
    float m_gameTime = 0.0f;
    float m_timeScale = 1.0f;
    bool m_restart = false;
    bool m_baseDataLoaded = false;
    bool m_engineLibrariesStarted = false;
    // Whether the start initialised COM, which the shutdown then uninitialises.
    bool m_comInitialized = false;
    // The renderer handle; released at shutdown.
    NiRendererPtr m_renderer;
    // The single-instance mutex, held from the check to the end of the application.
    HANDLE m_instanceMutex = nullptr;
    std::string m_developerWord = kDefaultDeveloperWord;
    std::string m_startState;
    std::string m_startLevel;
    // The unknown state whose tick was reported last; empty while a known state runs.
    std::string m_reportedUnknownState;
    std::unordered_map<std::string, ApplicationState*> m_states;

    // ---- frame step (ApplicationFrame.cpp) ----
public:
    // What a frame step asks of the clock, the device, the window and the thread library. An
    // empty entry is the real one; tests put in their own.
    struct FrameServices
    {
        // The engine's performance timer in seconds, and the sleep of the frame limiter.
        std::function<float()> readTimer;
        std::function<void(DWORD milliseconds)> sleep;
        // The renderer's device's cooperative level; false without a renderer or a device.
        std::function<bool(HRESULT& level)> cooperativeLevel;
        // Whether the main window is the foreground window (under a driver without real windows
        // it always is).
        std::function<bool()> isForeground;
        // Starts the render thread; null when it cannot be started.
        std::function<HANDLE(DWORD (*start)(void*), void* parameter)> createThread;
    };

    void UpdateFrame() override;
    bool ProcessMessages() override;
    // Joins the frame's render thread; answers whether one was running. From the render thread
    // itself it answers false at once.
    bool WaitForRenderThread();
    // Releases (before) or restores (after) what is bound to the device around a device reset;
    // the renderer's notifications call it.
    bool OnDeviceReset(bool before);
    // The frame's AI tick, run on the main thread while the render thread draws.
    virtual void TickFrameAI() {}
    void SetFrameServices(FrameServices services) { m_frameServices = std::move(services); }

protected:
    bool TestDevice(bool& needsReset);
    void LimitFrameRate();
    // Runs the frame's drawing on a thread of its own, or on this one when none can be started.
    void StartRenderThread();

    float m_previousFrameStamp = 0.0f;
    std::uint32_t m_clampedFrames = 0;
    FrameServices m_frameServices;
    // Whether the game was last seen in front (sound on).
    bool m_audioActive = true;
    // The frame's render thread; the lock keeps two joiners from closing one handle twice.
    std::mutex m_renderThreadLock;
    HANDLE m_renderThread = nullptr;
    // ---- end of frame step ----

    // ---- shader cache, preload and frame hooks (ShaderCacheSteps.cpp, BaseDataPreload.cpp,
    // FrameHooks.cpp) ----
public:
    // Gathers the shader sources into base folder 3's "\shader", writes the capability header
    // and, when precompiled effects are allowed and the fingerprint changed (or forced), compiles
    // every effect into its "\shadercache"; fills the precompiled-effect folder list.
    // Reads the shader folders, shader versions, enabled features and render-target switches of
    // the graphic configuration and sets its precompiled-effect folder list.
    bool BuildShaderCache(GraphicConfig& config, bool allowPrecompiled, bool forceRebuild);
    // The folder the shader system was last set up on (one entry, narrow program path).
    const std::vector<std::string>& GetShaderSystemFolders() const { return m_shaderSystemFolders; }
    // Whether "Init Extern Shaders" has been reached, so InitExternShaders may run.
    bool IsShaderSetupStarted() const { return m_shaderSetupStarted; }
    // Loads the graphic data named by "preload.ini" of every init folder of the version file.
    void LoadBaseData();
    // Gives the GUI manager the application's message and frame steps for its modal loops, and
    // the object subordinator the graphic system's re-link after an attach or a detach.
    void InstallFrameHooks();
    // The build with "BinaryShaders" as the allowance and the choice of the shader folder, which
    // both the start and InitExternShaders make; false when the build failed.
    bool PrepareShaderFolders(bool forceRebuild);

protected:
    // "Init Extern Shaders": the shader cache, then the shader system set up on the chosen
    // folder; false ends the start.
    bool StartExternShaders();

    bool m_shaderSetupStarted = false;
    std::vector<std::string> m_shaderSystemFolders;
    // ---- end of shader cache, preload and frame hooks ----
};

// Rebuilds the shader cache (forced or when it changed), sets the shader system up again on the
// chosen folder and reloads the graphic system's shaders. False before the start has reached
// "Init Extern Shaders", and when the build or the set-up fails.
bool InitExternShaders(Application& application, bool forceRebuild);

// The process-wide application pointer, set by the application's constructor.
Application* GetApplication();

// The content packs the version file names (lower-cased), emptied at shutdown.
std::set<std::wstring>& ActiveContentPacks();
void AddActiveContentPacks(const std::vector<std::wstring>& names);
// The init-folder index of the running application, for the subsystems that look files up;
// null once that application is destroyed.
FolderFileIndex* GetInitFolderIndex();
// Clears the init-folder index when it is this one (an application's destructor).
void ForgetInitFolderIndex(const FolderFileIndex* index);
