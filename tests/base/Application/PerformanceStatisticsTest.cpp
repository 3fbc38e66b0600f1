#include "base/Application/PerformanceStatistics.h"
#include "base/Application/ApplicationHooks.h"

#include "SafeWriteCalls.h"
#include "TempFolder.h"
#include "base/utils/Singleton.h"
#include "platform/d3d9/D3D9.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace
{
// A resource-manager query answering "not yet" once, then the figures it holds.
class FakeQuery : public IDirect3DQuery9
{
public:
    ULONG AddRef() override { return 1; }
    ULONG Release() override
    {
        // Only counts the call. The query is a member of the fixture and must not delete itself.
        ++released;
        return 0;
    }
    HRESULT GetDevice(IDirect3DDevice9**) override { return S_OK; }
    D3DQUERYTYPE GetType() override { return D3DQUERYTYPE_RESOURCEMANAGER; }
    DWORD GetDataSize() override { return sizeof(stats); }
    HRESULT Issue(DWORD) override
    {
        pending = 1;
        return S_OK;
    }
    HRESULT GetData(void* data, DWORD size, DWORD) override
    {
        // Issue sets pending to 1, so the first call answers S_FALSE and the next one delivers.
        // The caller therefore has to ask again and cannot take the first answer as final.
        if (pending-- > 0)
        {
            return S_FALSE;
        }
        std::memcpy(data, stats, std::min<DWORD>(size, sizeof(stats)));
        return S_OK;
    }

    // The rows are the Direct3D resource types and the columns their figures; the tests use column
    // 7 for counts and column 8 for bytes.
    std::uint32_t stats[8][11] = {};
    int pending = 0;
    int released = 0;
};

class StatisticsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The hooks lead to this fixture and must go before it does. The statistics object is
        // deleted here too, while the query it was given still exists.
        ApplicationHooks::Reset();
        DeleteSingleton<CPerformanceStatistics>();
        for (ProfileSection& section : ProfileSections())
        {
            // Rebuilding the entry from its name alone sets the times and the count back to their
            // defaults and keeps the table's names.
            section = ProfileSection{section.name};
        }
    }

    // The figures come from the sources the program installs with the application's hooks.
    void UseSources(bool ready)
    {
        ApplicationHooks hooks;
        hooks.memoryReport = Sources(ready);
        ApplicationHooks::Install(std::move(hooks));
    }
    // The sources are plain functions: they read the test that installed them.
    MemoryReportSources Sources(bool ready)
    {
        // The lambdas capture nothing and reach the fixture through this static pointer. Each test
        // that needs figures must call UseSources itself, or the pointer would still name an
        // earlier fixture.
        installed = this;
        installedReady = ready;
        MemoryReportSources sources;
        sources.rendererReady = [] { return installedReady; };
        sources.createResourceQuery = []() -> IDirect3DQuery9* { return &installed->query; };
        sources.collectGraphicStatistics = [](GraphicStatistics& g)
        {
            g.meshes = installed->meshes;
            g.textures = installed->textures;
        };
        return sources;
    }
    static inline StatisticsTest* installed = nullptr;
    static inline bool installedReady = false;

    testsupport::TempFolder temp;
    FakeQuery query;
    std::uint32_t meshes = 0;
    std::map<std::wstring, TextureStat> textures;
};
} // namespace

TEST_F(StatisticsTest, NothingHappensUntilInitialized)
{
    CPerformanceStatistics* statistics = PERFORMANCESTATISTICS();
    UseSources(false);
    // With the renderer not ready the object stays disabled: the five meshes are not counted and
    // no statistics log appears. The memory log does not depend on this and is still written.
    EXPECT_FALSE(statistics->Initialize());
    meshes = 5;
    statistics->UpdatePeaks();
    EXPECT_EQ(statistics->maxNumMeshes, 0u);
    statistics->WriteStatisticsLog(temp.ProgramPath() + L"\\statistics.log");
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "statistics.log"));
    statistics->WriteMemoryLog(temp.ProgramPath() + L"\\memory.log");
    EXPECT_TRUE(std::filesystem::exists(temp.Path() / "memory.log"));
}

