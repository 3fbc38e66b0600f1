/*
 * Checks the engine's log files, its timer and short-to-float expansion, and the free functions
 * that pass shader calls on to the current factory. The log tests use real files in the working
 * directory and state shared by the whole program, so they clear up after themselves. The shader
 * tests share the factory instance: one needs none to be set, so the other clears it before
 * returning.
 */
#include "engine/main/core/EngineSystem.h"
#include "EngineTestSupport.h"
#include "engine/main/core/EngineLog.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/render/NiShader.h"
#include "engine/main/render/NiShaderFactory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

TEST(EngineLogs, DefaultBehaviourOpensNothingAndMemoryBehaviourFramesItsFile)
{
    // A file left by an earlier run would make the check for its absence fail.
    std::filesystem::remove("NiMemory.log");
    StopLogSystem();
    StartLogSystem();
    EXPECT_EQ(GetOpenLogFileCount(), 0);
    StopLogSystem();
    EXPECT_FALSE(std::filesystem::exists("NiMemory.log"));

    // The behaviour is set while the system is stopped, because it takes effect when the system
    // starts.
    NiLogBehavior::Set(&NiMemoryLogBehavior::Instance());
    StartLogSystem();
    EXPECT_EQ(GetOpenLogFileCount(), 1);
    // Ids 6 and 9 write to one shared file, so they must hold the same slot.
    const std::int32_t slot = GetLogIdEntry(6).m_iSlot;
    EXPECT_GE(slot, 0);
    EXPECT_EQ(GetLogIdEntry(9).m_iSlot, slot);
    EXPECT_TRUE(GetLogIdEntry(9).m_bSecondFlag);
    GetLogFile(slot)->Write("entry\n");
    StopLogSystem();
    NiLogBehavior::Set(nullptr);
    // The entries still name the slot of the file just closed, so they are reset before the system
    // starts again.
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
    // Four header lines, the entry and four footer lines make nine. The indexing below relies on
    // that count.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "/" + std::string(54, '*'));
    EXPECT_EQ(lines[1], "* NiMemory.log - Log File Opened");
    EXPECT_EQ(lines[3], std::string(54, '*') + "/");
    EXPECT_EQ(lines[4], "entry");
    EXPECT_EQ(lines[6], "* NiMemory.log - Log File Closed");
    std::filesystem::remove("NiMemory.log");
}

// An unknown mode still takes a slot but creates no file, and writing to it does nothing. Opening
// the same name again takes another slot, so repeated calls can fill the table.
TEST(EngineLogs, SlotLimitAndUnknownModes)
{
    CloseAllLogFiles();
    const std::int32_t inert = OpenLogFile("never-created.log", 2, false, false);
    ASSERT_GE(inert, 0);
    EXPECT_FALSE(GetLogFile(inert)->IsOpen());
    GetLogFile(inert)->Write("ignored");
    // Starts at 1 because the first open already holds a slot; the next one past the limit gets
    // -1.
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
    // Each result is 1 + value / 32767 * 2, so 32767 gives 3 and -32767 gives -1.
    ExpandScaledShorts(values, 1.0f, 2.0f, out, 5);
    EXPECT_FLOAT_EQ(out[0], 3.0f);
    EXPECT_FLOAT_EQ(out[1], -1.0f);
    EXPECT_FLOAT_EQ(out[2], 1.0f);
    // The fourth element must keep its 9, which shows that the count of 3 is respected.
    float three[4] = {9, 9, 9, 9};
    ExpandScaledShorts(values, 0.0f, 1.0f, three, 3);
    EXPECT_EQ(three[3], 9.0f);
}

namespace
{
class RecordingFactory : public NiShaderFactory
{
public:
    bool AttachShaderToGeometry(NiGeometry*, NiShader*) override
    {
        ++m_iAttached;
        return true;
    }
    int m_iAttached = 0;
};
std::string s_kLastReport;
std::int32_t Report(const char* message, std::uint32_t code, std::uint32_t)
{
    // Copies the text, so the test does not depend on the message buffer after the call.
    s_kLastReport = message;
    return static_cast<std::int32_t>(code);
}
std::uint32_t ParserA(const char*, NiRenderer*, const char*, bool)
{
    return 1;
}
std::uint32_t ParserB(const char*, NiRenderer*, const char*, bool)
{
    return 2;
}
} // namespace

TEST(ShaderFactoryAccess, NeutralWithoutAFactory)
{
    ASSERT_EQ(NiShaderFactory::GetInstance(), nullptr);
    NiPointer<TestGeometry> geometry = new TestGeometry(NiPoint3(), 1);
    NiShaderPtr shader = new NiShader;
    EXPECT_FALSE(AssignShaderThroughFactory(geometry, "x", 0));
    EXPECT_FALSE(AttachShader(geometry, shader));
    EXPECT_FALSE(RemoveShaderThroughFactory(geometry));
    EXPECT_FALSE(SetShaderLibraryCallback(nullptr));
    EXPECT_FALSE(SetShaderParserCallback(&ParserA));
    EXPECT_EQ(ShaderErrorReport(1, 0, "%s", "lost"), 0);
    ClearShaderCacheThroughFactory();
    ClearShaderLibrariesThroughFactory();
}

TEST(ShaderFactoryAccess, ForwardsToTheFactory)
{
    RecordingFactory factory;
    NiShaderFactory::SetInstance(&factory);
    NiPointer<TestGeometry> geometry = new TestGeometry(NiPoint3(), 1);
    NiShaderPtr shader = new NiShader;
    // A null shader is turned away before the factory is asked, so the count stays 0.
    EXPECT_FALSE(AttachShader(geometry, nullptr));
    EXPECT_EQ(factory.m_iAttached, 0);
    EXPECT_TRUE(AttachShader(geometry, shader));
    EXPECT_EQ(factory.m_iAttached, 1);
    EXPECT_FALSE(RemoveShaderThroughFactory(nullptr));
    EXPECT_EQ(ShaderErrorReport(1, 0, "no callback"), 0);

    factory.m_pfnErrorReport = &Report;
    // The text is formatted before the callback gets it, and the callback's own return value comes
    // back.
    EXPECT_EQ(ShaderErrorReport(256, 0, "Cannot find shader %s, Implementation %d\n", "Water", 3), 256);
    EXPECT_EQ(s_kLastReport, "Cannot find shader Water, Implementation 3\n");
    const std::string huge(5000, 'x');
    ShaderErrorReport(1, 0, "%s", huge.c_str());
    // Overlong text is cut to 2047 characters.
    EXPECT_EQ(s_kLastReport.size(), 2047u);

    EXPECT_TRUE(SetShaderParserCallback(&ParserA));
    EXPECT_TRUE(SetShaderParserCallback(&ParserB));
    EXPECT_EQ(factory.m_pfnParser, &ParserB);
    // The factory is a local object, so the global pointer must be cleared before it goes out of
    // scope.
    NiShaderFactory::SetInstance(nullptr);
}
