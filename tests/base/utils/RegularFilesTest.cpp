// The regular files below a folder: their case kept, links neither listed nor followed.
#include "base/utils/RegularFiles.h"

#include "TempFolder.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/FileLinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

// Builds a tree with two regular files and four links: one to a file, one to a folder, one to
// nothing, and one to the listed folder itself. Following any of the links inside item would add
// entries or leave the tree.
TEST(RegularFiles, CaseIsKeptAndNoLinkIsFollowed)
{
    testsupport::TempFolder temp;
    const std::wstring root = temp.ProgramPath();
    temp.Write("item/Level.LOC", "a");
    temp.Write("item/Sub/Deeper/Terrain.raw", "b");
    temp.Write("outside/secret.txt", "c");
    std::filesystem::create_symlink(temp.Path() / "outside/secret.txt", temp.Path() / "item/link.txt");
    std::filesystem::create_directory_symlink(temp.Path() / "outside", temp.Path() / "item/Sub/linked");
    std::filesystem::create_symlink(temp.Path() / "gone", temp.Path() / "item/dangling");
    std::filesystem::create_directory_symlink(temp.Path() / "item", temp.Path() / "itemlink");

    std::vector<std::wstring> found;
    EXPECT_EQ(FindRegularFiles(root + L"\\item", found), 2);
    // The order of a folder listing depends on the file system, so it is sorted before the
    // comparison.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found,
              (std::vector<std::wstring>{root + L"\\item\\Level.LOC", root + L"\\item\\Sub\\Deeper\\Terrain.raw"}));
    found.clear();
    // A link as the folder itself is not entered either; a missing folder lists nothing.
    EXPECT_EQ(FindRegularFiles(root + L"\\itemlink", found), 0);
    EXPECT_EQ(FindRegularFiles(root + L"\\missing", found), 0);
    EXPECT_EQ(FindRegularFiles(L"", found), 0);
    EXPECT_TRUE(found.empty());
    // The same path asked in two ways: this call describes the link itself, while
    // GetFileAttributesW below follows it and describes the file it points to.
    EXPECT_EQ(win32::GetOwnFileAttributes((root + L"\\item\\link.txt").c_str()), FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_EQ(GetFileAttributesW((root + L"\\item\\link.txt").c_str()), FILE_ATTRIBUTE_NORMAL);
}
