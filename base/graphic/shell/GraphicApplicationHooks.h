#pragma once
// What the graphics answer to the application's shader cache, base-data preload and frame hooks:
// the shader system set up on the folder the cache chose (and again, with the shaders reloaded,
// when InitExternShaders rebuilds it), the graphic data's preload of folders and entries, and the
// graphic system's re-link of a child after an attach or a detach.
#include <cstdint>
#include <string>

class Application;
struct SystemSteps;

// ShaderHelper::SetupShaderSystem on Application::GetShaderSystemFolders.
bool StartShaderSystem(Application& application);
// The shader factory emptied and set up on the folders again; the shader table refilled.
bool ReloadShaders(Application& application);
// Every entry of the graphic-data folder; false when the graphic data has no such folder.
bool PreloadGraphicFolder(const std::wstring& folder);
// The entry, loaded and kept; false when the graphic data does not hold it.
bool PreloadGraphicEntry(const std::wstring& name, const std::wstring& folder);
// GraphicSystemImpl::RelinkAttachment.
bool RelinkGraphicAttachment(std::uint32_t parentId, std::uint32_t childId);

void AddGraphicApplicationHooks(SystemSteps& steps);
