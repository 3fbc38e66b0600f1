/*
 * Checks how Windows-style paths and file calls work on a case-sensitive file system. Each test
 * fills a temporary folder and reaches it through its program path. Between them they cover path
 * spelling, folder listing, patterns, moving and opening.
 */
#include "platform/win32/PathResolver.h"

#include "TempFolder.h"
#include "platform/win32/FileApi.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(PathResolver, MapsDrivesSeparatorsAndCase)
{
    testsupport::TempFolder temp;
    temp.Write("Data/Init/Folder.ini", "x");
    const std::string root = temp.Path().string();
    EXPECT_EQ(win32::ResolvePath(temp.ProgramPath() + L"\\DATA\\init\\FOLDER.INI"), root + "/Data/Init/Folder.ini");
    // The folders exist and take their spelling on disk, whatever case was asked for.
    EXPECT_EQ(win32::ResolvePath(temp.ProgramPath() + L"/data/init/new.ini"), root + "/Data/Init/new.ini")
        << "a name that does not exist yet keeps the spelling asked for";
    // A trailing separator survives the conversion.
    EXPECT_EQ(win32::ResolvePath(temp.ProgramPath() + L"\\data\\"), root + "/Data/");
    EXPECT_EQ(win32::ToProgramPath("/usr/share"), L"Z:\\usr\\share");
}

TEST(PathResolver, ListsInTheProgramsOrderAndMatchesPatterns)
{
    testsupport::TempFolder temp;
    // The mixed case and the underscore tell this order apart from a plain byte order, which would
    // put A.txt before a.ini and _x.ini before the small letters.
    for (const char* name : {"b.ini", "A.txt", "c.INI", "_x.ini", "a.ini"})
    {
        temp.Write(name, "");
    }
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW((temp.ProgramPath() + L"\\*.*").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    std::vector<std::wstring> names;
    do
    {
        names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    // Upper-cased UTF-16 order: "A.INI" < "A.TXT" < "B.INI" < "C.INI" < "_X.INI".
    EXPECT_EQ(names, (std::vector<std::wstring>{L".", L"..", L"a.ini", L"A.txt", L"b.ini", L"c.INI", L"_x.ini"}));

    find = FindFirstFileW((temp.ProgramPath() + L"\\*.ini").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    names.clear();
    do
    {
        names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a.ini", L"b.ini", L"c.INI", L"_x.ini"}));

    EXPECT_TRUE(win32::MatchesPattern(L"Zoo.LOC", L"*.loc"));
    // As on Windows, *.* also matches a name without a dot.
    EXPECT_TRUE(win32::MatchesPattern(L"noext", L"*.*"));
    EXPECT_TRUE(win32::MatchesPattern(L"a1.ini", L"a?.ini"));
    EXPECT_FALSE(win32::MatchesPattern(L"a12.ini", L"a?.ini"));
}

TEST(PathResolver, MoveWithoutReplaceNeverOverwrites)
{
    testsupport::TempFolder temp;
    temp.Write("old.sav", "old");
    temp.Write("new.sav", "new");
    const std::wstring oldPath = temp.ProgramPath() + L"\\old.sav";
    const std::wstring newPath = temp.ProgramPath() + L"\\new.sav";
    // Without the replace flag the move must fail and leave the target's content alone.
    EXPECT_FALSE(MoveFileExW(newPath.c_str(), oldPath.c_str(), 0));
    EXPECT_EQ(temp.Read("old.sav"), "old");
    EXPECT_TRUE(MoveFileExW(newPath.c_str(), oldPath.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(temp.Read("old.sav"), "new");
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "new.sav"));
}

TEST(PathResolver, FoldersDoNotOpenAsFiles)
{
    testsupport::TempFolder temp;
    temp.Write("folder/file.txt", "x");
    // On Linux, fopen can open a folder for reading, so _wfopen has to refuse it itself.
    EXPECT_EQ(_wfopen((temp.ProgramPath() + L"\\folder").c_str(), L"rb"), nullptr);
    std::FILE* file = _wfopen((temp.ProgramPath() + L"\\FOLDER\\file.txt").c_str(), L"rb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
}
