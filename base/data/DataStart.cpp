/*
 * Fills the store's folder lists, initialises it and logs what it found, and separately hands the
 * store's functions to the game-object hooks. Init must come after the folders are added, and the
 * counting after Init has succeeded.
 */
#include "base/data/DataStart.h"

#include "base/GameObject/GameObjectHooks.h"
#include "base/data/DataImpl.h"
#include "base/data/GraphicVariables.h"
#include "base/utils/LogFormat.h"

#include <chrono>
#include <set>

bool StartDataStore(const std::vector<std::wstring>& dataFolders)
{
    // The steady clock is unaffected by changes to the system time; the measured span includes the
    // counting below.
    const auto start = std::chrono::steady_clock::now();
    DataImpl* store = DATA();
    for (const std::wstring& folder : dataFolders)
    {
        store->AddObjectFolder(folder);
        store->AddTypeFolder(folder);
    }
    if (!store->Init())
    {
        return false;
    }
    std::set<std::wstring> folders;
    store->GetFolderNames(folders);
    std::uint32_t objects = 0;
    for (const std::wstring& folder : folders)
    {
        // Counting also moves the store's listing position, which ends up in the last folder.
        objects += store->GetObjectCount(folder);
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    LogConsoleFormat(LOGSOURCE(), L"Data store: # objects in # folders catalogued in # ms", objects,
                     static_cast<std::uint32_t>(folders.size()), static_cast<std::uint32_t>(elapsed));
    return true;
}

void AddDataStoreHooks(GameObjectHooks& hooks)
{
    hooks.readDataParameters = &ReadStoreParameters;
    hooks.isDataParameter = &IsStoreParameter;
    hooks.setUpGraphics = &SetUpGraphicVariables;
}
