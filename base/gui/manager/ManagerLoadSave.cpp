// The manager's load-and-save window: made on first use, shared by every caller, one question at
// a time.
#include "base/gui/components/Manager.h"
#include "base/gui/manager/LoadSave.h"
#include "base/utils/PathHelpers.h"

#include <algorithm>

namespace gui
{
bool Manager::ShowLoadSaveDialog(bool load, std::wstring& outName, std::wstring& folder, const std::wstring& extension,
                                 const std::wstring& caption, const std::wstring& defaultPath)
{
    if (!loaded)
    {
        return false;
    }
    std::wstring defaultName;
    GetFileTitle(defaultName, defaultPath, true);
    return ShowLoadSave(load, outName, folder, extension, caption, defaultName);
}

bool Manager::ShowLoadSave(bool load, std::wstring& outName, std::wstring& folder, const std::wstring& extension,
                           const std::wstring& caption, const std::wstring& defaultName)
{
    if (loadSaveWindow)
    {
        if (IsForeground(loadSaveWindow))
        {
            // Already asking: a second caller must not take over the window.
            return false;
        }
    }
    else
    {
        auto* window = new LoadSave(this);
        if (!window->Init(false))
        {
            RemoveChildEntries(window);
            delete window;
            return false;
        }
        loadSaveWindow = window;
    }
    loadSaveWindow->SetRelRect(0.0f, 0.0f, 1.0f, 1.0f, true);
    return loadSaveWindow->Run(outName, folder, extension, caption, load, !load, defaultName) !=
           LoadSave::kResultCancel;
}
} // namespace gui
