#pragma once
// The graphic data's share of the application start and shutdown and of the memory report,
// which the program puts into the application's hooks (game/main).
class Application;
struct MemoryReportSources;
struct SystemSteps;

// After the options: the option "PreloadAnimations" (missing: off) becomes the registry's
// preload switch.
bool StartGraphicDataPreload(Application& application);
// "Init GraphicData": the cast folders, the "TextureQuality" prefix and the scan; a failure ends
// the start with "GRAPHICDATA().Initialize() failed!".
bool StartGraphicData(Application& application);
// Releases every entry and the built-in textures.
void ShutdownGraphicData(Application& application);

void AddGraphicDataSteps(SystemSteps& steps);
// The loaded casts, by kind, and their texture bytes.
void AddGraphicDataMemorySources(MemoryReportSources& sources);
