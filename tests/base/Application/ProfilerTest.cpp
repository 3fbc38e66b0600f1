/*
 * Tests the profiler's two kinds of measurement: a fixed table of sections addressed by index, and
 * samples stored under a free name. Both are turned into text whose layout is compared character
 * by character. The data is global, so each test starts from a reset profiler, and the section
 * times are cleared after it.
 */
#include "base/Application/Profiler.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
class ProfilerTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetProfiler(); }
    void TearDown() override
    {
        ResetProfiler();
        for (ProfileSection& section : ProfileSections())
        {
            // Cleared field by field so that the names stay; later tests look sections up by index
            // and expect their names in place.
            section.max = 0.0f;
            section.sum = 0.0;
            section.count = 0;
        }
    }

    static int CountOf(const std::wstring& text, const std::wstring& part)
    {
        int count = 0;
        // The search goes on one character after each match, so overlapping matches would be
        // counted too.
        for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1))
        {
            ++count;
        }
        return count;
    }
};
} // namespace

TEST_F(ProfilerTest, SectionTableIsNamed)
{
    const ProfileSectionTable& sections = ProfileSections();
    EXPECT_EQ(sections[0].name, "GSys_UpdateTimeStd");
    // Some slots have no name but keep their place, because sections are addressed by index.
    // Closing such a gap would shift the numbers of the sections behind it.
    EXPECT_EQ(sections[52].name, "");
    EXPECT_EQ(sections[140].name, "OnIdle");
    EXPECT_EQ(sections[212].name, "Temp16");
    int empty = 0;
    for (const ProfileSection& section : sections)
    {
        empty += section.name.empty() ? 1 : 0;
    }
    EXPECT_EQ(empty, 10);
}

TEST_F(ProfilerTest, SectionTimesLayout)
{
    std::string text;
    GetSectionTimes(ProfileSections(), text);
    // The report has an order of its own: its first line belongs to section 42, not to section 0.
    const std::string start = "\nApplication::Draw (Max/Avg):\n"
                              "----------------------------------------------------------------------\n"
                              "GSys_DrawTimeRenderTexture:\n\t\t\t\t0 / 0 ms\n";
    EXPECT_EQ(text.substr(0, start.size()), start);
    EXPECT_NE(text.find("\tPrepareDepthRT:\n"), std::string::npos);
    EXPECT_NE(text.find("MoveTool->CheckObjectSnap: Temp1:\n\t\t\t\t0 / 0 ms\n"), std::string::npos);
    EXPECT_NE(text.find("unused: Temp16:\n\t\t\t\t0 / 0 ms\n"), std::string::npos);

    // Times go in as seconds and come out as milliseconds: the maximum of 4 and 2 is 4, and the
    // average is 6 / 2 = 3.
    RecordSectionTime(42, 0.004);
    RecordSectionTime(42, 0.002);
    std::ostringstream line;
    WriteSectionLine(ProfileSections()[42], line);
    EXPECT_EQ(line.str(), "GSys_DrawTimeRenderTexture:\n\t\t\t\t4 / 3 ms\n");
}

TEST_F(ProfilerTest, ProfilingResultsWithoutSamples)
{
    // The old content shows that the text is replaced, not appended to.
    std::wstring text = L"old";
    GetProfilingResults(text);
    EXPECT_EQ(text.find(L"old"), std::wstring::npos);
    EXPECT_NE(text.find(L"Profiling results (30 FPS wanted) - up to "), std::wstring::npos);
    // Without frames the averages cannot be divided out and must read 0.
    EXPECT_NE(text.find(L" - #Frames     :         0\n"), std::wstring::npos);
    EXPECT_NE(text.find(L" - avg Fps     :         0\n"), std::wstring::npos);
    EXPECT_NE(text.find(L" - avg ms/Frame:         0\n"), std::wstring::npos);
    EXPECT_NE(text.find(L" - burned ms/F :         0\n"), std::wstring::npos);
    EXPECT_EQ(CountOf(text, L"Profile Name"), 1);
    EXPECT_EQ(CountOf(text, L"P: "), 0);
    // The text ends with the one header line.
    const std::wstring tail = L"| Last (ms)    \n";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(ProfilerTest, SampleRowsAndRepeatedHeaders)
{
    // 41 rows bring three headers, the one at the top and two repeated ones, each set off by a
    // blank line. Counting from 100 keeps the names distinct and equally long.
    for (int i = 0; i < 41; ++i)
    {
        RecordProfileSample(L"sample" + std::to_wstring(100 + i), 0.001);
    }
    std::wstring text;
    GetProfilingResults(text);
    EXPECT_EQ(CountOf(text, L"Profile Name"), 3);
    EXPECT_EQ(CountOf(text, L"P: "), 41);
    EXPECT_EQ(CountOf(text, L"\n\nProfile Name"), 2);

    ResetProfiler();
    // A name may take 42 characters. One of 43 is cut to 40 plus two dots, which is 42 again, so
    // the columns stay aligned. The 48 compared below are 3 for "P: ", 42 for the name and 3 for "
    // - ".
    const std::wstring exact(42, L'a');
    const std::wstring longer(43, L'b');
    RecordProfileSample(exact, 0.002);
    RecordProfileSample(longer, 0.002);
    std::wstring row;
    ASSERT_TRUE(AppendProfileRow(exact, row));
    EXPECT_EQ(row.substr(0, 48), L"P: " + exact + L" - ");
    // Rows are appended to the text passed in, so it has to be emptied before the next comparison.
    row.clear();
    ASSERT_TRUE(AppendProfileRow(longer, row));
    EXPECT_EQ(row.substr(0, 48), L"P: " + std::wstring(40, L'b') + L".." + L" - ");
    // No frames counted: zero per frame.
    EXPECT_NE(row.find(L"|    0.00 | "), std::wstring::npos);
    EXPECT_FALSE(AppendProfileRow(L"nothing", row));
}

TEST_F(ProfilerTest, FrameClockSkipsTheFirstTick)
{
    // The first tick has no earlier one to measure from and only starts the clock; the second
    // completes a frame. After a reset the next tick is a first one again.
    ProfilerFrameTick();
    EXPECT_EQ(GetProfilerFrameClock().frameCount, 0u);
    ProfilerFrameTick();
    EXPECT_EQ(GetProfilerFrameClock().frameCount, 1u);
    // Zero is allowed, since two ticks can fall on the same clock reading.
    EXPECT_GE(GetProfilerFrameClock().frameSeconds, 0.0);
    ResetProfiler();
    ProfilerFrameTick();
    EXPECT_EQ(GetProfilerFrameClock().frameCount, 0u);
    EXPECT_EQ(GetProfilerFrameClock().frameSeconds, 0.0);
}
