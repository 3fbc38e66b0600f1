// Font files registered by path (AddFontResourceW / RemoveFontResourceW): each registration
// counts, each removal drops one, and what is no font is refused.
#include "platform/gdi/FontResources.h"
#include "platform/win32/PathResolver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
const char* const kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Turns a host path into the wide program path that the font functions take.
std::wstring ProgramPath(const std::filesystem::path& path)
{
    return win32::ToProgramPath(path.string());
}
} // namespace

TEST(FontResourceFile, RegistrationsCountAndEachRemovalDropsOne)
{
    if (!std::filesystem::exists(kSystemFont))
    {
        GTEST_SKIP() << "no DejaVu Sans installed";
    }
    const std::wstring font = ProgramPath(kSystemFont);
    // The result is the number of fonts added, with 0 meaning failure, so any positive number will
    // do.
    EXPECT_GT(AddFontResourceW(font.c_str()), 0);
    EXPECT_GT(AddFontResourceW(font.c_str()), 0);
    EXPECT_TRUE(RemoveFontResourceW(font.c_str()));
    EXPECT_TRUE(RemoveFontResourceW(font.c_str()));
    EXPECT_FALSE(RemoveFontResourceW(font.c_str())) << "both registrations are gone";
}

TEST(FontResourceFile, WhatIsNoFontIsRefused)
{
    // The process id keeps test runs that overlap from sharing a folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("menagerie-fontfile-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        // Each temporary stream closes at the end of its statement, so both files are complete on
        // disk before they are registered. The second one creates a file of zero length.
        std::ofstream(folder / "broken.ttf") << "not a font at all";
        std::ofstream(folder / "empty.ttf");
    }
    for (const char* name : {"broken.ttf", "empty.ttf", "missing.ttf"})
    {
        SCOPED_TRACE(name);
        const std::wstring path = ProgramPath(folder / name);
        EXPECT_EQ(AddFontResourceW(path.c_str()), 0);
        // A refused registration must leave nothing behind that could be removed.
        EXPECT_FALSE(RemoveFontResourceW(path.c_str()));
    }
    EXPECT_EQ(AddFontResourceW(nullptr), 0);
    EXPECT_EQ(AddFontResourceW(L""), 0);
    std::filesystem::remove_all(folder);
}
