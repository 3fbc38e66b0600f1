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
    void Update() override;
    void ReadStartOptions(IniFile& startOptions) override;
    // Draws the frame on the calling thread (when no render thread could be started).
    void RenderFrame() override;
    // The AI tick of the frame, while the render thread draws.
    void TickFrameAI() override;
    bool GetCurrentLocationPath(std::wstring& out) override;
    void AddApplicationStates() override;
    bool OnStateChanging(const std::string& to, const std::string& from) override;
    bool OnStateChanged(const std::string& to, const std::string& from) override;
    // Outside developer mode the start proves the data files against the version file's hashes.
    bool IsDataFileCheckEnabled() override { return !IsDeveloperMode(); }

    // Whether game files are written packed (the start option "nocompression" turns it off).
    bool IsCompressing() const { return m_compress; }

private:
    std::vector<std::unique_ptr<ApplicationState>> m_ownedStates;
    bool m_compress = true;
};

Application* CreateGame();
