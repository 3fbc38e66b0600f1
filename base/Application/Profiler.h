#pragma once
// The profiler: the table of named timing sections, the frame clock the render thread ticks,
// the named profile samples, and the texts the statistics report embeds (section times and
// profiling results).
#include <array>
#include <cstdint>
#include <ostream>
#include <string>

struct ProfileSection
{
    std::string name;
    float max = 0.0f;
    double sum = 0.0;
    std::uint32_t count = 0;

    float Average() const { return count == 0 ? 0.0f : static_cast<float>(sum / count); }
};

struct ProfileSample
{
    double last = 0.0;
    double max = 0.0;
    std::uint32_t calls = 0;
    double total = 0.0;
};

constexpr std::size_t kProfileSectionCount = 213;
using ProfileSectionTable = std::array<ProfileSection, kProfileSectionCount>;

struct ProfilerFrameClock
{
    std::uint32_t frameCount = 0;
    std::int64_t lastCounter = 0;
    double frameSeconds = 0.0;
    std::uint32_t eventCount = 0;
    double burnedMilliseconds = 0.0;
    bool skipNextFrame = true;
};

// The process-wide table, named at start-up.
ProfileSectionTable& ProfileSections();
ProfilerFrameClock& GetProfilerFrameClock();

// Producers of the figures: one duration into a section, one call of a named sample.
void RecordSectionTime(std::size_t index, double seconds);
void RecordProfileSample(const std::wstring& name, double seconds);
const ProfileSample* FindProfileSample(const std::wstring& name);

void ProfilerFrameTick();
void ResetProfiler();

void GetProfilingResults(std::wstring& out);
void AppendProfileHeader(std::wstring& out);
bool AppendProfileRow(const std::wstring& name, std::wstring& out);
void GetSectionTimes(const ProfileSectionTable& sections, std::string& out);
std::ostream& WriteSectionLine(const ProfileSection& section, std::ostream& stream);
