#pragma once
// The smallest application: nothing starts, it only answers what the GUI asks of it (screen size,
// folder lists) and is the running application while it lives.
#include "base/Application/Application.h"

class TestApplication : public Application
{
public:
    TestApplication() : Application(L"Menagerie") {}
    void SetupGameCallbacks() override {}
    bool InitializeGame() override { return true; }
    void ShutdownGame() override {}
    std::wstring GetVersion() override { return m_applicationVersion; }
    void ReadStartOptions(IniFile&) override {}
    void RenderFrame() override {}
    bool GetCurrentLocationPath(std::wstring& out) override
    {
        out.clear();
        return false;
    }
    void AddApplicationStates() override {}

    // What the start would have filled.
    void SetFolders(std::vector<std::wstring> castFolders, std::vector<std::wstring> layoutFolders)
    {
        m_castFolders = std::move(castFolders);
        m_guiLayoutIndex.folders = std::move(layoutFolders);
    }
};
