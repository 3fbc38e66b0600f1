#pragma once
// The game: the application with the game's systems, states and saving.
#include "base/Application/Application.h"

#include <memory>
#include <vector>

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
    void Update() override;
    // Reads the compression switch and the login fields ("username", "userpassword").
    void ReadStartOptions(IniFile& startOptions) override;
    // Whether any of the editor's tool dialogs is open.
    bool IsEditorDialogOpen() override;
    // Outside developer mode the start proves the data files against the version file's hashes,
    // and the graphic data leaves out casts without a language label.
    bool IsFileCheckEnabled() { return !IsDeveloperMode(); }
    bool IsDataFileCheckEnabled() override { return IsFileCheckEnabled(); }
    bool IsCastFileCheckEnabled() override { return IsFileCheckEnabled(); }
    // Draws the frame on the calling thread (when no render thread could be started).
    void RenderFrame() override;
    // The AI tick of the frame, while the render thread draws.
    void TickFrameAI() override;
    bool GetCurrentLocationPath(std::wstring& out) override;
    void AddApplicationStates() override;
    bool OnStateChanging(const std::string& to, const std::string& from) override;
    bool OnStateChanged(const std::string& to, const std::string& from) override;

    // The window's icon: the file named after the window title with ".ico", else "Game.ico".
    // False (the window keeps its default icon) when neither loads or the icon cannot be set.
    bool SetWindowIcon();
    // The window asks for its icon by its title when it is created.
    bool SetIcon(const std::wstring& name) override;

    // Whether game files are written packed (the start option "nocompression" turns it off).
    bool IsCompressing() const { return m_compress; }

    // Set by the stress test: message boxes are closed as they come up.
    bool stressTestActive = false;
    // Set once InitializeGame went through; never cleared.
    bool gameInitialized = false;

private:
    std::vector<std::unique_ptr<ApplicationState>> m_ownedStates;
    bool m_compress = true;
};

Application* CreateGame();

// Whether the application runs the level editor (its current state is "editor").
bool IsEditorState(Application* application);
