#pragma once
// The game: the application with the game's systems, states and saving.
#include "base/Application/Application.h"
#include "base/Application/LocationState.h"
#include "game/shell/SceneCameraReport.h"

#include <cstdint>
#include <functional>
#include <string>

struct AppGameObjectHooks;
struct StateHooks;

class GameObjectPtr;

// The game systems InitializeGame starts, in its order, one entry each (false: the system failed).
// The defaults are the real systems; tests replace entries.
struct GameSystemStarts
{
    bool (*appAI)() = nullptr;
    bool (*buildSystem)() = nullptr;
    bool (*buildTools)() = nullptr;
    bool (*cameraController)() = nullptr;
    bool (*ecoSim)() = nullptr;
    bool (*statistic)() = nullptr;
    bool (*achievement)() = nullptr;
    bool (*marketingSystem)() = nullptr;
    bool (*terraformSystem)() = nullptr;
    bool (*userManager)() = nullptr;
    bool (*questSystem)() = nullptr;
    // The user-made content system; its start always succeeds (no platform: no back end).
    bool (*ugcSystem)() = nullptr;
    // The online modes' connections; their failure is only a debug line.
    bool (*clientConnection)() = nullptr;
    bool (*locationServiceConnection)() = nullptr;
};

GameSystemStarts DefaultGameSystemStarts();

// ---- saving (GameSaveGame.cpp) ----
// What the save command asks of the player and of the load-save system. An empty entry is the
// real one (the GUI manager's load-and-save window and message box, LoadSaveImpl::SaveToFile);
// tests put in their own.
struct GameSaveServices
{
    // The save window: false when the player cancelled; name and folder are what was chosen.
    std::function<bool(std::wstring& name, std::wstring& folder, const std::wstring& extension,
                       const std::wstring& caption, const std::wstring& defaultName)>
        askName;
    // A question with the buttons yes and no (gui::kMessageBoxYes, kMessageBoxNo), labels of the
    // language folder "global"; answers the button's kind.
    std::function<int(const std::wstring& caption, const std::wstring& text)> askQuestion;
    std::function<bool(const std::wstring& name, const std::wstring& folder, bool withQuests)> saveToFile;
};

// The current user's save folder (the settings base folder followed by the user's name), or
// the relative folder "save" without a usable user name.
std::wstring GetUserSaveFolder();
// Notes where the avatar was saved: its APPLOCATION becomes the path and its APPSTATE "ingame",
// each only when it differs. Nothing without an avatar.
void StoreAvatarSaveLocation(const std::wstring& path);
// ---- end of saving ----

class Game : public Application
{
public:
    Game();
    ~Game() override;

    void SetupGameCallbacks() override;
    bool InitializeGame() override;
    void ShutdownGame() override;
    std::wstring GetVersion() override;
    // The load-bar steps of the whole start: the framework's and the game's.
    int GetInitLoadSteps() override { return 29; }
    // Reads the compression switch and the login fields ("username", "userpassword").
    void ReadStartOptions(IniFile& startOptions) override;
    // Whether any of the editor's tool dialogs is open.
    bool IsEditorDialogOpen() override;
    // Outside developer mode the start proves the data files against the version file's hashes,
    // and the graphic data leaves out casts without a language label.
    bool IsFileCheckEnabled() { return !IsDeveloperMode(); }
    bool IsDataFileCheckEnabled() override { return IsFileCheckEnabled(); }
    bool IsCastFileCheckEnabled() override { return IsFileCheckEnabled(); }
    // Once per frame: keeps message boxes from blocking a stress test, then the frame's graphics.
    void Update() override;
    // The main thread's share of a frame's graphics, while the graphic system is active: the
    // cameras, the graphic lists, the ground, the water's reflection and the shadow map when
    // due, then the normal pass's scene update for the master camera at the game time.
    void UpdateGraphic();
    // Draws the frame on the calling thread (when no render thread could be started).
    void RenderFrame() override;
    // The AI tick of the frame, while the render thread draws.
    void TickFrameAI() override;
    // Outside "ingame" and "editor" false, with out unchanged; otherwise the current location
    // state's file path, true when it is not empty.
    bool GetCurrentLocationPath(std::wstring& out) override;
    // Saves the running game (in the editor the location, as "<name>.loc" in a folder of its own
    // in the user's level-editor folder) under the front end's remembered name, asking for one
    // when askForName is set or none is remembered. A failed write asks once more; the saved
    // file's name, or empty when the player cancelled or the save failed twice.
    std::wstring SaveGame(bool askForName) override;
    // 0 switches the autosave off; any other period saves "autosave.sav" into the user's save
    // folder every that many minutes.
    void SetAutoSave(std::uint32_t minutes) override;
    void SetSaveServices(GameSaveServices services) { m_saveServices = std::move(services); }
    void AddApplicationStates() override;
    // The veto of a change: false keeps the current state ("stabling" and "training" need a
    // mounted player, notice "mounted"). Before every change the selection, the screens that
    // belong to the state left and the notices are cleared.
    bool OnStateChanging(const std::string& to, const std::string& from) override;
    // Tells the quests where the game went (ActorChangeLocation); always true.
    bool OnStateChanged(const std::string& to, const std::string& from) override;

