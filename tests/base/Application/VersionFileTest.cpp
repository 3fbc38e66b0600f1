#include "base/Application/Application.h"
#include "base/Application/IniReaders.h"

#include "TempFolder.h"
#include "base/data/IniFile.h"
#include "base/utils/Compression.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
class TestApplication : public Application
{
public:
    TestApplication() : Application(L"Menagerie") {}
    void SetupGameCallbacks() override {}
    bool InitializeGame() override { return true; }
    void ShutdownGame() override {}
    std::wstring GetVersion() override { return m_applicationVersion; }
    void ReadStartOptions(IniFile&) override {}
    void RenderFrame() override {}
    bool GetCurrentLocationPath(std::wstring& out) override
    {
        out.clear();
        return false;
    }
    void AddApplicationStates() override {}
    bool Read() { return ReadVersionDef(); }
};

// Packs the text the way the build does; short texts get a comment line so they shrink.
std::string Pack(std::string text)
{
    Compression compression;
    while (!compression.Compress(static_cast<std::uint32_t>(text.size()),
                                 reinterpret_cast<const std::uint8_t*>(text.data())))
    {
        text += "\n//" + std::string(512, '-') + "\n";
    }
    return "COMP" + std::string(reinterpret_cast<const char*>(compression.GetBuffer()), compression.GetSize());
}

const std::string kFolders = "initpath=init\ncastpath=cast\naudiopath=audio\ntextpath=text\n"
                             "levelpath=levels\nshaderpath=shader\nobjectsetpath=objectsets\n";

class VersionFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(work.Path());
        setenv("XDG_DOCUMENTS_DIR", (home.Path() / "Documents").c_str(), 1);
        setenv("XDG_DATA_HOME", (home.Path() / "share").c_str(), 1);
        ResetBaseFolders();
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_previous);
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("XDG_DATA_HOME");
        ResetBaseFolders();
        ActiveContentPacks().clear();
        DestroySingletons();
    }
    // The test program's title names the version file.
    void WriteDef(const std::string& text) const
    {
        std::wstring title = GetExecutableTitle();
        work.Write(std::string(title.begin(), title.end()) + ".def", Pack(text));
    }

    testsupport::TempFolder work;
    testsupport::TempFolder home;
    std::filesystem::path m_previous;
};
} // namespace

TEST_F(VersionFileTest, SavePathIsRequiredOnlyWithoutDocuments)
{
    struct Case
    {
        const char* documents;
        bool withSavePath;
        bool accepted;
    };
    const Case cases[] = {
        {"1", false, true}, {"0", false, false}, {"true", false, false}, {"01", false, false}, {"0", true, true},
    };
    for (const auto& c : cases)
    {
        WriteDef("lang=en\nusewindocuments=" + std::string(c.documents) + "\n" + kFolders +
                 (c.withSavePath ? "savepath=save\n" : ""));
        TestApplication app;
        EXPECT_EQ(app.Read(), c.accepted) << c.documents << " " << c.withSavePath;
        if (c.accepted)
        {
            EXPECT_EQ((app.GetAppFlags() & kAppFlagUseDocuments) != 0, std::string(c.documents) == "1");
        }
        ResetBaseFolders();
    }
}

TEST_F(VersionFileTest, MissingLangFailsBeforeAnyFolderList)
{
    WriteDef("usewindocuments=1\n" + kFolders);
    TestApplication app;
    EXPECT_FALSE(app.Read());
    EXPECT_TRUE(app.GetInitFolders().empty());
}

TEST_F(VersionFileTest, ContentFoldersFramedAroundTheListedOnes)
{
    WriteDef("lang=de\napplicationversion=v1.2\nusewindocuments=1\ndlcsubfolder=extra\n"
             "appdatasubfolder=A\nappdatasubfolder=B\nactivedlclist=Jungle\nactivedlclist=JUNGLE\n"
             "startstate=ingame\nperftest_burn=5\n" +
             kFolders);
    TestApplication app;
    ASSERT_TRUE(app.Read());
    const std::wstring appData = GetAppDataFolder();
    const std::vector<std::wstring> expected = {appData + L"\\A\\init", appData + L"\\B\\init", L"init",
                                                appData + L"\\extra\\init"};
    EXPECT_EQ(app.GetInitFolders(), expected);
    EXPECT_EQ(app.GetLanguageCode(), L"de");
    EXPECT_EQ(app.GetVersion(), L"v1.2");
    EXPECT_EQ(app.GetStartStateName(), "ingame");
    EXPECT_EQ(ActiveContentPacks(), (std::set<std::wstring>{L"jungle"}));
    EXPECT_TRUE(IsBusyWaitOn());
    EXPECT_FLOAT_EQ(GetBusyWaitMilliseconds(), 5.0f);
    EXPECT_TRUE(std::filesystem::is_directory(home.Path() / "Documents" / "Menagerie" / "log"));
}

TEST_F(VersionFileTest, ZeroBusyWaitAndScramblingNeedTheirKeys)
{
    WriteDef("lang=en\nusewindocuments=1\nperftest_burn=0\nencryption=1\nencryptionkey=k\n" + kFolders);
    TestApplication app;
    EXPECT_FALSE(app.Read()) << "scrambling needs the file type list";

    WriteDef("lang=en\nusewindocuments=1\nperftest_burn=-3\nencryption=1\nencryptionkey=k\n"
             "encryptfiletypelist=nif\n" +
             kFolders);
    TestApplication scrambled;
    ASSERT_TRUE(scrambled.Read());
    EXPECT_TRUE(scrambled.IsScrambling());
    EXPECT_EQ(scrambled.GetScrambleKey(), "k");
    EXPECT_FALSE(IsBusyWaitOn());
}
