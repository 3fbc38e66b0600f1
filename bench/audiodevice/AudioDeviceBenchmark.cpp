// The audio device's hot paths on OpenAL Soft's null driver: one pass of the streaming thread
// over 32 streamed sounds, and creating (and releasing) a clone of a loaded static sound.
#include "base/audio/OpenALDevice.h"
#include "base/audio/OpenALSound.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
const bool g_nullDriver = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

constexpr std::uint32_t kRate = 44100;
constexpr std::uint16_t kChannels = 2;

void Put(std::string& out, std::uint32_t value, int bytes)
{
    for (int index = 0; index < bytes; ++index)
    {
        out.push_back(static_cast<char>((value >> (8 * index)) & 0xFF));
    }
}

// A 16-bit stereo 44.1 kHz PCM WAV of the given length.
std::string Wave(double seconds)
{
    const std::uint32_t frames = static_cast<std::uint32_t>(seconds * kRate);
    const std::uint32_t dataSize = frames * kChannels * 2;
    std::string out = "RIFF";
    Put(out, 36 + dataSize, 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, kChannels, 2);
    Put(out, kRate, 4);
    Put(out, kRate * kChannels * 2, 4);
    Put(out, kChannels * 2, 2);
    Put(out, 16, 2);
    out += "data";
    Put(out, dataSize, 4);
    for (std::uint32_t frame = 0; frame < frames; ++frame)
    {
        const std::uint32_t sample = (frame % 100) * 300;
        Put(out, sample, 2);
        Put(out, sample, 2);
    }
    return out;
}

// A folder of sound files for one benchmark, removed afterwards.
class SoundFolder
{
public:
    SoundFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "menagerie-bench-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~SoundFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::wstring Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(m_path / name, std::ios::binary) << bytes;
        std::wstring path = L"Z:";
        for (char ch : (m_path / name).string())
        {
            path.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
        }
        return path;
    }

private:
    std::filesystem::path m_path;
};

// 31 looping streamed sounds on the pool (slot 0 is speech's) and a looping streamed music.
void StartStreams(OpenALDevice& device, const SoundFolder& folder, std::int32_t pool)
{
    const std::string bytes = Wave(2.0);
    for (std::int32_t index = 1; index < pool; ++index)
    {
        const std::uint32_t handle =
            device.CreateSound(kCreateStreamWave, folder.Write("stream" + std::to_string(index) + ".wav", bytes));
        AudioSound* sound = device.FindSource(handle);
        sound->SetFlag(kSoundLooping, true);
        sound->Play();
    }
    device.OpenMusic(folder.Write("music.wav", bytes));
    device.FindSource(device.GetMusicSlot().handle)->SetFlag(kSoundLooping, true);
    device.PlayMusic();
}

// A pass a quarter second after the last: about one buffer of every sound to refill.
void BM_StreamPass(benchmark::State& state)
{
    SoundFolder folder;
    OpenALDevice device;
    if (!g_nullDriver || !device.Open(nullptr, nullptr) || device.AllocateSources(32) != 32)
    {
        state.SkipWithError("no OpenAL device with 33 sources");
        return;
    }
    StartStreams(device, folder, 32);
    // The benchmark runs the passes itself.
    device.SetSuspended(true);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        device.SetSuspended(false);
        state.ResumeTiming();
        device.StreamThread();
        state.PauseTiming();
        device.SetSuspended(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StreamPass)->Iterations(12)->Unit(benchmark::kMicrosecond);

// A pass right after the last: nothing to refill, only the queries.
void BM_StreamPassIdle(benchmark::State& state)
{
    SoundFolder folder;
    OpenALDevice device;
    if (!g_nullDriver || !device.Open(nullptr, nullptr) || device.AllocateSources(32) != 32)
    {
        state.SkipWithError("no OpenAL device with 33 sources");
        return;
    }
    StartStreams(device, folder, 32);
    for (auto _ : state)
    {
        device.StreamThread();
    }
}
BENCHMARK(BM_StreamPassIdle)->Unit(benchmark::kMicrosecond);

// Creating a sound whose file is already loaded clones it: no file is opened.
void BM_CloneStaticSound(benchmark::State& state)
{
    SoundFolder folder;
    OpenALDevice device;
    if (!g_nullDriver || !device.Open(nullptr, nullptr))
    {
        state.SkipWithError("no OpenAL device");
        return;
    }
    const std::wstring path = folder.Write("click.wav", Wave(0.5));
    const std::uint32_t original = device.CreateSound(0, path);
    if (original == 0)
    {
        state.SkipWithError("the sound did not load");
        return;
    }
    for (auto _ : state)
    {
        const std::uint32_t clone = device.CreateSound(0, path);
        benchmark::DoNotOptimize(clone);
        device.ReleaseSound(clone);
    }
}
BENCHMARK(BM_CloneStaticSound);
} // namespace
