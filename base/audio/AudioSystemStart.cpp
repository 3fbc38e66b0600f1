#include "base/audio/AudioSystemStart.h"

#include "base/Application/Application.h"
#include "base/audio/AudioBackendDevice.h"
#include "base/audio/AudioSystem.h"
#include "base/utils/LogFormat.h"

namespace
{
// Game units are centimetres; the device works in metres.
constexpr float kDistanceScale = 0.01f;
} // namespace

bool StartAudioSystem(Application& application)
{
    AudioSystem* audio = AUDIOSYSTEM();
    audio->window = application.GetWindowHandle();
    audio->rootFolders = application.GetAudioFolders();
    if ((application.GetAppFlags() & kAppFlagNoAudio) != 0)
    {
        return true;
    }
    if (!audio->Initialize())
    {
        LogDebugFormat(LOGSOURCE(), L"AUDIOSYSTEM().Initialize() failed!\nStarting without AudioSystem!");
        return false;
    }
    audio->device->SetDistanceScale(kDistanceScale);
    LogConsoleFormat(LOGSOURCE(), L"AUDIOSYSTEM initialized");
    return true;
}

bool ApplySoundVolume(Application&)
{
    AudioSystem* audio = AUDIOSYSTEM();
    const std::int32_t soundVolume = audio->soundVolumePercent;
    audio->SetSoundVolume(0.0f);
    // A percentage turned into a float volume and back can fall a hair below itself (80 x 0.01 x
    // 100 is 79.99...), which the truncation would take a whole percent off: it stays as stored.
    audio->SetSoundVolume(static_cast<float>(soundVolume) / 100.0f);
    audio->soundVolumePercent = soundVolume;
    return true;
}

void ShutdownAudioSystem(Application&)
{
    // The sound device goes before the event system forgets the audio system's timed updates.
    AUDIOSYSTEM()->Shutdown();
}
