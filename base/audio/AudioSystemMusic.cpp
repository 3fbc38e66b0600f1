// The music play list as the game's states hand it over, and the environment sound they drop.
#include "base/audio/AudioSystem.h"

void AudioSystem::SetMusicList(const std::vector<std::wstring>& titles)
{
    musicPlayList = titles;
    musicListIndex = 0;
}

void AudioSystem::StopMusic(bool fade)
{
    if (fade)
    {
        if (musicState != kMusicStateIdle)
        {
            musicState = kMusicStateFadingOut;
        }
        return;
    }
    musicState = kMusicStateIdle;
    if (musicMode == kMusicModeSingleFile)
    {
        musicMode = kMusicModeNone;
    }
    singleMusicTitle.clear();
    singleMusicFolder.clear();
    musicRestart = true;
}

void AudioSystem::ClearEnvironmentSounds()
{
    environmentSoundList.clear();
    if (environmentSound != 0)
    {
        StopSound(environmentSound);
        ReleaseSound(environmentSound);
        environmentSound = 0;
    }
}
