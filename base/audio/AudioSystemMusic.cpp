// The music play list: one track at a time on the device's music source, in random or
// sequential order or a single file, faded out over three seconds before a switch and ducked
// while message sounds and speech play.
#include "base/audio/AudioSystem.h"

#include "base/Application/EventSystem.h"
#include "base/Application/ObjectFolders.h"
#include "base/audio/AudioBackendDevice.h"
#include "base/audio/MusicFade.h"
#include "base/utils/LogFormat.h"
#include "base/utils/MTRand.h"
#include "base/utils/Singleton.h"
#include "platform/win32/Timing.h"

#include <algorithm>

namespace
{
// A longer list hints at a damaged level file; it is taken whole all the same.
constexpr std::size_t kMusicListWarningSize = 71;

// The event system's tick; the ducking steps assume one call per tick.
float TickSeconds()
{
    return SingletonExists<EventSystem>() ? EVENTSYSTEM()->GetTickInterval() : 0.02f;
}

bool IsKnownMusicState(MusicState state)
{
    return state == kMusicStateIdle || state == kMusicStateRandom || state == kMusicStateSequential ||
           state == kMusicStateFadingOut;
}
} // namespace

MusicFade& GetMusicFade()
{
    static MusicFade fade;
    return fade;
}

bool AudioSystem::PlayMusicEntry(std::int32_t index, bool fade, bool sequential)
{
    const MusicState state = musicState.load();
    if (!m_initialized || !device || !IsKnownMusicState(state))
    {
        return false;
    }
    if (musicMode != kMusicModeSingleFile)
    {
        musicMode = sequential ? kMusicModeSequential : kMusicModeRandom;
    }
    if (state == kMusicStateRandom || state == kMusicStateSequential)
    {
        if (fade)
        {
            // The idle pass after the fade starts the track the mode picks.
            musicState = kMusicStateFadingOut;
            return true;
        }
    }
    else if (state == kMusicStateFadingOut && fade)
    {
        return true;
    }

    std::wstring name;
    std::wstring folder;
    if (musicMode == kMusicModeSingleFile)
    {
        name = singleMusicTitle;
        folder = singleMusicFolder;
    }
    else
    {
        if (index < 0 || static_cast<std::size_t>(index) >= musicPlayList.size())
        {
            musicState = kMusicStateIdle;
            musicMode = kMusicModeNone;
            return false;
        }
        name = musicPlayList[static_cast<std::size_t>(index)];
        folder = GetFolder("music");
    }
    if (name.empty())
    {
        musicState = kMusicStateIdle;
        musicMode = kMusicModeNone;
        return false;
    }
    device->ReleaseMusic();
    // Titles come from level files: they are only looked up in the index, never made into paths.
    const std::wstring path = ResolveSoundPath(name, folder);
    if (path.empty() || !device->OpenMusic(path))
    {
        musicState = kMusicStateIdle;
        musicMode = kMusicModeNone;
        return false;
    }
    device->SetMusicOffset(0);
    float volume = static_cast<float>(musicVolumePercent) * 0.01f;
    if (musicHeightAttenuation)
    {
        volume = AttenuateMusicByHeight(volume, listenerPosition[2]);
    }
    UpdateMusicFade(volume);
    device->PlayMusic();
    GetMusicFade().duration = MusicFade::kDurationSeconds;
    musicState = (musicMode == kMusicModeSequential || musicMode == kMusicModeSingleFile) ? kMusicStateSequential
                                                                                          : kMusicStateRandom;
    return true;
}

std::int32_t AudioSystem::NextMusicIndex(bool random)
{
    const auto size = static_cast<std::int32_t>(musicPlayList.size());
    if (random && size > 2)
    {
        auto drawn = static_cast<std::int32_t>(MTRAND()->RandomInt(static_cast<std::uint32_t>(size)));
        if (drawn == musicListIndex)
        {
            drawn = drawn == 0 ? 1 : drawn - 1;
        }
        musicListIndex = drawn >= size ? 0 : drawn;
        return musicListIndex;
    }
    musicListIndex = musicListIndex + 1 >= size ? 0 : musicListIndex + 1;
    return musicListIndex;
}

bool AudioSystem::StopMusic(bool fade)
{
    if (fade)
    {
        if (musicMode != kMusicModeSingleFile)
        {
            musicMode = kMusicModeNone;
        }
        musicState = kMusicStateFadingOut;
        return true;
    }
    if (device)
    {
        device->ReleaseMusic();
        device->SetMusicOffset(0);
    }
    musicState = kMusicStateIdle;
    GetMusicFade().restart = true;
    return true;
}

void AudioSystem::EndSingleFileMusic()
{
    if (musicMode != kMusicModeSingleFile)
    {
        return;
    }
    musicState = kMusicStateFadingOut;
    musicMode = kMusicModeSequential;
    singleMusicTitle.clear();
}

