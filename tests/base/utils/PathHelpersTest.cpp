/*
 * Checks the path functions: splitting, joining and relative paths as pure text work, then the
 * base folders and the file searches against real temporary folders. Program paths use backslashes
 * and ignore case, while the results on disk are checked through std::filesystem. The base folders
 * are state shared by the whole process, so the tests that use them reset them first.
 */
#include "base/utils/PathHelpers.h"

#include "TempFolder.h"
#include "WithoutRootRights.h"
#include "platform/win32/FileApi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <utility>

namespace
{
// One path and the three parts expected from it. The extension includes its dot, and the folder
// has no separator at its end.
struct SplitCase
{
    const wchar_t* path;
    const wchar_t* folder;
    const wchar_t* title;
    const wchar_t* extension;
};

// Runs a test body with the process in `folder` and restores the working folder afterwards.
class WorkingFolderGuard
{
public:
    // The old folder is stored in the initializer, before the body changes it; the other way
    // round, the new folder would be the one restored.
    explicit WorkingFolderGuard(const std::filesystem::path& folder) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    // Being a destructor, this also runs when a failed ASSERT leaves the test early, so later
    // tests do not start in a folder that is gone.
    ~WorkingFolderGuard() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};
} // namespace

TEST(PathHelpers, SplitsPathsTheWindowsWay)
{
    // Both kinds of slash separate folders. The extension comes back in lower case, so A.TXT gives
    // .txt while the title stays A. A dot in a folder name does not start an extension: dir.d\name
    // has none.
    const SplitCase cases[] = {
        {L"C:\\dir\\file.txt", L"C:\\dir", L"file", L".txt"},
        {L"C:\\file.txt", L"C:", L"file", L".txt"},
        {L"file.txt", L"", L"file", L".txt"},
        {L"A.TXT", L"", L"A", L".txt"},
        {L"data/levels/zoo.Loc", L"data/levels", L"zoo", L".loc"},
        {L"noext", L"", L"noext", L""},
        {L"dir.d\\name", L"dir.d", L"name", L""},
    };
    for (const auto& c : cases)
    {
        std::wstring folder;
        std::wstring title;
        std::wstring extension;
        // The false flag keeps the case of the folder and title; the SplitFilePath call below
        // passes true and gets both in lower case.
        GetFileFolder(folder, c.path, false);
        GetFileTitle(title, c.path, false);
        GetFileExtension(extension, c.path);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(title, c.title) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
    }
    std::wstring title;
    std::wstring folder;
    SplitFilePath(title, L"C:\\Data\\Zoo.LOC", folder, true);
    EXPECT_EQ(title, L"zoo");
    EXPECT_EQ(folder, L"c:\\data");
}

TEST(PathHelpers, SplitStringSkipsEmptyPieces)
{
    std::vector<std::wstring> pieces;
    // The empty piece between the two semicolons and the one after the last are both dropped.
    SplitString(L"a;;b;", L";", pieces);
    EXPECT_EQ(pieces, (std::vector<std::wstring>{L"a", L"b"}));
    pieces.clear();
    // The second argument is a set of separator characters, not one separator string. Split at the
    // whole string ", " the text would give only two pieces, x and y,z.
    SplitString(L"x, y,z", L", ", pieces);
    EXPECT_EQ(pieces, (std::vector<std::wstring>{L"x", L"y", L"z"}));
}

TEST(PathHelpers, JoinPathAddsOneSeparatorOnlyWhereNeeded)
{
    struct JoinCase
    {
        const wchar_t* folder;
        const wchar_t* name;
        const wchar_t* joined;
    };
    // An empty folder adds no separator, or the name would turn into a path from the root. A
    // folder that already ends in either kind of slash keeps it, so save/ gives save/a.sav.
    const JoinCase cases[] = {
        {L"", L"a.sav", L"a.sav"},
        {L"save", L"a.sav", L"save\\a.sav"},
        {L"save\\", L"a.sav", L"save\\a.sav"},
        {L"save/", L"a.sav", L"save/a.sav"},
        {L"C:\\Zoo\\Park", L"park.qst", L"C:\\Zoo\\Park\\park.qst"},
    };
    for (const JoinCase& c : cases)
    {
        EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder;
    }
}

TEST(PathHelpers, StripPathKeepsWhatFollowsTheLastBackslashOnly)
{
    // Only the backslash counts here, unlike in the split functions above: fence/gate comes back
    // whole. A path that ends in a backslash has nothing after it and gives an empty name.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"separator\\fencepart", L"fencepart"},
        {L"init\\fence\\gate", L"gate"},
        {L"fencepart", L"fencepart"},
        {L"fence/gate", L"fence/gate"},
        {L"fence\\", L""},
        {L"", L""},
    };
    for (const auto& [path, name] : cases)
    {
        EXPECT_EQ(StripPath(path), name) << path;
    }
}

