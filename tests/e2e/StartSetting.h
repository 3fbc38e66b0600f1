#pragma once
// A copied run folder and a home for one start of the program, and small helpers of the start
// tests; all of it is removed afterwards.
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace e2e
{
inline std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    {
        ++count;
    }
    return count;
}

// A run folder and a home for one case, both removed afterwards.
struct Setting
{
    testsupport::TempFolder root;
    std::filesystem::path run = root.Path() / "run";
    std::filesystem::path home = root.Path() / "home";
    std::filesystem::path Settings() const { return home / "Documents" / "Menagerie" / "Settings"; }
    std::filesystem::path BootLog() const { return run / "logging" / "error.log"; }
};

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}
} // namespace e2e
