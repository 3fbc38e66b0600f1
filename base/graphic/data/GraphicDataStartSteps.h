#pragma once
// The graphic data's share of the application start and shutdown and of the memory report,
// which the program puts into the application's hooks (game/main).
#include <string>

class Application;
struct MemoryReportSources;

// After the options: the option "PreloadAnimations" (missing: off) becomes the registry's
// preload switch.
bool StartGraphicDataPreload(Application& application);
// "Init GraphicData": the cast folders, the "TextureQuality" prefix and the scan; a failure ends
// the start with "GRAPHICDATA().Initialize() failed!".
bool StartGraphicData(Application& application);
// Releases every entry and the built-in textures.
void ShutdownGraphicData(Application& application);

// The file of a picture the registry knows under (folder, name); false without the registry or
// such an image entry. The render cursor finds its picture through it.
bool FindGraphicDataFile(const std::wstring& folder, const std::wstring& name, std::wstring& file);
// The loaded casts, by kind, and their texture bytes; whether the renderer's device exists and
// its resource-manager query.
void AddGraphicDataMemorySources(MemoryReportSources& sources);
