/*
 * Maps file extensions to kinds and back by fixed comparisons.
 */
#include "base/audio/AudioFileKind.h"

#include "base/utils/StringConvert.h"

AudioFileKind GetAudioFileKind(const std::wstring& path)
{
    const std::size_t dot = path.rfind(L'.');
    // Without this test npos + 1 would wrap to 0, and a file named just "wav" would pass as a wav
    // file.
    if (dot == std::wstring::npos)
    {
        return kAudioFileUnknown;
    }
    // "Rain.OGG" gives "ogg"; a path ending in a dot gives an empty extension, which ends as
    // unknown.
    const std::wstring extension = LowerCase(path.substr(dot + 1));
    if (extension == L"aud")
    {
        return kAudioFileAud;
    }
    return GetAudioFileKindNoAud(extension);
}

AudioFileKind GetAudioFileKindNoAud(const std::wstring& extension)
{
    if (extension == L"wav")
    {
        return kAudioFileWav;
    }
    if (extension == L"ogg")
    {
        return kAudioFileOgg;
    }
    if (extension == L"mp3")
    {
        return kAudioFileMp3;
    }
    return kAudioFileUnknown;
}

std::wstring GetAudioFileExtension(std::int32_t kind)
{
    switch (kind)
    {
    case kAudioFileWav:
        return L"wav";
    case kAudioFileOgg:
        return L"ogg";
    case kAudioFileMp3:
        return L"mp3";
    case kAudioFileAud:
        return L"aud";
    default:
        return std::wstring();
    }
}