    // The window's icon: the file named after the window title with ".ico", else "Game.ico".
    // False (the window keeps its default icon) when neither loads or the icon cannot be set.
    bool SetWindowIcon();
    // The window asks for its icon by its title when it is created.
    bool SetIcon(const std::wstring& name) override;

    // Whether game files are written packed (the start option "nocompression" turns it off).
    bool IsCompressing() const { return m_compress; }
    void SetSystemStarts(const GameSystemStarts& starts) { m_systemStarts = starts; }

    // Set by the stress test: message boxes are closed as they come up.
    bool stressTestActive = false;
    // Set once InitializeGame went through; never cleared.
    bool gameInitialized = false;

private:
    // Step 23 to 25 of the start: the start state by mode, the online connection, the network
    // record or replay file.
    void ChooseStartState();
    void StartNetworkRecording();

    // Step 4 and 7 of a save: the editor's name gets ".loc" once and its own folder, made when
    // missing.
    static void PrepareLocationFolder(std::wstring& name, std::wstring& folder);
    // In developer mode, whether the editor's quest goes with the location.
    bool AskSaveQuests(const std::wstring& folder, const std::wstring& name);
    bool AskSaveName(std::wstring& name, std::wstring& folder, const std::wstring& extension,
                     const std::wstring& caption, const std::wstring& defaultName);
    bool WriteSave(const std::wstring& name, const std::wstring& folder, bool withQuests);

    GameSystemStarts m_systemStarts = DefaultGameSystemStarts();
    GameSaveServices m_saveServices;
    bool m_compress = true;
    SceneCameraReport m_sceneCamera;
};

Application* CreateGame();

class MirrorWater;
struct GraphicConfig;
// Whether this frame draws the water's reflection: the device draws water, the program is not
// the location service, and the mirror water is switched on, enabled and active.
bool IsReflectionDue(const GraphicConfig& config, const MirrorWater& mirror, bool locationService);
// Whether this frame draws the shadow map: shadows are enabled, or the screen effects with the
// volume light outside the reduced scene; not as the location service; the map is active.
bool IsShadowPassDue(const GraphicConfig& config, bool reducedScene, bool shadowMapActive, bool locationService);

// The AI-state-change hook: tells the online peers that the object's AI state target changed
// (in location-service mode to every client; in client mode the message has no transport yet).
void SendAIStateChange(const GameObjectPtr& object, std::int32_t state);
// The location states' location file (LoadSaveImpl::LoadLocation), arrival quest and master camera
// (ApplicationHooks::states).
void AddGameStateHooks(StateHooks& hooks);
struct ScreensHooks;
// The screens' requests of a state (SetLocationState).
void AddGameScreensHooks(ScreensHooks& hooks);
// The object layer's entrances ask the current location state for the portal it remembers back
// to where an actor came from (ReturnPortalHooks.cpp): the portal for (last state, last
// location); 0 when the current state hosts no location or remembers none.
std::uint32_t FindCurrentReturnPortal(const std::wstring& lastLocation, const std::string& lastState);
// Fills findReturnPortal.
void AddReturnPortalHooks(AppGameObjectHooks& hooks);