TEST(PathHelpers, MakePathRelative)
{
    std::wstring path = L"C:\\Data\\Levels\\x.loc";
    // The base matches in spite of its forward slash and the case, and the remainder comes back in
    // lower case without a leading backslash.
    EXPECT_TRUE(MakePathRelative(L"C:/Data", path));
    EXPECT_EQ(path, L"levels\\x.loc");

    path = L"D:\\data\\x.loc";
    // A path outside the base returns false but is still changed: it is now in lower case. Callers
    // that need the original text must keep a copy.
    EXPECT_FALSE(MakePathRelative(L"C:/Data", path));
    EXPECT_EQ(path, L"d:\\data\\x.loc");

    path = L"Keep\\As\\Is";
    // An empty base counts as success and leaves the path alone, including its case.
    EXPECT_TRUE(MakePathRelative(L"", path));
    EXPECT_EQ(path, L"Keep\\As\\Is");

    std::wstring relative;
    // Unlike MakePathRelative, this result starts with a backslash and leaves out the file name.
    EXPECT_TRUE(GetRelativeFolder(L"c:\\data", L"C:\\Data\\Levels\\x.loc", relative));
    EXPECT_EQ(relative, L"\\levels");
    // C:\x.loc does not lie below c:\data, yet the call still returns true and gives a single dot
    // as the folder.
    EXPECT_TRUE(GetRelativeFolder(L"c:\\data", L"C:\\x.loc", relative));
    EXPECT_EQ(relative, L".");
}

TEST(PathHelpers, BaseFolderOutOfRangeGivesOnlyTheBackslash)
{
    ResetBaseFolders();
    // The flag asks for a backslash at the end, and it is added even when there is no folder to
    // put before it.
    EXPECT_EQ(GetBaseFolder(7, true), L"\\");
    EXPECT_EQ(GetBaseFolder(2, false), L"");
}

TEST(PathHelpers, BaseFoldersWithoutDocumentsLiveInTheWorkingFolder)
{
    testsupport::TempFolder temp;
    // Declared after temp and so destroyed before it: the process leaves the folder before the
    // TempFolder object goes away.
    WorkingFolderGuard guard(temp.Path());
    ResetBaseFolders();
    SetBaseFolderName(L"log", kBaseFolderLog);
    SetBaseFolderName(L"Settings", kBaseFolderSettings);
    SetBaseFolderName(L"Screenshots", kBaseFolderScreenshots);
    // With false the documents folder is not used, so the company, user and shared folders all
    // become the working folder, and the named folders are created directly below it.
    ASSERT_TRUE(InitBaseFolders(false));
    const std::wstring work = temp.ProgramPath();
    EXPECT_EQ(GetBaseFolder(kBaseFolderCompany, false), work);
    EXPECT_EQ(GetBaseFolder(kBaseFolderUser, false), work);
    EXPECT_EQ(GetBaseFolder(kBaseFolderShared, false), work);
    EXPECT_EQ(GetBaseFolder(kBaseFolderSettings, false), work + L"\\Settings");
    EXPECT_EQ(GetBaseFolder(kBaseFolderSharedSettings, false), work + L"\\Settings");
    EXPECT_EQ(GetBaseFolder(kBaseFolderLog, true), work + L"\\log\\");
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "log"));
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "Screenshots"));
    // Without this reset, later tests in the same process would still see paths into this
    // temporary folder.
    ResetBaseFolders();
}

TEST(PathHelpers, BaseFoldersWithDocumentsAndEmptyCompany)
{
    testsupport::TempFolder temp;
    const std::string docs = (temp.Path() / "Docs").string();
    const std::string data = (temp.Path() / "share").string();
    // These variables point the documents and data folders into the temporary folder, so the test
    // does not touch the real ones of the user running it. They must be set before InitBaseFolders
    // runs.
    setenv("XDG_DOCUMENTS_DIR", docs.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    ResetBaseFolders();
    // An empty company name adds no level of its own: Menagerie lies directly below Docs, and
    // below common for the shared settings.
    SetBaseFolderName(L"", kBaseFolderCompany);
    SetBaseFolderName(L"Menagerie", kBaseFolderUser);
    SetBaseFolderName(L"log", kBaseFolderLog);
    SetBaseFolderName(L"Settings", kBaseFolderSettings);
    SetBaseFolderName(L"Screenshots", kBaseFolderScreenshots);
    ASSERT_TRUE(InitBaseFolders(true));
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "Docs" / "Menagerie" / "Settings"));
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "Docs" / "Menagerie" / "log"));
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "share" / "common" / "Menagerie" / "Settings"));
    // Environment variables belong to the whole process and would steer later tests as well.
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_DATA_HOME");
    ResetBaseFolders();
}

