/*
 * Checks the memory report as one exact text, built from stub sources with known figures and from
 * the live object manager. The sources have to be installed as hooks before the log is written,
 * because the report asks them for its numbers at that moment.
 */
#include "base/Application/ApplicationHooks.h"
#include "base/Application/PerformanceStatistics.h"

#include "TempFolder.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

TEST(MemoryReport, ListsTheSystemsInNameOrderAndSumsBytes)
{
    testsupport::TempFolder temp;
    CPerformanceStatistics* statistics = PERFORMANCESTATISTICS();
    MemoryReportSources sources;
    sources.graphicObjectCount = [] { return 7u; };
    sources.graphicSystemMemory = [] { return 1536u; };
    sources.collisionSystemMemory = [] { return 1536u; };
    // Multiplying the kind by ten shows which kind each line asks for: 50 for NIF means kind 5, 60
    // for KFM kind 6 and 40 for Tex kind 4.
    sources.castCountOfKind = [](std::uint32_t kind) { return kind * 10; };
    ApplicationHooks hooks;
    hooks.memoryReport = sources;
    ApplicationHooks::Install(std::move(hooks));

    statistics->WriteMemoryLog(temp.ProgramPath() + L"\\log\\memory.log");
    const std::string report = temp.Read("log/memory.log");
    const std::uint32_t objects = GAMEOBJECTMANAGER()->EstimateMemory();
    const std::string rule(70, '-');
    // Each system is cut to whole kB by itself, but the total is cut after adding the bytes. The
    // two 1536-byte systems show 1 kB each, while 432 + 1536 + 1536 = 3504 bytes already make 3 kB
    // before the objects are added.
    const std::string expected =
        "\nCurrent memory usage:\n" + rule +
        "\nNum GameObjects   : " + std::to_string(GAMEOBJECTMANAGER()->GetObjectCount()) +
        "\nNum GraphicObjects: 7\nNum Casts         : 0\n-> Num NIF        : 50\n-> Num KFM        : 60"
        "\n-> Num Tex (dds)  : 40\n" +
        rule + "\n\nAudioSystem:\n\t\t\t0 kB\nCellPartitionSystem:\n\t\t\t0 kB\nCollisionSystem:\n\t\t\t1 kB\n" +
        "GameObjectManager:\n\t\t\t" + std::to_string(objects >> 10) + " kB\nGraphicData:\n\t\t\t0 kB\n" +
        "GraphicSystem:\n\t\t\t1 kB\n\n" + rule + "\n\nComplete:\t\t" +
        std::to_string((432u + 1536u + 1536u + objects) >> 10) + " kB\n";
    EXPECT_EQ(report, expected);

    // A file that cannot be written is skipped without a fault.
    temp.Write("blocked", "x");
    // "blocked" is a plain file, so no folder of that name can be made for the log; the test
    // passes if the call simply returns.
    statistics->WriteMemoryLog(temp.ProgramPath() + L"\\blocked\\memory.log");
    ApplicationHooks::Reset();
    DeleteSingleton<CPerformanceStatistics>();
}
