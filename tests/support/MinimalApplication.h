#pragma once
// The smallest application: its game part does nothing, so a test can run the framework's own
// start-up and shutdown steps, and it is the running application while it lives. For test
// programs that link base_application.
#include "base/Application/Application.h"

class MinimalApplication : public Application
{
public:
    MinimalApplication() : Application(L"Menagerie") {}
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
    // The init folders (access files, data) and the level roots a version file would name.
    void SetDataFolders(std::vector<std::wstring> init, std::vector<std::wstring> levels)
    {
        m_initFolders = std::move(init);
        m_levelFolders = std::move(levels);
    }
};
