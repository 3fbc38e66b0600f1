/*
 * Checks how the resolution list is matched against the adapter's modes, which size is chosen as
 * fallback, and how setting names turn into numbers. The fixture writes small settings files to a
 * temporary folder and starts the data store on them; a test then fills in the available modes,
 * reads the list and compares accepted sizes and logged lines. The store is a process-wide
 * singleton, so it has to be deleted between runs.
 */
#include "base/Application/AppConfig.h"

#include "LogLines.h"
#include "TempFolder.h"
#include "base/data/DataImpl.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
DisplayMode Mode(std::int32_t width, std::int32_t height, bool usable = false)
{
    DisplayMode mode;
    mode.width = width;
    mode.height = height;
    if (usable)
    {
        mode.rendererModes.push_back(1);
    }
    return mode;
}

class AppConfigTest : public ::testing::Test
{
protected:
    void TearDown() override { DeleteSingleton<DataImpl>(); }

    // An empty argument leaves the list file unwritten, which is how the missing-file cases are
    // set up. The type file has to be in place before Init, as must the folders.
    void StartStore(const std::string& resolutionFile)
    {
        temp.Write("init/datatypes.ini", "resolutions=ulong_vector\n");
        if (!resolutionFile.empty())
        {
            temp.Write("init/config/resolution.ini", resolutionFile);
        }
        // Drops the store of an earlier call, so a loop over cases does not see the list loaded
        // before.
        DeleteSingleton<DataImpl>();
        DataImpl* store = DATA();
        store->SetProgramFolder(temp.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
    }

    std::vector<std::pair<int, int>> Accepted() const
    {
        std::vector<std::pair<int, int>> sizes;
        for (const DisplayMode& mode : config.acceptedModes)
        {
            sizes.emplace_back(mode.width, mode.height);
        }
        return sizes;
    }

    // Must stay above `logs`, whose initialiser asks it for the path: members are built in the
    // order of declaration.
    testsupport::TempFolder temp;
    LogLines logs{temp.ProgramPath() + L"\\log\\"};
    AppConfig config;
};

using Sizes = std::vector<std::pair<int, int>>;
} // namespace

TEST_F(AppConfigTest, AcceptsListedSizesTheAdapterHasOnce)
{
    StartStore("resolutions=1024,768,1280,720,1600,1200\n");
    // 1024 by 768 is offered twice but expected once. 800 by 600 is not listed and 1600 by 1200 is
    // not offered, so neither may appear.
    config.availableModes = {Mode(800, 600), Mode(1024, 768), Mode(1024, 768), Mode(1280, 720)};
    EXPECT_TRUE(config.ReadResolutions());
    EXPECT_EQ(Accepted(), (Sizes{{1024, 768}, {1280, 720}}));
    EXPECT_EQ(logs.Console(L"Added resolution 1024*768"), 1);
    EXPECT_EQ(logs.Console(L"Added resolution 1280*720"), 1);
    EXPECT_EQ(logs.Errors(L"Resolution.ini"), 0);
}

TEST_F(AppConfigTest, BadOrMissingListsFallBack)
{
    struct Case
    {
        std::string file;
        std::vector<DisplayMode> available;
        Sizes accepted;
        int errors;
    };
    // Three numbers do not make pairs, so 800 by 600 and 1024 by 768 are expected in that order,
    // though the adapter names them the other way round. With neither on offer, its 1280 by 720 is
    // expected.
    const std::vector<Case> cases = {
        {"resolutions=1024,768,1280\n",
         {Mode(1280, 720), Mode(1024, 768), Mode(800, 600)},
         {{800, 600}, {1024, 768}},
         1},
        {"resolutions=1024\n", {Mode(1280, 720)}, {{1280, 720}}, 1},
        {"", {Mode(1024, 768)}, {{1024, 768}}, 1},
        {"", {}, {}, 1},
        // Only sizes the adapter lacks: its first mode, without an error.
        {"resolutions=640,480\n", {Mode(1600, 900), Mode(800, 600)}, {{1600, 900}}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        temp.Write("init/config/resolution.ini", "");
        // Removes the previous case's list, which a case without a file would otherwise read.
        std::filesystem::remove(temp.Path() / "init/config/resolution.ini");
        StartStore(c.file);
        // Cleared after the store has started, so the count covers only what ReadResolutions logs.
        logs.Clear();
        config = AppConfig();
        config.availableModes = c.available;
        EXPECT_TRUE(config.ReadResolutions());
        EXPECT_EQ(Accepted(), c.accepted);
        EXPECT_EQ(logs.Errors(L"Resolution.ini"), c.errors);
    }
}

TEST(AppConfigNames, FallbackAndNameTables)
{
    AppConfig config;
    // The largest size has no renderer mode, so the fallback must be 1024 by 768. With no usable
    // mode at all the first one is expected, and an empty list must leave the earlier choice
    // alone.
    config.acceptedModes = {Mode(800, 600, true), Mode(1024, 768, true), Mode(1280, 720)};
    config.ChooseFallbackResolution();
    EXPECT_EQ(config.screenWidth, 1024u);
    EXPECT_EQ(config.screenHeight, 768u);
    config.acceptedModes = {Mode(640, 480), Mode(1280, 720)};
    config.ChooseFallbackResolution();
    EXPECT_EQ(config.screenWidth, 640u);
    config.acceptedModes.clear();
    config.ChooseFallbackResolution();
    EXPECT_EQ(config.screenWidth, 640u);

    EXPECT_EQ(MultisampleTypeFromNumber(AntialiasingFromName("simple")), 0x80000000u);
    EXPECT_EQ(MultisampleTypeFromNumber(AntialiasingFromName("16x")), 16u);
    EXPECT_EQ(MultisampleTypeFromNumber(AntialiasingFromName("17x")), 0u);
    EXPECT_EQ(MultisampleTypeFromNumber(AntialiasingFromName("none")), 0u);
    // The upper-case X is not recognised and gives 0, like an unknown name.
    EXPECT_EQ(AntialiasingFromName("4X"), 0u);
    EXPECT_EQ(TextureFilterFromName("TriLinear"), 2u);
    EXPECT_EQ(TextureFilterFromName("None"), 0u);
    EXPECT_EQ(TextureFilterFromName("anisotropic"), 1u);
}

TEST_F(AppConfigTest, BundledResolutionList)
{
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    // Stops here when the variable is not set, since a path cannot be built from a null pointer.
    ASSERT_NE(source, nullptr);
    const std::filesystem::path data =
        std::filesystem::weakly_canonical(std::filesystem::path(source) / "../../../data");
    // The store is given a Windows path, so /a/data becomes Z:\a\data.
    std::wstring program = L"Z:";
    for (char ch : data.string())
    {
        program.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
    }
    DeleteSingleton<DataImpl>();
    DataImpl* store = DATA();
    store->SetProgramFolder(program);
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    ASSERT_TRUE(store->Init());
    // 640 by 480 is offered only to show that the bundled list leaves it out.
    config.availableModes = {Mode(640, 480), Mode(1024, 768), Mode(1920, 1080)};
    EXPECT_TRUE(config.ReadResolutions());
    EXPECT_EQ(Accepted(), (Sizes{{1024, 768}, {1920, 1080}}));
    EXPECT_EQ(logs.Errors(L"Resolution.ini"), 0);
}
