// The audio system's playback on OpenAL Soft's null driver: creating a sound of an indexed title
// whose file is loaded already (the clone path), and the timed pass over 200 one-shot sounds.
#include "FakeAudioDevice.h"

#include "base/audio/AudioSystem.h"
#include "base/audio/OpenALDevice.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
const bool g_nullDriver = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

void Put(std::string& out, std::uint32_t value, int bytes)
{
    for (int index = 0; index < bytes; ++index)
    {
        out.push_back(static_cast<char>((value >> (8 * index)) & 0xFF));
    }
}

// Half a second of 16-bit mono 22.05 kHz PCM.
std::string Click()
{
    constexpr std::uint32_t kRate = 22050;
    constexpr std::uint32_t kFrames = kRate / 2;
    std::string out = "RIFF";
    Put(out, 36 + kFrames * 2, 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, 1, 2);
    Put(out, kRate, 4);
    Put(out, kRate * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out += "data";
    Put(out, kFrames * 2, 4);
    for (std::uint32_t frame = 0; frame < kFrames; ++frame)
    {
        Put(out, (frame % 50) * 500, 2);
    }
    return out;
}

// The click in a temporary folder (removed afterwards), indexed as "sound"/"click", on an audio
// system whose device is OpenAL's null driver.
class ClickAudio
{
public:
    ClickAudio()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "menagerie-bench-XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        std::ofstream(m_folder / "click.wav", std::ios::binary) << Click();
        auto device = std::make_unique<OpenALDevice>();
        if (g_nullDriver && device->Open(nullptr, nullptr))
        {
            m_audio = std::make_unique<testsupport::FakeAudio>(std::move(device));
            std::wstring path = L"Z:";
            for (char ch : (m_folder / "click.wav").string())
            {
                path.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
            }
            m_audio->AddFile(L"sound", L"click", path);
        }
    }
    ~ClickAudio()
    {
        m_audio.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    AudioSystem* Audio() { return m_audio ? &m_audio->Audio() : nullptr; }

private:
    std::filesystem::path m_folder;
    std::unique_ptr<testsupport::FakeAudio> m_audio;
};

// The file is loaded by a first sound; every further one shares its buffer. Created and released.
void BM_CreateIndexedSound(benchmark::State& state)
{
    ClickAudio click;
    AudioSystem* audio = click.Audio();
    // Event sounds (16) load whole and clone; one-shot sounds (80) stream a WAV and never do.
    if (!audio || audio->CreateSound(L"click", L"sound", kCreateEventSound) == 0)
    {
        state.SkipWithError("no OpenAL null device or the click was not loaded");
        return;
    }
    // Released again in the same pass: pausing the timer around the release costs more than the
    // clone itself.
    for (auto _ : state)
    {
        const std::uint32_t handle = audio->CreateSound(L"Click", L"Sound", kCreateEventSound);
        benchmark::DoNotOptimize(handle);
        audio->ReleaseSound(handle);
    }
}
BENCHMARK(BM_CreateIndexedSound)->Unit(benchmark::kMicrosecond);

// 200 one-shot sounds that wait paused: each pass asks every one and keeps them all.
void BM_UpdateOneShotSoundsKeeping200(benchmark::State& state)
{
    ClickAudio click;
    AudioSystem* audio = click.Audio();
    if (!audio)
    {
        state.SkipWithError("no OpenAL null device");
        return;
    }
    for (int index = 0; index < 200; ++index)
    {
        const std::uint32_t handle = audio->CreateSound(L"click", L"sound", kCreateOneShot);
        audio->device->PauseSound(handle);
        audio->oneShotSounds.push_back(handle);
    }
    for (auto _ : state)
    {
        audio->UpdateOneShotSounds();
    }
    if (audio->oneShotSounds.size() != 200)
    {
        state.SkipWithError("the paused sounds were released");
    }
}
BENCHMARK(BM_UpdateOneShotSoundsKeeping200)->Unit(benchmark::kMicrosecond);

// 200 one-shot sounds that have ended: one pass releases them all.
void BM_UpdateOneShotSoundsReleasing200(benchmark::State& state)
{
    ClickAudio click;
    AudioSystem* audio = click.Audio();
    if (!audio)
    {
        state.SkipWithError("no OpenAL null device");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int index = 0; index < 200; ++index)
        {
            audio->oneShotSounds.push_back(audio->CreateSound(L"click", L"sound", kCreateOneShot));
        }
        state.ResumeTiming();
        audio->UpdateOneShotSounds();
    }
}
BENCHMARK(BM_UpdateOneShotSoundsReleasing200)->Unit(benchmark::kMicrosecond);
} // namespace
