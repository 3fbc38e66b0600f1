// The "audiosettings" object: hearing distances and the height curves of music and environment
// sounds. Each key is read only when the object holds it as a float; everything else keeps its
// default.
#include "base/audio/AudioSystem.h"

#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"

#include <cmath>

namespace
{
struct AudioSettingKey
{
    const char* name;
    float AudioSettings::*value;
    // A factor scales a gain, which a negative value would make invalid.
    bool factor;
};

constexpr AudioSettingKey kAudioSettingKeys[] = {
    {"soundmindistance", &AudioSettings::soundMinDistance, false},
    {"soundmaxdistance", &AudioSettings::soundMaxDistance, false},
    {"musicminvolumeheight", &AudioSettings::musicMinVolumeHeight, false},
    {"musicmaxvolumeheight", &AudioSettings::musicMaxVolumeHeight, false},
    {"musicminvolumefactor", &AudioSettings::musicMinVolumeFactor, true},
    {"environmentsoundminvolumeheight", &AudioSettings::environmentSoundMinVolumeHeight, false},
    {"environmentsoundmaxvolumeheight", &AudioSettings::environmentSoundMaxVolumeHeight, false},
    {"environmentsoundminvolumefactor", &AudioSettings::environmentSoundMinVolumeFactor, true},
    {"environmentsoundvolumefactor", &AudioSettings::environmentSoundVolumeFactor, true},
};
} // namespace

void AudioSystem::ReadAudioSettings()
{
    if (!DataObjectExists(L"audiosettings", L"."))
    {
        return;
    }
    const DataObjectRef object(L"audiosettings", L".");
    if (!object)
    {
        return;
    }
    for (const AudioSettingKey& key : kAudioSettingKeys)
    {
        if (!Config::HasFloat(key.name, object))
        {
            continue;
        }
        float& value = settings.*key.value;
        const float read = Config::GetFloat(key.name, object, nullptr, value);
        // Distances and heights that are no number would turn every gain computed from them into
        // one; the default stays instead.
        if (!std::isfinite(read))
        {
            LogDebugFormat(LOGSOURCE(), L"audiosettings: # is no number; the default stays.", ToWide(key.name));
            continue;
        }
        if (key.factor && read < 0.0f)
        {
            LogDebugFormat(LOGSOURCE(), L"audiosettings: # is below 0; 0 is taken.", ToWide(key.name));
            value = 0.0f;
            continue;
        }
        value = read;
    }
    if (settings.soundMinDistance < 0.0f)
    {
        settings.soundMinDistance = 0.0f;
    }
    if (settings.soundMinDistance > settings.soundMaxDistance)
    {
        settings.soundMaxDistance = settings.soundMinDistance;
    }
}