TEST(PathHelpers, FolderCreationScansAndMoves)
{
    testsupport::TempFolder temp;
    const std::wstring root = temp.ProgramPath();
    EXPECT_TRUE(CreateFolderPath(root + L"\\deep\\er\\folder"));
    EXPECT_TRUE(FolderExists(root + L"\\DEEP\\ER\\FOLDER")) << "folder tests ignore case";
    EXPECT_TRUE(CreateFolderPath(root + L"\\deep\\er\\folder")) << "existing paths are fine";
    // The doubled backslash counts as one separator. The two checks below make sure that b ends up
    // inside x\a and not at the root.
    EXPECT_TRUE(CreateFolderPath(root + L"\\x\\a\\\\b"));
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "x" / "a" / "b")) << "one-letter folders are kept";
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "b"));

    temp.Write("deep/a.ini", "x");
    temp.Write("deep/B.INI", "yy");
    temp.Write("deep/er/c.ini", "z");
    temp.Write("deep/er/d.txt", "z");
    std::vector<std::wstring> found;
    // Three files match: a.ini, B.INI in spite of its case, and er\c.ini through the recursive
    // flag. d.txt has another extension.
    EXPECT_EQ(FindFilesByExtension(root + L"\\deep", L".ini", true, found, false), 3);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], root + L"\\deep\\a.ini");
    EXPECT_EQ(found[1], root + L"\\deep\\B.INI") << "top-level matches keep their case";
    EXPECT_NE(found[2].find(L"\\er\\c.ini"), std::wstring::npos);
    found.clear();
    EXPECT_EQ(FindFilesByExtension(root + L"\\deep", L"ini", true, found, false), 0) << "extension needs its dot";
    EXPECT_TRUE(HasFileWithExtension(root + L"\\deep", L".txt", true, false));
    // Without recursion the answer is false, because the only .txt file lies in er.
    EXPECT_FALSE(HasFileWithExtension(root + L"\\deep", L".txt", false, false));
    EXPECT_EQ(FindFilesByExtension(root + L"\\missing", L".ini", true, found, false), 0);

    std::uint32_t size = 0;
    // The file on disk is B.INI with two bytes, so this also checks that the lookup ignores case.
    EXPECT_TRUE(GetFileSizeByName(root + L"\\deep\\b.ini", size));
    EXPECT_EQ(size, 2u);
    EXPECT_FALSE(GetFileSizeByName(root + L"\\deep\\none.ini", size));

    EXPECT_TRUE(FileExists(root + L"\\deep\\A.ini"));
    EXPECT_FALSE(FileExists(L""));
    EXPECT_TRUE(MoveFolder(root + L"\\deep\\er", root + L"\\moved"));
    EXPECT_FALSE(MoveFolder(root + L"\\deep", root + L"\\moved")) << "never replaces an existing target";
    EXPECT_TRUE(FileExists(root + L"\\moved\\c.ini"));
}

// Whether a name is taken is asked without opening: a file nobody may read is there all the same,
// and a folder that refuses a look may hide one; only a name that is plainly not there is free.
TEST(PathHelpers, APathIsTakenByWhateverIsThereReadableOrNot)
{
    testsupport::TempFolder temp;
    const std::wstring root = temp.ProgramPath();
    temp.Write("file.ini", "a");
    temp.Write("closed/inside.ini", "b");
    std::filesystem::create_directories(temp.Path() / "folder");
    // The checks run in a child process without root rights, because root may read everything and
    // the permissions set below would have no effect. The child still has to get into the
    // temporary folder itself.
    ASSERT_TRUE(testsupport::OpenFolderToChild(temp.Path()));
    ASSERT_TRUE(testsupport::MakeUnreadableToChild(temp.Path() / "file.ini"));
    std::filesystem::permissions(temp.Path() / "closed", std::filesystem::perms::none);
    // Inside the closed folder both names count as taken, since nobody without access can tell the
    // existing one from the missing one. A name below file.ini is free, because a plain file
    // cannot contain anything.
    const struct
    {
        const wchar_t* relative;
        bool taken;
    } cases[] = {
        {L"\\file.ini", true},          {L"\\folder", true},    {L"\\closed\\inside.ini", true},
        {L"\\closed\\other.ini", true}, {L"\\none.ini", false}, {L"\\none\\a.ini", false},
        {L"\\file.ini\\a.ini", false},
    };
    // The child reports its results as text, one digit per row, so the table turns into 1111000
    // and a single comparison covers all rows.
    std::string expected;
    for (const auto& c : cases)
    {
        expected += c.taken ? '1' : '0';
    }
    const std::string told = testsupport::RunWithoutRootRights(
        [&]
        {
            std::string taken;
            for (const auto& c : cases)
            {
                taken += PathIsTaken(root + c.relative) ? '1' : '0';
            }
            // The file that cannot be read does not open.
            return taken + (FileExists(root + L"\\file.ini") ? " opens" : "");
        });
    // Access is given back before temp goes out of scope; without root rights, the contents of a
    // closed folder cannot be listed or deleted.
    std::filesystem::permissions(temp.Path() / "closed", std::filesystem::perms::owner_all);
    EXPECT_EQ(told, expected);
    EXPECT_FALSE(PathIsTaken(L""));
}
