// Generation is repeatable byte for byte, a second run leaves the files alone, and a write that
// cannot happen is reported without leaving a cut-off file behind.
#include "TempFolder.h"

#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "tools/scenegen/SceneSet.h"
#include "tools/scenegen/SceneWriter.h"
#include "tools/scenegen/TgaFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace
{
class SceneWriterTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
    }
    static void TearDownTestSuite() { LibraryLifecycleRegistry::RunShutdowns(); }
};

bool WriteAll(const std::filesystem::path& castFolder, SceneWriteReport& report, std::string& error)
{
    for (const GeneratedScene& scene : BuildSceneSet())
    {
        if (!WriteScene(scene, castFolder, report, error))
        {
            return false;
        }
    }
    return true;
}
} // namespace

TEST_F(SceneWriterTest, TwoBuildsGiveTheSameBytes)
{
    const std::vector<GeneratedScene> first = BuildSceneSet();
    const std::vector<GeneratedScene> second = BuildSceneSet();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
    {
        SCOPED_TRACE(first[i].m_kName);
        const std::vector<std::uint8_t> bytes = EncodeScene(first[i]);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes, EncodeScene(second[i]));
        // Writing does not change the scene: encoding it again gives the same file.
        EXPECT_EQ(bytes, EncodeScene(first[i]));
        ASSERT_EQ(first[i].m_kTextures.size(), second[i].m_kTextures.size());
        for (std::size_t t = 0; t < first[i].m_kTextures.size(); ++t)
        {
            EXPECT_EQ(EncodeTga(first[i].m_kTextures[t].m_kImage), EncodeTga(second[i].m_kTextures[t].m_kImage));
        }
    }
}

TEST_F(SceneWriterTest, SecondRunLeavesEveryFileAlone)
{
    testsupport::TempFolder folder;
    const std::filesystem::path cast = folder.Path() / "cast";
    SceneWriteReport first;
    std::string error;
    ASSERT_TRUE(WriteAll(cast, first, error)) << error;
    ASSERT_FALSE(first.m_kWritten.empty());
    const std::set<std::filesystem::path> written(first.m_kWritten.begin(), first.m_kWritten.end());
    EXPECT_EQ(written.size(), first.m_kWritten.size());
    // Only pictures that two scenes share (the oak's bark) are met again in the first run.
    for (const auto& path : first.m_kUnchanged)
    {
        EXPECT_TRUE(written.count(path)) << path;
        EXPECT_EQ(path.extension(), ".tga") << path;
    }

    // Back-date the files so a rewrite would show in their times.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& path : first.m_kWritten)
    {
        std::filesystem::last_write_time(path, old);
    }
    SceneWriteReport second;
    ASSERT_TRUE(WriteAll(cast, second, error)) << error;
    EXPECT_TRUE(second.m_kWritten.empty());
    EXPECT_EQ(std::set<std::filesystem::path>(second.m_kUnchanged.begin(), second.m_kUnchanged.end()), written);
    for (const auto& path : first.m_kWritten)
    {
        EXPECT_EQ(std::filesystem::last_write_time(path), old) << path;
    }

    // A damaged file is replaced, the others stay.
    const std::filesystem::path damaged = first.m_kWritten.front();
    folder.Write(std::filesystem::relative(damaged, folder.Path()).string(), "cut");
    SceneWriteReport third;
    ASSERT_TRUE(WriteAll(cast, third, error)) << error;
    ASSERT_EQ(third.m_kWritten.size(), 1u);
    EXPECT_EQ(third.m_kWritten.front(), damaged);
    EXPECT_GT(std::filesystem::file_size(damaged), 3u);
}

TEST_F(SceneWriterTest, UnwritablePlaceIsReportedAndLeavesNoPartialFile)
{
    testsupport::TempFolder folder;
    // A plain file where the scene's folder should be.
    folder.Write("cast/ground", "not a folder");
    const std::vector<GeneratedScene> scenes = BuildSceneSet();
    SceneWriteReport report;
    std::string error;
    EXPECT_FALSE(WriteScene(scenes.front(), folder.Path() / "cast", report, error));
    EXPECT_NE(error.find("ground"), std::string::npos) << error;
    EXPECT_TRUE(report.m_kWritten.empty());

    // The target name is taken by a folder: the rename fails and the temporary file is removed.
    std::filesystem::create_directories(folder.Path() / "out" / "x.nif" / "inside");
    bool changed = true;
    EXPECT_FALSE(WriteFileIfChanged(folder.Path() / "out" / "x.nif", {1, 2, 3}, changed, error));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "out" / "x.nif.part"));
}
