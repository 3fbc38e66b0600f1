/*
 * Prepares the environment OpenAL Soft reads and gives the audio tests small helpers for WAV
 * bytes, files and the text output of commands. The null driver is chosen during static
 * initialization, so it is in place before a test opens a device; ConfigureOpenAL can replace that
 * choice, but only before OpenAL is first used in the process.
 */
#include "OpenALTestSetup.h"

#include "WaveBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>

namespace audiotest
{
namespace
{
// Before main: a caller's own choice (ALSOFT_DRIVERS already set) is kept.
const bool g_nullDriver = setenv("ALSOFT_DRIVERS", "null", 0) == 0;
} // namespace

// Counts the tests left after filtering. g_nullDriver tells only that setenv succeeded, which it
// also does when the variable was already set and kept.
bool RunsAlone()
{
    return g_nullDriver && ::testing::UnitTest::GetInstance()->test_to_run_count() == 1;
}

void ConfigureOpenAL(const std::filesystem::path& folder, const std::string& configuration, const char* drivers)
{
    const std::filesystem::path file = folder / "alsoft.conf";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // OpenAL can look for it.
    std::ofstream(file) << configuration;
    setenv("ALSOFT_CONF", file.c_str(), 1);
    setenv("ALSOFT_DRIVERS", drivers, 1);
}

std::vector<std::uint8_t> PcmWave(std::uint16_t channels, std::uint32_t rate, const std::vector<std::int16_t>& samples)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(samples.size() * 2);
    for (std::int16_t sample : samples)
    {
        // Low byte first, as WAV requires: -8000 is 0xE0C0 and is stored as C0 E0.
        bytes.push_back(static_cast<std::uint8_t>(sample & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((sample >> 8) & 0xFF));
    }
    WaveHeader header;
    header.channels = channels;
    header.rate = rate;
    return WaveBytes().Format(header).Data(bytes).Bytes();
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Captures standard output only, so commands that report on standard error need 2>&1. The result
// is empty when the command can't be started.
std::string CommandOutput(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        std::array<char, 256> chunk{};
        while (fgets(chunk.data(), static_cast<int>(chunk.size()), pipe))
        {
            out += chunk.data();
        }
        pclose(pipe);
    }
    return out;
}

// The label is part of the regular expression, so "RMS +amplitude" matches any number of spaces
// between the words. The rest up to the colon is skipped, as in "Length (seconds):". Without a
// match the result is -1.
double StatValue(const std::string& report, const std::string& label)
{
    std::smatch match;
    const std::regex pattern(label + R"([^:]*:\s*([-0-9.]+))");
    return std::regex_search(report, match, pattern) ? std::stod(match[1]) : -1.0;
}
} // namespace audiotest
