/*
 * Prepares and clears the surroundings of the audio system tests. SetUp installs the application
 * hooks, sends debug lines to a list in this file and writes two sounds; Audio() then hands out
 * the system singleton ready to be initialised. CountDebug searches the recorded lines, which both
 * SetUp and TearDown empty so that no test sees those of another.
 */
#include "AudioSystemFixture.h"

#include "OpenALTestSetup.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/EventSystem.h"
#include "base/audio/AudioHooks.h"
#include "base/audio/AudioSystem.h"
#include "base/data/DataImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"

#include <cstdint>

namespace
{
// Kept at file scope because the debug callback is a plain function with no fixture to write to.
std::vector<std::wstring> g_audioDebugLines;

void RecordAudioDebug(std::wstring line)
{
    g_audioDebugLines.push_back(std::move(line));
}
} // namespace

void AudioSystemFixture::SetUp()
{
    // The shell's window activation, muting and volume options reach the audio system.
    ApplicationHooks hooks;
    AddAudioApplicationHooks(hooks);
    ApplicationHooks::Install(hooks);
    g_audioDebugLines.clear();
    ErrorImpl* log = ERROR();
    log->debugEnabled = true;
    log->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordAudioDebug));
    WriteSound("sound/succeed.wav");
    WriteSound("sound/photo.wav");
}

void AudioSystemFixture::TearDown()
{
    DeleteSingleton<AudioSystem>();
    DeleteSingleton<EventSystem>();
    DeleteSingleton<DataImpl>();
    ErrorImpl* log = ERROR();
    log->SetDebugHook(nullptr);
    log->debugEnabled = false;
    g_audioDebugLines.clear();
    ApplicationHooks::Reset();
}

void AudioSystemFixture::WriteSound(const std::string& relative, std::size_t samples) const
{
    std::vector<std::int16_t> values(samples);
    for (std::size_t i = 0; i < samples; ++i)
    {
        // A sawtooth that repeats after 50 samples, from -10000 (i = 0) up to 9600 (i = 49). The
        // default 2205 samples last a tenth of a second at 22050 Hz.
        values[i] = static_cast<std::int16_t>((i % 50) * 400 - 10000);
    }
    std::filesystem::create_directories((m_folder.Path() / "audio" / relative).parent_path());
    audiotest::WriteBytes(m_folder.Path() / "audio" / relative, audiotest::PcmWave(1, 22050, values));
}

AudioSystem* AudioSystemFixture::Audio() const
{
    AudioSystem* audio = AUDIOSYSTEM();
    // Any window will do: the sound output does not draw into it.
    static int window = 0;
    // Each call sets the window and the root again, so a test that wants them missing must clear
    // them after calling Audio().
    audio->window = reinterpret_cast<HWND>(&window);
    audio->rootFolders = {AudioRoot()};
    return audio;
}

int AudioSystemFixture::CountDebug(const std::wstring& text) const
{
    int count = 0;
    for (const std::wstring& line : g_audioDebugLines)
    {
        // Counts lines, not occurrences: a line holding the text twice adds 1.
        count += line.find(text) != std::wstring::npos ? 1 : 0;
    }
    return count;
}
