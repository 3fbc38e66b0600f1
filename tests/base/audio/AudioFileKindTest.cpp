/*
 * Checks how paths and bare extensions are turned into audio file kinds, and kinds back into
 * extensions.
 */
#include "base/audio/AudioFileKind.h"

#include <gtest/gtest.h>

TEST(AudioFileKind, KindOfPathLowerCasesTheLastExtension)
{
    // Only the text after the last dot counts, so "archive.ogg.wav" is a wav file, and a dot with
    // nothing after it gives the unknown kind.
    const struct
    {
        const wchar_t* path;
        AudioFileKind kind;
    } cases[] = {
        {L"sound\\Roar.WAV", kAudioFileWav},
        {L"music/theme.ogg", kAudioFileOgg},
        {L"music/theme.Mp3", kAudioFileMp3},
        {L"speech\\hello.aud", kAudioFileAud},
        {L"archive.ogg.wav", kAudioFileWav},
        {L"sound\\noextension", kAudioFileUnknown},
        {L"sound\\roar.", kAudioFileUnknown},
        {L"sound\\roar.flac", kAudioFileUnknown},
        {L"", kAudioFileUnknown},
    };
    for (const auto& entry : cases)
    {
        EXPECT_EQ(GetAudioFileKind(entry.path), entry.kind) << entry.path;
    }
}

TEST(AudioFileKind, StoredExtensionIsCaseSensitiveAndNeverAud)
{
    EXPECT_EQ(GetAudioFileKindNoAud(L"wav"), kAudioFileWav);
    EXPECT_EQ(GetAudioFileKindNoAud(L"ogg"), kAudioFileOgg);
    EXPECT_EQ(GetAudioFileKindNoAud(L"mp3"), kAudioFileMp3);
    // Unlike the path function, this one compares the extension as it is given.
    EXPECT_EQ(GetAudioFileKindNoAud(L"WAV"), kAudioFileUnknown);
    EXPECT_EQ(GetAudioFileKindNoAud(L"aud"), kAudioFileUnknown);
    EXPECT_EQ(GetAudioFileKindNoAud(L""), kAudioFileUnknown);
}

TEST(AudioFileKind, ExtensionOfEveryKindRoundTrips)
{
    // Relies on the kinds from wav to aud being consecutive numbers.
    for (std::int32_t kind = kAudioFileWav; kind <= kAudioFileAud; ++kind)
    {
        EXPECT_EQ(GetAudioFileKind(L"x." + GetAudioFileExtension(kind)), kind);
    }
    EXPECT_EQ(GetAudioFileExtension(kAudioFileUnknown), L"");
    // Numbers that are no kind give an empty extension, just as the unknown kind does.
    EXPECT_EQ(GetAudioFileExtension(5), L"");
    EXPECT_EQ(GetAudioFileExtension(-1), L"");
}