TEST_F(StatisticsTest, PeaksOnlyGrowAndResetKeepsVideoMemory)
{
    CPerformanceStatistics* statistics = PERFORMANCESTATISTICS();
    UseSources(true);
    ASSERT_TRUE(statistics->Initialize());
    // Rows 3 and 5 both count as textures, which gives 2 + 1 = 3. The total adds the bytes of
    // different rows: 4096 + 100 + 10 = 4206.
    query.stats[3][7] = 2;
    query.stats[5][7] = 1;
    query.stats[3][8] = 4096;
    query.stats[6][7] = 3;
    query.stats[7][8] = 100;
    query.stats[1][8] = 10;
    meshes = 9;
    statistics->UpdatePeaks();
    EXPECT_EQ(statistics->GetPeakVideoMemory().textureCount, 3u);
    EXPECT_EQ(statistics->GetPeakVideoMemory().textureBytes, 4096u);
    EXPECT_EQ(statistics->GetPeakVideoMemory().vertexBufferCount, 3u);
    EXPECT_EQ(statistics->GetPeakVideoMemory().totalBytes, 4206u);
    EXPECT_EQ(statistics->maxNumMeshes, 9u);

    // Leaves one texture in row 5, so the current count falls to 1 while the peak of 3 remains.
    query.stats[3][7] = 0;
    meshes = 4;
    statistics->UpdatePeaks();
    EXPECT_EQ(statistics->GetCurrentVideoMemory().textureCount, 1u);
    EXPECT_EQ(statistics->GetPeakVideoMemory().textureCount, 3u);
    EXPECT_EQ(statistics->maxNumMeshes, 9u);

    RecordSectionTime(3, 0.5);
    // Reset clears the scene peaks and the section times but leaves the video memory peaks
    // standing.
    statistics->Reset();
    EXPECT_EQ(statistics->maxNumMeshes, 0u);
    EXPECT_EQ(ProfileSections()[3].count, 0u);
    EXPECT_EQ(statistics->GetPeakVideoMemory().textureCount, 3u);

    statistics->ReleaseResources();
    EXPECT_EQ(query.released, 1);
    EXPECT_FALSE(statistics->IsEnabled());
}

TEST_F(StatisticsTest, StatisticsReportLayout)
{
    CPerformanceStatistics* statistics = PERFORMANCESTATISTICS();
    UseSources(true);
    ASSERT_TRUE(statistics->Initialize());
    // The report prints the second figure before the first, hence "3| 2" for {2, 3, 1, 4096}. The
    // two sizes add up to 6144 bytes, the 6 kB of the sum line.
    textures[L"Z:\\game\\cast\\lion.dds"] = TextureStat{2, 3, 1, 4096};
    textures[L"plain.dds"] = TextureStat{1, 1, 1, 2048};
    statistics->UpdatePeaks();
    {
        // The report is on disk, and so is its folder entry, once the call returns.
        testsupport::SafeWriteCalls calls;
        statistics->WriteStatisticsLog(temp.ProgramPath() + L"\\statistics.log");
        EXPECT_EQ(calls.CheckSyncedSave((temp.Path() / "statistics.log").string()), "");
    }
    const std::string report = temp.Read("statistics.log");
    EXPECT_EQ(
        report.rfind("\n\n======================================================================\nUpdateEventSys (# 0/"
                     "Frame)\t\t0 / 0 ms\nUpdateTimer               0 / 0",
                     0),
        0u);
    EXPECT_NE(report.find("\nApplication::Draw (Max/Avg):\n"), std::string::npos);
    EXPECT_NE(report.find("\nEventSystem CallbackTimeLog (evtMouseWheel):  "), std::string::npos);
    EXPECT_NE(report.find("list of loaded textures (2)"), std::string::npos);
    EXPECT_NE(
        report.find("\n..\\cast\\lion.dds" + std::string(65 - 14, ' ') + " (  3|  2| loaded:   1| size:     4kB )"),
        std::string::npos);
    EXPECT_NE(report.find("\nSum of Textures:           6 kB"), std::string::npos);
    EXPECT_NE(report.find("other Profilers:\n----"), std::string::npos);
}

TEST_F(StatisticsTest, OneObjectOneDeleter)
{
    // Taken before the first access, which has to create the object. If an earlier test had left
    // one behind, the count would not rise by one.
    const std::size_t slots = RegisteredSingletonSlots();
    CPerformanceStatistics* first = PERFORMANCESTATISTICS();
    EXPECT_EQ(PERFORMANCESTATISTICS(), first);
    EXPECT_EQ(RegisteredSingletonSlots(), slots + 1);
    EXPECT_EQ(first->maxNumGameObjs, 0u);
    EXPECT_EQ(first->GetPeakVideoMemory().totalBytes, 0u);
}

TEST(PerformanceStatisticsHelpers, AverageTimeAndMergePeaks)
{
    ProfileSectionTable records{};
    records[4].sum = 10.0;
    records[4].count = 4;
    // The count stays 0 here, and the average must then be 0 instead of a division by zero.
    records[5].sum = 10.0;
    EXPECT_EQ(CPerformanceStatistics::AverageTime(4, records), 2.5f);
    EXPECT_EQ(CPerformanceStatistics::AverageTime(5, records), 0.0f);

    // Each field takes the larger value by itself, compared without sign. As signed numbers
    // 0xFFFFFFFF would be -1 and lose to 1, and 0x80000000 would lose to 2.
    VideoMemoryStats peaks{5, 0, 9, 1, 0xFFFFFFFFu, 2, 3};
    const VideoMemoryStats sample{3, 7, 9, 2, 1, 0x80000000u, 3};
    CPerformanceStatistics::MergePeaks(peaks, sample);
    const VideoMemoryStats expected{5, 7, 9, 2, 0xFFFFFFFFu, 0x80000000u, 3};
    EXPECT_EQ(std::memcmp(&peaks, &expected, sizeof(peaks)), 0);
}
