#pragma once
// The start-up configuration the application reads its switches from: the screen sizes the
// player may choose, the selected size, device limits found by the hardware check, and the
// start switches read from the options.
#include <cstdint>
#include <string>
#include <vector>

// One screen size; a size whose renderer mode list stays empty is not usable.
struct DisplayMode
{
    std::vector<std::uint32_t> rendererModes;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct AppConfig
{
    bool logging = true;
    bool fullscreen = false;
    bool debug = false;
    bool noNpc = false;
    bool noPreload = false;
    bool manEnabled = false;
    bool taskSwitchLocked = true;
    std::uint32_t screenWidth = 1024;
    std::uint32_t screenHeight = 768;
    std::uint32_t multisampleType = 0;
    std::int32_t colourDepth = 32;
    std::int32_t maxAnisotropy = 1;
    // 8 stencil bits with the depth buffer when on (the renderer asks for none).
    bool stencil = false;
    // Filled by the system check.
    float vertexShaderVersion = 0.0f;
    float pixelShaderVersion = 0.0f;
    std::uint32_t renderTargetCount = 0;
    std::uint64_t totalVirtualMemory = 0;
    std::string textureQuality = "none";
    std::string eventLog = "none";
    std::string record = "none";
    std::string replay = "none";
    // The sizes offered to the player, in the order of the data store's resolution list.
    std::vector<DisplayMode> acceptedModes;
    // The adapter's modes at the configured colour depth.
    std::vector<DisplayMode> availableModes;

    // Builds the accepted sizes from the data object "resolution" of the folder "config";
    // a missing or malformed list falls back to 800x600 and 1024x768. Always true.
    bool ReadResolutions();
    // Selects the last accepted size the renderer can use, else the first accepted size.
    void ChooseFallbackResolution();
};

// True when a configured file name means "a file": neither empty nor "none".
inline bool NamesFile(const std::string& name)
{
    return !name.empty() && name != "none";
}

// "none" 0, "simple" 1, "2x" ... "16x" 2 ... 16, anything else 0.
std::uint32_t AntialiasingFromName(const std::string& word);
// 1 is the renderer's non-maskable type (only bit 31 set); other numbers pass unchanged.
std::uint32_t MultisampleTypeFromNumber(std::uint32_t number);
// Lower-cased first: "trilinear" 2, "bilinear" 1, "none" 0, anything else 1.
std::uint32_t TextureFilterFromName(const std::string& word);
