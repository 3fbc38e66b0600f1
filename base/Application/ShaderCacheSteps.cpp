// The application's share of the shader cache: the build below the shared settings folder,
// "Init Extern Shaders" at the start and InitExternShaders later.
#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/GraphicConfig.h"
#include "base/Application/OptionDescriptor.h"
#include "base/Application/Options.h"
#include "base/Application/ShaderCache.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "platform/d3dx9/HlslCompiler.h"
#include "platform/win32/PathResolver.h"

namespace
{
// The compiled GLSL of the effects is kept between runs below the user's data folder, so that a
// warm start skips the HLSL chain.
void NameGlslCacheFolder()
{
    const std::wstring user = GetBaseFolder(kBaseFolderUser, false);
    // Without a user folder no cache folder is named, and the start goes on; a folder that cannot
    // be created is treated the same way.
    if (user.empty())
    {
        return;
    }
    const std::wstring folder = user + L"\\glslcache";
    if (!FolderExists(folder) && !CreateFolder(folder))
    {
        LogDebugFormat(LOGSOURCE(), L"Shader cache: the folder # could not be created", folder);
        return;
    }
    d3dx9::SetShaderCacheFolder(win32::ResolvePath(folder));
}

bool BinaryShadersOption()
{
    const OptionDescriptor* option = OPTIONS()->FindOption("BinaryShaders");
    // A missing option counts as switched off.
    return option && StringToBool(option->value);
}
} // namespace

// Carries the graphic settings into the builder's own structure and the resulting folder list
// back. After a failed build the configuration keeps the list it had.
bool Application::BuildShaderCache(GraphicConfig& config, bool allowPrecompiled, bool forceRebuild)
{
    ShaderCacheConfig cache;
    cache.shaderFolders = config.shaderFolders;
    cache.defines.vertexShaderVersion = config.vertexShaderVersion;
    cache.defines.pixelShaderVersion = config.pixelShaderVersion;
    cache.defines.enabledFeatures = config.enabledFeatures;
    cache.defines.advancedShaders = config.advancedShaders;
    cache.defines.depthMapTarget = config.depthMapTargetUsed;
    cache.defines.colorPickerTarget = config.colourPickerTargetUsed;
    // A builder lasts for one call; what a later build compares against is the stamp file below
    // this folder.
    ShaderCacheBuilder builder(GetBaseFolder(kBaseFolderSharedSettings, false), ToNarrow(m_applicationVersion));
    const bool built = builder.Build(cache, allowPrecompiled, forceRebuild);
    if (built)
    {
        config.precompiledEffectFolders = cache.precompiledEffectFolders;
    }
    return built;
}

// Shared by the first start and by later reloads. The option is read anew each time, so a change
// to it takes effect at the next call.
bool Application::PrepareShaderFolders(bool forceRebuild)
{
    const bool binaryShaders = BinaryShadersOption();
    GraphicConfig& config = *GRAPHICCONFIG();
    if (!BuildShaderCache(config, binaryShaders, forceRebuild))
    {
        return false;
    }
    // Needed just for its folder names, which do not depend on the version, hence the empty one.
    const ShaderCacheBuilder folders(GetBaseFolder(kBaseFolderSharedSettings, false), std::string());
    // Must follow the build, whose list decides here: with the option on but one effect failed,
    // the list is empty and the source folder is chosen.
    m_shaderSystemFolders = {ToNarrow(folders.ChooseShaderFolder(binaryShaders, config.precompiledEffectFolders))};
    NameGlslCacheFolder();
    return true;
}

bool Application::StartExternShaders()
{
    LogConsoleFormat(LOGSOURCE(), L"Init Extern Shaders");
    AdvanceLoadBar(L"InitExternShaders");
    // Set before the work, so InitExternShaders is let through later even if this start fails.
    m_shaderSetupStarted = true;
    // The shader system is set up only once its folders are prepared.
    if (!PrepareShaderFolders(false) || !SetUpShaderSystem(*this))
    {
        LogErrorFormat(LOGSOURCE(), false, L"ShaderHelper->SetupShaderSystem() failed!");
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"ShaderHelper initialized");
    return true;
}

bool InitExternShaders(Application& application, bool forceRebuild)
{
    // Before StartExternShaders has run, the request is refused without a log line.
    if (!application.IsShaderSetupStarted())
    {
        return false;
    }
    if (!application.PrepareShaderFolders(forceRebuild))
    {
        LogErrorFormat(LOGSOURCE(), false, L"ShaderHelper->SetupShaderSystem() failed!");
        return false;
    }
    // Unlike the first start, this reloads the shader system instead of setting it up.
    if (!ReloadShaderSystem(application))
    {
        LogErrorFormat(LOGSOURCE(), false, L"ShaderHelper->SetupShaderSystem() failed!");
        return false;
    }
    LogConsoleFormat(LOGSOURCE(), L"ShaderHelper initialized");
    return true;
}
