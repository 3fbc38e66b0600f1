// Application::LoadBaseData: "preload.ini" of every init folder of the version file, its
// "folder" entries before its "file" entries, earlier init folders first; "file" references
// split at their last "\" (or "/" without one); what the graphic data lacks is logged.
#include "base/Application/BaseDataPreload.h"
#include "base/Application/ApplicationHooks.h"
#include "base/data/IniFile.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/StringConvert.h"
#include "tests/support/MinimalApplication.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Folder and entry calls share one list, because the order between the two kinds is part of what
// is tested.
std::vector<std::wstring> g_preloads;
std::vector<std::wstring> g_preloadDebug;

// Answers false for "ghosts" only, which plays the part of a folder that the graphic data lacks.
bool RecordFolder(const std::wstring& folder)
{
    g_preloads.push_back(L"folder " + folder);
    return folder != L"ghosts";
}

// The name comes first in the arguments, but the record puts the folder first. "ghost" is the one
// entry reported as lacking.
bool RecordEntry(const std::wstring& name, const std::wstring& folder)
{
    g_preloads.push_back(L"entry " + folder + L" | " + name);
    return name != L"ghost";
}

void RecordPreloadDebug(std::wstring line)
{
    g_preloadDebug.push_back(std::move(line));
}

class PreloadApplication : public MinimalApplication
{
public:
    // The version file as read at start.
    void UseVersionFile(const std::wstring& path)
    {
        // Fills the member that LoadBaseData reads its init folders from. Without this call the
        // application has no version file, which the last test uses.
        m_versionFile = std::make_unique<IniFile>(false);
        ASSERT_TRUE(m_versionFile->Open(path, false, false, false));
    }
};

class BaseDataPreload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_preloads.clear();
        g_preloadDebug.clear();
        ApplicationHooks hooks;
        hooks.systems.preloadGraphicFolder = &RecordFolder;
        hooks.systems.preloadGraphicEntry = &RecordEntry;
        ApplicationHooks::Install(hooks);
        SetLogFolder(data.ProgramPath() + L"\\");
        // Debug lines must be switched on, or the hook below would have nothing to record.
        ERROR()->debugEnabled = true;
        ERROR()->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(&RecordPreloadDebug));
    }
    void TearDown() override
    {
        // The hook and the debug switch are set on the shared error object, so both are put back
        // for the tests that follow.
        ERROR()->SetDebugHook(nullptr);
        ERROR()->debugEnabled = false;
        ApplicationHooks::Reset();
    }
    // Joins with a backslash, as the init paths in the version file are written in the program's
    // form and not the host's.
    std::string InitPath(const std::string& name) const { return ToNarrow(data.ProgramPath()) + "\\" + name; }
    // Counts the lines that contain the text, so whatever else a line holds does not matter.
    int DebugLines(const std::wstring& text) const
    {
        int count = 0;
        for (const std::wstring& line : g_preloadDebug)
        {
            count += line.find(text) != std::wstring::npos ? 1 : 0;
        }
        return count;
    }

    testsupport::TempFolder data;
};

TEST(BaseDataPreloadReference, SplitsAtTheLastBackslashElseTheLastSlash)
{
    const struct
    {
        const wchar_t* reference;
        bool split;
        const wchar_t* folder;
        // A backslash wins over a slash wherever it stands: "a\b/c" splits into "a" and "b/c"
        // although the slash comes later. A trailing backslash still counts as a split and gives
        // an empty name. With no separator the result is false and both parts stay empty.
        const wchar_t* name;
    } cases[] = {
        {L"objects\\fence", true, L"objects", L"fence"},
        {L"cast/animal/lion", true, L"cast/animal", L"lion"},
        {L"a\\b/c", true, L"a", L"b/c"},
        {L"a/b\\c\\d", true, L"a/b\\c", L"d"},
        {L"fence", false, L"", L""},
        {L"objects\\", true, L"objects", L""},
    };
    for (const auto& c : cases)
    {
        std::wstring folder;
        std::wstring name;
        EXPECT_EQ(SplitPreloadReference(c.reference, folder, name), c.split) << ToNarrow(c.reference);
        EXPECT_EQ(folder, c.folder) << ToNarrow(c.reference);
        EXPECT_EQ(name, c.name) << ToNarrow(c.reference);
    }
}

TEST_F(BaseDataPreload, FoldersBeforeFilesAndInitFoldersInOrder)
{
    // Files and folders are mixed on purpose, so that reading the entries in plain file order
    // would give a different list.
    data.Write("first/preload.ini", "file=objects\\fence\nfolder=objects\nfile=cast/animal/lion\nfile=fence\n"
                                    "folder=ghosts\nfile=a\\b/c\nfile=objects\\ghost\nfolder=animals\n");
    data.Write("second/preload.ini", "file=later\\entry\nfolder=later\n");
    PreloadApplication app;
    // The folder "without" has no preload.ini. It is passed over, and the folder after it is still
    // read.
    data.Write("menagerie.def", "initpath=" + InitPath("first") + "\ninitpath=" + InitPath("without") +
                                    "\ninitpath=" + InitPath("second") + "\n");
    app.UseVersionFile(data.ProgramPath() + L"\\menagerie.def");
    app.LoadBaseData();
    // Within the first init folder all folders come before all entries, each in the order written.
    // Everything of the first folder comes before the second. The lacking "ghosts" and "ghost" do
    // not stop what follows, and the bare "fence" never reaches the hook.
    EXPECT_EQ(g_preloads,
              (std::vector<std::wstring>{L"folder objects", L"folder ghosts", L"folder animals",
                                         L"entry objects | fence", L"entry cast/animal | lion", L"entry a | b/c",
                                         L"entry objects | ghost", L"folder later", L"entry later | entry"}));
    EXPECT_EQ(DebugLines(L"the graphic data has no folder ghosts"), 1);
    EXPECT_EQ(DebugLines(L"the graphic data has no entry objects\\ghost"), 1);
    EXPECT_EQ(DebugLines(L"fence names no folder"), 1);
    // Single lacking entries are logged one by one but do not make the whole load a failure.
    EXPECT_EQ(DebugLines(L"Application::LoadBaseData(): failed"), 0);
}

TEST_F(BaseDataPreload, WithoutAReadVersionFileNothingIsPreloaded)
{
    // The file is there, but only a version file could lead to its folder, so it must not be
    // found.
    data.Write("first/preload.ini", "folder=objects\n");
    PreloadApplication app;
    app.LoadBaseData();
    EXPECT_TRUE(g_preloads.empty());
    EXPECT_EQ(DebugLines(L"Application::LoadBaseData(): failed"), 1);
}
} // namespace
