#pragma once
// The system check of the start: a hardware report in the console log, the device's shader
// versions and render targets, and the multisample types of each screen size the player may
// choose; a selected size the device cannot draw is replaced and saved.
#include <cstdint>
#include <optional>
#include <string>

struct AppConfig;
struct SystemDescription;
class Options;

// The report's processor text: the architecture's name (none for codes without one), " /", then
// the features " 3D-Now", " MMX", " SSE", " SSE2" that are present.
std::wstring CpuArchitectureText(unsigned architecture, bool threeDNow, bool mmx, bool sse, bool sse2);

// The check over a description (none: no Direct3D system): the report, the versions and
// render targets into the configuration, the multisample lists of the accepted sizes. Answers
// whether the selected size was replaced.
bool RunSystemCheck(const std::optional<SystemDescription>& system, AppConfig& config);
// "ScreenResolution" takes the size as width "x" height, in its value and its stored copy, and
// the options are saved.
bool StoreScreenResolution(Options& options, std::uint32_t width, std::uint32_t height);
// The whole check on the engine's description of the first adapter; a replaced size is stored.
void SystemCheck(AppConfig& config);
