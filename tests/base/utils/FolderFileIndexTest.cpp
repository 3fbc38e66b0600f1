/*
 * Builds a small folder tree on disk and checks which folder the index names for a file. Tests set
 * the folder list, call Rebuild to scan it, then look names up regardless of case. Folder order
 * matters: the first one holding the name wins.
 */
#include "base/utils/FolderFileIndex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
class FolderFileIndexTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "menagerie-ffi-XXXXXX").string();
        // mkdtemp replaces the X characters inside pattern itself, so it needs a writable buffer
        // and a string that outlives the call.
        m_root = mkdtemp(pattern.data());
        Touch("a/LevelAccess.ini");
        Touch("b/levelaccess.ini");
        Touch("b/only-b.txt");
        Touch("b/sub/hidden.txt");
    }

    void TearDown() override { std::filesystem::remove_all(m_root); }

    void Touch(const std::string& relative)
    {
        const auto path = m_root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }

    // Turns /tmp/x into Z:\tmp\x, the drive-style form the index is given.
    std::wstring ProgramPath() const
    {
        std::wstring path = L"Z:";
        for (char ch : m_root.string())
        {
            path.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
        }
        return path;
    }

    std::filesystem::path m_root;
};

TEST_F(FolderFileIndexTest, FirstFolderWinsAndMissingNamesGiveTheLastFolder)
{
    FolderFileIndex index(ProgramPath());
    index.folders = {L"a", L"b"};
    index.Rebuild();
    std::wstring out;
    index.FindFolderOfFile(out, L"LevelAccess.INI");
    EXPECT_EQ(out, L"a");
    index.FindFolderOfFile(out, L"ONLY-B.txt");
    EXPECT_EQ(out, L"b");
    index.FindFolderOfFile(out, L"nowhere.ini");
    // A miss returns the last folder, the same answer as a real hit in b. Only the empty list from
    // FindFoldersOfFile tells the two apart.
    EXPECT_EQ(out, L"b");
    index.FindFolderOfFile(out, L"hidden.txt"); // sub-folders are not indexed
    EXPECT_EQ(out, L"b");
    EXPECT_TRUE(index.FindFoldersOfFile(L"hidden.txt").empty());
    EXPECT_EQ(index.FindFoldersOfFile(L"levelaccess.ini"), (std::vector<std::wstring>{L"a", L"b"}));
}

TEST_F(FolderFileIndexTest, AbsoluteFoldersAreScannedAsGivenAndMissingOnesHoldNothing)
{
    FolderFileIndex index(L"Z:\\does\\not\\matter");
    const std::wstring absolute = ProgramPath() + L"\\b";
    index.folders = {L"missing", absolute};
    index.Rebuild();
    EXPECT_EQ(index.FindFoldersOfFile(L"only-b.txt"), std::vector<std::wstring>{absolute});

    // The file is deleted after it was indexed, so the second Rebuild must drop old entries
    // instead of adding to them.
    std::filesystem::remove(m_root / "b" / "only-b.txt");
    index.folders = {absolute};
    index.Rebuild();
    EXPECT_TRUE(index.FindFoldersOfFile(L"only-b.txt").empty());

    FolderFileIndex empty(ProgramPath());
    // With no folders there is no last one to fall back on, and the old content of out must still
    // be overwritten.
    std::wstring out = L"stale";
    empty.FindFolderOfFile(out, L"x");
    EXPECT_EQ(out, L"");
}
} // namespace
