#pragma once
// The start-up configuration the application reads its switches from.
#include <cstdint>
#include <string>

struct AppConfig
{
    bool logging = true;
    bool fullscreen = false;
    bool debug = false;
    bool noNpc = false;
    bool noPreload = false;
    std::uint32_t screenWidth = 1024;
    std::uint32_t screenHeight = 768;
    std::uint32_t multisampleType = 0;
    std::string textureQuality = "none";
    std::string eventLog = "none";
    std::string record = "none";
    std::string replay = "none";
};

// True when a configured file name means "a file": neither empty nor "none".
inline bool NamesFile(const std::string& name)
{
    return !name.empty() && name != "none";
}
