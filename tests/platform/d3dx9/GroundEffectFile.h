#pragma once
// The ground's effect file, generated into the staged run folder, in the program's path form.
#include <filesystem>
#include <string>

inline std::string GroundEffectFile()
{
    std::string path =
        "Z:" + std::filesystem::weakly_canonical(std::filesystem::path(MENAGERIE_RUN_DIR) / "shader" / "GroundTile.fx")
                   .string();
    for (char& c : path)
    {
        c = c == '/' ? '\\' : c;
    }
    return path;
}
