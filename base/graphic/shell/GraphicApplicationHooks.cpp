/*
 * Hands the application a set of plain functions through which it starts or reloads the shaders,
 * preloads graphic data and links attached graphics again. AddGraphicApplicationHooks stores their
 * addresses in the hook table, and the work itself is passed on to the shader helper, the graphic
 * data and the graphic system. The functions keep no state of their own.
 */
#include "base/graphic/objects/GraphicHooks.h"

#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/shaders/ShaderHelper.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"

#include <vector>

bool StartShaderSystem(Application& application)
{
    return ShaderHelper::SetupShaderSystem(application.GetShaderSystemFolders());
}

bool ReloadShaders(Application& application)
{
    const std::vector<std::string>& folders = application.GetShaderSystemFolders();
    if (!ShaderHelper::ResetShaderSystem(folders))
    {
        return false;
    }
    // An initialized graphic system sets up the shaders itself, and its answer is the result. The
    // steps below serve a program without one.
    if (SingletonExists<GraphicSystemImpl>() && GRAPHICSYSTEM()->IsInitialized())
    {
        return GRAPHICSYSTEM()->InitializeShaders();
    }
    // Without a shader table there is nothing to refill, so the reset alone counts as success.
    if (!SingletonExists<CShaderSystem>())
    {
        return true;
    }
    std::vector<std::wstring> wide;
    for (const std::string& folder : folders)
    {
        wide.push_back(ToWide(folder));
    }
    SHADERSYSTEM()->ReleaseShaders();
    return SHADERSYSTEM()->Initialize(wide);
}

bool PreloadGraphicFolder(const std::wstring& folder)
{
    GraphicData* data = GRAPHICDATA();
    // A folder with no entries is answered like a missing one, and nothing is loaded.
    if (data->GetEntryCount(folder) == 0)
    {
        return false;
    }
    data->LoadFolder(folder);
    return true;
}

bool PreloadGraphicEntry(const std::wstring& name, const std::wstring& folder)
{
    GraphicData* data = GRAPHICDATA();
    if (!data->HasEntry(name, folder, false))
    {
        return false;
    }
    // A failed load is reported by the graphic data itself.
    data->LoadResource(name, folder);
    return true;
}

bool RelinkGraphicAttachment(std::uint32_t parentId, std::uint32_t childId)
{
    return GRAPHICSYSTEM()->RelinkAttachment(parentId, childId);
}

void AddGraphicApplicationHooks(SystemHooks& hooks)
{
    hooks.shaderSystem = &StartShaderSystem;
    hooks.reloadShaders = &ReloadShaders;
    hooks.preloadGraphicFolder = &PreloadGraphicFolder;
    hooks.preloadGraphicEntry = &PreloadGraphicEntry;
    hooks.relinkAttachment = &RelinkGraphicAttachment;
}
