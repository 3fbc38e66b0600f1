#pragma once
// The smallest application: nothing starts, it only answers what the GUI asks of it (screen size,
// folder lists) and is the running application while it lives.
#include "MinimalApplication.h"

class TestApplication : public MinimalApplication
{
public:
    // What the start would have filled.
    void SetFolders(std::vector<std::wstring> castFolders, std::vector<std::wstring> layoutFolders)
    {
        m_castFolders = std::move(castFolders);
        m_guiLayoutIndex.folders = std::move(layoutFolders);
    }
    void SetInitFolders(std::vector<std::wstring> initFolders) { m_initFolders = std::move(initFolders); }
    // Whether the editor shows one of its tool dialogs.
    bool IsEditorDialogOpen() override { return editorDialogOpen; }

    bool editorDialogOpen = false;
};
