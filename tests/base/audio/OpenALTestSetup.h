#pragma once
// OpenAL Soft for the tests: every test program plays through its null driver (no sound card,
// no sound), set before main so that even the first OpenAL call sees it. OpenAL Soft reads its
// settings once per process, so a test that needs other settings (the wave writer, a source
// limit, no driver at all) runs only as the one test of its process, as ctest runs every test.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace audiotest
{
// Whether the running test is the only one of this process (and so the first to reach OpenAL).
bool RunsAlone();
// Points OpenAL Soft at the configuration text (written into the folder) and the given drivers.
void ConfigureOpenAL(const std::filesystem::path& folder, const std::string& configuration, const char* drivers);

// A 16-bit PCM WAV file of the given sample values per channel, interleaved.
std::vector<std::uint8_t> PcmWave(std::uint16_t channels, std::uint32_t rate, const std::vector<std::int16_t>& samples);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// The output of a shell command; empty when it could not run.
std::string CommandOutput(const std::string& command);
// A number of sox's "stat" report ("Length (seconds):      3.000000"); -1 when it is missing.
double StatValue(const std::string& report, const std::string& label);
} // namespace audiotest
