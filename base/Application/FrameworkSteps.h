#pragma once
// The application shell's own steps of the start-up and shutdown lists (StartupSequence.h), each
// with its console lines, failure text and fallbacks; the program puts them into its lists
// between the systems' steps (game/main). Each start step answers false where the start cannot go
// on; the console line and the load-bar label that precede a step are its record's.
class Application;

struct FrameworkSteps
{
    // The start words of "settings/config.ini" ("Checked Special Flags").
    static bool ReadStartOptions(Application& application);
    // Unless "server": the single-instance check; another instance ends the start.
    static bool CheckSingleInstance(Application& application);
    // After "ReadVersionDef": the version file read and applied ("Error reading version.def!").
    static bool ReadVersionFile(Application& application);
    // After "Init Vantrelo": the engine libraries and the resource files.
    static bool StartEngineLibraries(Application& application);
    // After "Init EventSystem".
    static bool ResetEventSystem(Application& application);
    // After "Setup Game Callbacks": the game's Application::SetupGameCallbacks.
    static bool SetupGameCallbacks(Application& application);
    // After "Init LANGUAGE": the language tables (each unusable file and the advice on failure),
    // then the object folders.
    static bool StartLanguage(Application& application);
    // Before "Init DATA": without any of its data folders the game has nothing to start on; the
    // missing folder is named and the start ends (rather than at the first file it lacks).
    static bool CheckDataFolders(Application& application);
    // After "Init DATA": the data store; a failure is logged ("DATA().Init() failed!") and the
    // start goes on without the data that failed to load.
    static bool StartData(Application& application);
    // The options (they log their own start and failure; the defaults stay), then the mode flags.
    static bool StartOptions(Application& application);
    // After "Load Config File": the configuration; a failure is shown and ends the start.
    static bool LoadConfigFile(Application& application);
    // After "Init Com-System".
    static bool StartCom(Application& application);
    // "Create Window", then the intro.
    static bool CreateMainWindow(Application& application);
    // After "Create Renderer": the renderer ("CreateRenderer() failed!"), then the GUI layout
    // folders.
    static bool CreateRenderer(Application& application);
    static bool RegisterDeviceNotifications(Application& application);
    // "Init Inputsystem", then the state machine's tick on the event system's timer.
    static bool StartInput(Application& application);
    // After "Init fonts".
    static bool StartFonts(Application& application);
    static bool InstallFrameHooks(Application& application);
    // The data files' hash check, when the game enables it.
    static bool CheckDataFiles(Application& application);
    // After "Init PerformanceStatistics".
    static bool StartPerformanceStatistics(Application& application);
    // "Init Extern Shaders": the shader cache and the shader system.
    static bool StartExternShaders(Application& application);
    // The worker threads; a failure is logged and the start goes on.
    static bool StartThreadManager(Application& application);
    // After "Init ObjectManager".
    static bool StartObjectManager(Application& application);
    // The random seed, the jobs and the list of the active content packs.
    static bool StartJobs(Application& application);
    // Unless "NoPreload": "Preload Graphic Data" with its load-bar step; the time it took.
    static bool PreloadBaseData(Application& application);
    static bool AddApplicationStates(Application& application);
    // After "Init Game": the game's Application::InitializeGame; a failure is shown and ends the
    // start.
    static bool StartGame(Application& application);
    // The options applied, the event, replay and record files opened, the input switched on.
    static bool OpenEventFiles(Application& application);
    // The load bar closed, the start state requested.
    static bool FinishStart(Application& application);

    // The shutdown's own steps (TearDownFramework).
    static void StopThreads(Application& application);
    static void RemoveFonts(Application& application);
    static void DisableDirectInput(Application& application);
    static void DeactivateInput(Application& application);
    static void ClearGameObjects(Application& application);
    static void ReleaseStatistics(Application& application);
    static void ReleaseInputDevices(Application& application);
    static void ForgetEvents(Application& application);
};