void AudioSystem::SetMusicList(const std::vector<std::wstring>& titles)
{
    if (titles.empty())
    {
        if (musicMode != kMusicModeSingleFile)
        {
            musicMode = kMusicModeNone;
        }
        musicState = kMusicStateFadingOut;
        musicPlayList.clear();
        return;
    }
    std::wstring current;
    if (musicListIndex >= 0 && static_cast<std::size_t>(musicListIndex) < musicPlayList.size())
    {
        current = musicPlayList[static_cast<std::size_t>(musicListIndex)];
    }
    if (titles.size() >= kMusicListWarningSize)
    {
        LogDebugFormat(LOGSOURCE(), L"MusicList has more than 70 entries, s.th. corrupted?");
    }
    musicPlayList = titles;
    const auto found = std::find(musicPlayList.begin(), musicPlayList.end(), current);
    if (found != musicPlayList.end())
    {
        // The track plays on at its new place in the list.
        musicListIndex = static_cast<std::int32_t>(found - musicPlayList.begin());
        return;
    }
    if (musicListIndex < 0 || static_cast<std::size_t>(musicListIndex) >= musicPlayList.size())
    {
        musicListIndex = 0;
    }
    if (musicPlayList[static_cast<std::size_t>(musicListIndex)] == current)
    {
        return;
    }
    PlayMusicEntry(musicListIndex, false, false);
}

void AudioSystem::GetMusicList(std::vector<std::wstring>& out) const
{
    if (!musicPlayList.empty())
    {
        out = musicPlayList;
    }
}

void AudioSystem::OnDeviceEvent(std::int32_t event, std::uint32_t /*handle*/)
{
    if (event == 1 && device)
    {
        EndMusic(*device);
    }
}

void AudioSystem::EndMusic(AudioBackendDevice& reporter)
{
    // The streaming thread holds the device lock while it reports, and the release takes it
    // again: no pass of the main thread sees the music half released. The state and the
    // fade-restart flag are atomic; a pass that read the state before simply acts one pass later.
    reporter.ReleaseMusic();
    reporter.SetMusicOffset(0);
    musicState = kMusicStateIdle;
    GetMusicFade().restart = true;
}

void AudioSystem::UpdateMusicFade(float volume)
{
    const float tick = TickSeconds();
    if (ducking && duckLevel > duckTargetLevel)
    {
        duckLevel = std::max(duckLevel - (1.0f - duckTargetLevel) * (2.0f / 3.0f) * tick, duckTargetLevel);
    }
    if (!ducking && duckLevel < 1.0f)
    {
        duckLevel = std::min(duckLevel + (1.0f - duckTargetLevel) * (1.0f / 3.0f) * tick, 1.0f);
    }
    if (device)
    {
        device->SetMusicVolume(volume * duckLevel);
    }
}

float AudioSystem::AttenuateMusicByHeight(float volume, float height) const
{
    const float low = settings.musicMinVolumeHeight;
    const float high = settings.musicMaxVolumeHeight;
    const float factor = settings.musicMinVolumeFactor;
    if (low > height)
    {
        return volume * factor;
    }
    if (high - low > height - low)
    {
        return volume * (factor + (1.0f - factor) * std::min((height - low) / (high - low), 1.0f));
    }
    return volume;
}

float AudioSystem::UpdateMusicFadeOut(float volume)
{
    MusicFade& fade = GetMusicFade();
    if (fade.restart.exchange(false))
    {
        fade.pending = true;
        fade.start = timeGetTime();
        return volume;
    }
    if (!fade.inverseSet)
    {
        fade.inverse = 1.0f / fade.duration;
        fade.inverseSet = true;
    }
    const float elapsed = static_cast<float>(timeGetTime() - fade.start) * 0.001f;
    const float level = std::max(1.0f - std::min(elapsed * fade.inverse, 1.0f), 0.0f);
    if (fade.pending)
    {
        // A fade that starts from a start time stored long ago measures anew from the next pass.
        if (elapsed > fade.duration)
        {
            fade.restart = true;
        }
        fade.pending = false;
    }
    if (fade.restart)
    {
        return volume;
    }
    if (level > 0.01f)
    {
        return level * volume;
    }
    StopMusic(false);
    return volume;
}

void AudioSystem::StartNextMusic()
{
    switch (musicMode)
    {
    case kMusicModeRandom:
        if (!PlayMusicEntry(NextMusicIndex(true), true, false))
        {
            StopMusic(false);
        }
        break;
    case kMusicModeSequential:
    {
        const auto size = static_cast<std::int32_t>(musicPlayList.size());
        musicListIndex = musicListIndex + 1 >= size ? 0 : musicListIndex + 1;
        if (!PlayMusicEntry(musicListIndex, false, true))
        {
            StopMusic(false);
        }
        break;
    }
    case kMusicModeSingleFile:
        if (!PlayMusicEntry(0, false, true))
        {
            // The failed start has set the mode to 0; the single file hands over to the list.
            musicMode = kMusicModeSingleFile;
            EndSingleFileMusic();
        }
        break;
    default:
        break;
    }
}

bool AudioSystem::UpdateMusicAndCam()
{
    if (!m_initialized || !device || device->IsSuspended())
    {
        return false;
    }
    const float volume = static_cast<float>(musicVolumePercent) * 0.01f;
    float passVolume = volume;
    // One step per pass: the pass after a fade has ended starts the next track.
    const MusicState state = musicState.load();
    if (state == kMusicStateFadingOut)
    {
        passVolume = UpdateMusicFadeOut(volume);
    }
    else if (state == kMusicStateIdle)
    {
        StartNextMusic();
    }
    const float height = UpdateListener();
    if (volume > 0.0f && musicHeightAttenuation)
    {
        passVolume = AttenuateMusicByHeight(passVolume, height);
    }
    UpdateEnvironmentSound(height);
    UpdateMusicFade(passVolume);
    return false;
}
