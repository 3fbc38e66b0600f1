#pragma once
// The intro's play list from the version file.
#include <cstdint>
#include <string>
#include <vector>

class IniFile;

struct IntroPlayList
{
    std::vector<std::wstring> names;
    std::vector<bool> skip;
};

// The key's video names in order with the "skip" switches in the same order ("1": the player may
// skip it); below a width of 1280 each name is taken from the "800\" folder. Empty without a
// read version file.
IntroPlayList BuildIntroPlayList(IniFile* versionFile, const std::string& key, std::uint32_t width);
