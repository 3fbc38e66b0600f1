/*
 * Checks the log files, their slots and the system's start and stop, then the performance timer
 * and the expansion of scaled shorts. The logs are global state, so the tests close what is open
 * before they count, and the first one puts the default behaviour back and restarts the log
 * system.
 */
#include "engine/main/core/EngineSystem.h"
#include "EngineTestSupport.h"
#include "engine/main/core/EngineLog.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

TEST(EngineLogs, DefaultBehaviourOpensNothingAndMemoryBehaviourFramesItsFile)
{
    std::filesystem::remove("NiMemory.log");
    StopLogSystem();
    StartLogSystem();
    EXPECT_EQ(GetOpenLogFileCount(), 0);
    StopLogSystem();
    EXPECT_FALSE(std::filesystem::exists("NiMemory.log"));

    NiLogBehavior::Set(&NiMemoryLogBehavior::Instance());
    StartLogSystem();
    EXPECT_EQ(GetOpenLogFileCount(), 1);
    const std::int32_t slot = GetLogIdEntry(6).m_iSlot;
    EXPECT_GE(slot, 0);
    // Ids 6 and 9 share one slot, so both write to the same file.
    EXPECT_EQ(GetLogIdEntry(9).m_iSlot, slot);
    EXPECT_TRUE(GetLogIdEntry(9).m_bSecondFlag);
    GetLogFile(slot)->Write("entry\n");
    StopLogSystem();
    NiLogBehavior::Set(nullptr);
    // Clears the ids the memory behaviour filled in, so that none still names the closed slot
    // after the restart.
    for (std::int32_t id = 6; id <= 9; ++id)
    {
        GetLogIdEntry(id) = LogIdEntry();
    }
    StartLogSystem();

    std::ifstream in("NiMemory.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
    {
        lines.push_back(line);
    }
    // Four lines of opening frame, the entry, and four lines of closing frame.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "/" + std::string(54, '*'));
    EXPECT_EQ(lines[1], "* NiMemory.log - Log File Opened");
    EXPECT_EQ(lines[3], std::string(54, '*') + "/");
    EXPECT_EQ(lines[4], "entry");
    EXPECT_EQ(lines[6], "* NiMemory.log - Log File Closed");
    std::filesystem::remove("NiMemory.log");
}

TEST(EngineLogs, SlotLimitAndUnknownModes)
{
    CloseAllLogFiles();
    // Mode 2 takes up a slot but opens no file, so writes to it are dropped and nothing appears on
    // disk.
    const std::int32_t inert = OpenLogFile("never-created.log", 2, false, false);
    ASSERT_GE(inert, 0);
    EXPECT_FALSE(GetLogFile(inert)->IsOpen());
    GetLogFile(inert)->Write("ignored");
    // Starts at 1 because inert already holds a slot; the next request finds none and gets -1.
    for (int i = 1; i < MaxLogFiles; ++i)
    {
        EXPECT_GE(OpenLogFile("never-created.log", 2, false, false), 0);
    }
    EXPECT_EQ(OpenLogFile("never-created.log", 2, false, false), -1);
    CloseAllLogFiles();
    EXPECT_EQ(GetOpenLogFileCount(), 0);
    EXPECT_FALSE(std::filesystem::exists("never-created.log"));
}

TEST(EngineSystem, TimerAndScaledShorts)
{
    const float first = ReadPerformanceTimer();
    const float second = ReadPerformanceTimer();
    EXPECT_GE(first, 0.0f);
    EXPECT_GE(second, first);

    const std::int16_t values[] = {32767, -32767, 0, 16384, -1};
    float out[5] = {};
    // Each result is 1 + 2 * value / 32767, so 32767 gives 3, -32767 gives -1 and 0 gives 1.
    ExpandScaledShorts(values, 1.0f, 2.0f, out, 5);
    EXPECT_FLOAT_EQ(out[0], 3.0f);
    EXPECT_FLOAT_EQ(out[1], -1.0f);
    EXPECT_FLOAT_EQ(out[2], 1.0f);
    float three[4] = {9, 9, 9, 9};
    ExpandScaledShorts(values, 0.0f, 1.0f, three, 3);
    // Only three values were asked for, so the fourth must keep its 9.
    EXPECT_EQ(three[3], 9.0f);
}
