/*
 * Runs OpenALDevice and its sounds against a real OpenAL library and checks the results both
 * through the device and through direct AL queries. The fixture opens a device, allocates its
 * sources and records the events the device reports, while the tests write small WAV or Ogg files
 * into a temporary folder and play them by path. Some tests drive streaming passes by hand, and
 * the end of a music is awaited from the device itself. Settings that outlive a test, such as the
 * audio system's output, the encryption setup and the Vorbis library name, are put back by the
 * tests that change them.
 */
#include "OpenALTestSetup.h"
#include "TempFolder.h"

#include "base/Application/EncryptionImpl.h"
#include "base/audio/AudioBuffers.h"
#include "base/audio/AudioSystem.h"
#include "base/audio/OpenALDevice.h"
#include "base/audio/OpenALSound.h"
#include "base/audio/VorbisFileLibrary.h"
#include "base/utils/FileEncrypted.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cwchar>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using audiotest::PcmWave;
using audiotest::WriteBytes;

// 16-bit mono at 8000 Hz: 16000 bytes a second, so a stream block (250 ms) holds 4000 bytes.
constexpr std::uint32_t kRate = 8000;
constexpr std::uint32_t kBlockBytes = 4000;

// A square wave with a period of 40 samples, which is 200 Hz at kRate.
std::vector<std::int16_t> Tone(std::size_t samples)
{
    std::vector<std::int16_t> out(samples);
    for (std::size_t index = 0; index < samples; ++index)
    {
        out[index] = static_cast<std::int16_t>((index % 40 < 20) ? 8000 : -8000);
    }
    return out;
}

// A query that fails leaves the value at 0, which reads the same as no buffer or an empty queue.
ALint SourceInt(std::uint32_t source, ALenum what)
{
    ALint value = 0;
    alGetSourcei(source, what, &value);
    return value;
}

// Opens a fresh device for each test and keeps the events it reports. Those can arrive from the
// streaming thread while the test body looks for them, so both sides take m_toldLock.
class OpenALDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device.Open(nullptr,
                                [this](std::int32_t event, std::uint32_t value)
                                {
                                    std::lock_guard<std::mutex> lock(m_toldLock);
                                    m_told.emplace_back(event, value);
                                }));
        // Three is the least the tests need to have speech in slot 0 and other sounds beside it. A
        // fatal failure here keeps the test body from running.
        ASSERT_GE(device.AllocateSources(32), 3u);
    }

    // A mono 8000 Hz WAV of the given number of samples; its program path.
    std::wstring Wave(const std::string& name, std::size_t samples)
    {
        // Writing the same name again replaces the file. The name is widened character by
        // character, so it must be plain ASCII.
        WriteBytes(folder.Path() / name, PcmWave(1, kRate, Tone(samples)));
        return folder.ProgramPath() + L"\\" + std::wstring(name.begin(), name.end());
    }

    // The cast is unchecked and a released handle finds nothing, so pass only handles of live
    // sounds.
    OpenALSound* Sound(std::uint32_t handle) { return static_cast<OpenALSound*>(device.FindSource(handle)); }

    // Gives 0 when the sound holds no slot, which the tests use to see that a finished stream gave
    // its source back.
    std::uint32_t SourceOf(std::uint32_t handle)
    {
        std::int32_t index = -1;
        return device.FindSlot(handle, index) ? device.GetSlot(index).source : 0;
    }

    // Both parts must match; for the end of a music the value is the handle of that music.
    bool WasTold(std::int32_t event, std::uint32_t value)
    {
        std::lock_guard<std::mutex> lock(m_toldLock);
        for (const auto& told : m_told)
        {
            if (told == std::make_pair(event, value))
            {
                return true;
            }
        }
        return false;
    }

    testsupport::TempFolder folder;
    // Declared after the folder, so it is destroyed first, while the files it may stream from
    // still exist.
    OpenALDevice device;

private:
    std::mutex m_toldLock;
    std::vector<std::pair<std::int32_t, std::uint32_t>> m_told;
};

TEST_F(OpenALDeviceTest, OpensTheFirstDeviceWithItsSourcesCounted)
{
    ASSERT_FALSE(device.GetDevices().empty());
    const std::uint32_t sources = device.GetMaxSources();
    EXPECT_EQ(sources, device.GetDevices()[0].sourceCount);
    EXPECT_GE(sources, 2u);
    EXPECT_LE(sources, OpenALDevice::kMaxCountedSources);
    // One source is set aside for the music slot, so the pool can have at most sources - 1: a
    // driver with 20 sources gives 19, one with 256 gives the 32 asked for.
    EXPECT_EQ(device.GetPoolSize(), std::min<std::uint32_t>(32, sources - 1));
    EXPECT_NE(device.GetMusicSlot().source, 0u);
    EXPECT_GE(device.GetDevices()[0].alcMajorVersion, 1);
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_EXPONENT_DISTANCE);

    // The reference distance is the inverse of the scale: 1 / 0.01 = 100. A scale of 0 has no
    // inverse; it is refused and the earlier distance stays.
    EXPECT_TRUE(device.SetDistanceScale(0.01f));
    EXPECT_FLOAT_EQ(device.GetReferenceDistance(), 100.0f);
    EXPECT_FALSE(device.SetDistanceScale(0.0f));
    EXPECT_FLOAT_EQ(device.GetReferenceDistance(), 100.0f);
}

// The second sound has other create flags but the same path, and still gets the same AL buffer.
// The buffer must outlive the first release and go with the last one.
TEST_F(OpenALDeviceTest, ClonesOfAStaticSoundShareOneBuffer)
{
    const std::wstring path = Wave("click.wav", 800);
    const std::uint32_t first = device.CreateSound(0, path);
    const std::uint32_t second = device.CreateSound(kCreate3D, path);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    const std::uint32_t buffer = Sound(first)->GetStaticBuffer();
    ASSERT_NE(buffer, 0u);
    EXPECT_EQ(Sound(second)->GetStaticBuffer(), buffer);
    EXPECT_EQ(Sound(second)->GetCreateFlags(), kCreate3D);
    EXPECT_EQ(BufferRefCounts()[buffer], 2);

    device.ReleaseSound(first);
    EXPECT_TRUE(alIsBuffer(buffer));
    EXPECT_EQ(BufferRefCounts()[buffer], 1);
    device.ReleaseSound(second);
    EXPECT_FALSE(alIsBuffer(buffer));
    // Looked up with count, since the index operator would itself add the entry whose absence is
    // checked.
    EXPECT_EQ(BufferRefCounts().count(buffer), 0u);
}

TEST_F(OpenALDeviceTest, ASecondSpeechTakesSlotZeroOver)
{
    const std::uint32_t first = device.CreateSound(0, Wave("first.wav", 8000));
    const std::uint32_t second = device.CreateSound(0, Wave("second.wav", 8000));
    const std::uint32_t effect = device.CreateSound(0, Wave("effect.wav", 8000));
    for (std::uint32_t handle : {first, second, effect})
    {
        ASSERT_NE(handle, 0u);
        // Looping keeps the sounds from ending by themselves, so a sound that stops here was
        // stopped by the takeover.
        Sound(handle)->SetFlag(kSoundLooping, true);
    }
    Sound(first)->SetFlag(kSoundSpeech, true);
    Sound(second)->SetFlag(kSoundSpeech, true);

    Sound(first)->Play();
    Sound(effect)->Play();
    // A copy, not a reference: its source number is compared after the slot has passed to the
    // second sound. The source stays the same and only its buffer changes.
    const AudioDevice::SourceSlot speechSlot = device.GetSlot(AudioDevice::kSpeechSlot);
    EXPECT_EQ(speechSlot.handle, first);
    EXPECT_TRUE(Sound(first)->IsPlaying());

    Sound(second)->Play();
    EXPECT_EQ(device.GetSlot(AudioDevice::kSpeechSlot).handle, second);
    EXPECT_EQ(SourceInt(speechSlot.source, AL_BUFFER), static_cast<ALint>(Sound(second)->GetStaticBuffer()));
    EXPECT_EQ(SourceInt(speechSlot.source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_FALSE(Sound(first)->IsPlaying());
    EXPECT_TRUE(Sound(effect)->IsPlaying());
    std::int32_t index = -1;
    ASSERT_TRUE(device.FindSlot(effect, index));
    EXPECT_GE(index, 1);
}

// A source that ran dry because its refill came late (an underrun: the streaming thread was held
// up) plays on from where its stream stands; only a stream whose data has all played ends. The
// passes are driven by hand on a suspended device, so the thread never runs one of its own.
TEST_F(OpenALDeviceTest, AStreamThatRanDryPlaysOnUntilItsDataHasPlayed)
{
    struct Case
    {
        const char* name;
        bool looping;
        // Whether the source's queue is also emptied, as when everything on it was played.
        bool detach;
        // Buffers queued after each run-dry pass, until it ends (0).
        std::vector<ALint> queuedAfter;
    };
    // Six blocks: four are queued at the start, the last two after the first underrun.
    const Case cases[] = {
        {"once.wav", false, false, {2, 0}},
        {"detached.wav", false, true, {2, 0}},
        {"loop.wav", true, false, {4, 4, 4}},
    };
    device.SetSuspended(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Samples are two bytes, so 6 * 4000 / 2 = 12000 samples make 24000 bytes, six blocks. In
        // the runs without looping the first pass finds two blocks left and queues them; the
        // second finds none, ends the stream and frees the source. A looping stream has no end and
        // refills all four buffers each time.
        const std::uint32_t handle = device.CreateSound(kCreateStreamWave, Wave(c.name, 6 * kBlockBytes / 2));
        ASSERT_NE(handle, 0u);
        OpenALSound* sound = Sound(handle);
        ASSERT_TRUE(sound->IsStreamed());
        sound->SetFlag(kSoundLooping, c.looping);
        sound->Play();
        const std::uint32_t source = SourceOf(handle);
        ASSERT_NE(source, 0u);
        EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), OpenALSound::kStreamBufferCount);

        for (const ALint queued : c.queuedAfter)
        {
            // The source stops where its queue ends: every buffer on it has played.
            alSourceStop(source);
            if (c.detach)
            {
                // Taking the queue off leaves no processed buffers to count, so the pass can't
                // rely on that count alone to see that the source ran dry. AL allows this only on
                // a source that isn't playing, so the stop must come first.
                alSourcei(source, AL_BUFFER, 0);
            }
            sound->UpdateStream();
            if (queued > 0)
            {
                // Playing on must happen on the same source, not on a newly assigned one.
                EXPECT_EQ(SourceOf(handle), source);
                EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PLAYING);
                EXPECT_EQ(SourceInt(source, AL_BUFFERS_QUEUED), queued);
                EXPECT_TRUE(sound->IsPlaying());
                EXPECT_FALSE(sound->HasStreamEnded());
            }
            else
            {
                EXPECT_EQ(SourceOf(handle), 0u);
                EXPECT_FALSE(sound->IsPlaying());
                EXPECT_TRUE(sound->HasStreamEnded());
            }
        }
        device.ReleaseSound(handle);
    }
}

// A music waits between its opening and its play command, and a paused one waits for its owner:
// a streaming pass in between takes neither for the end of the music, nor restarts the paused one.
TEST_F(OpenALDeviceTest, AMusicNotPlayingYetOrPausedHasNotEnded)
{
    ASSERT_TRUE(device.OpenMusic(Wave("theme.wav", kRate * 2)));
    const std::uint32_t music = device.GetMusicSlot().handle;
    const std::uint32_t source = device.GetMusicSlot().source;
    // Called directly, so that a pass is certain to have run at this point without waiting for the
    // thread.
    device.StreamThread();
    EXPECT_FALSE(WasTold(kDeviceEventMusicEnded, music));
    EXPECT_EQ(device.GetMusicSlot().handle, music);

    device.PlayMusic();
    EXPECT_TRUE(device.IsMusicPlaying());
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PLAYING);

    device.PauseMusic(true);
    // A paused source isn't playing either, so the pass must tell a pause from an underrun, which
    // it would answer by starting the source again.
    device.StreamThread();
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PAUSED);
    EXPECT_FALSE(WasTold(kDeviceEventMusicEnded, music));
    device.PauseMusic(false);
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PLAYING);
}

TEST_F(OpenALDeviceTest, ALoopingStreamQueuesOnlyFullBlocks)
{
    struct Case
    {
        bool looping;
        std::vector<ALint> sizes;
    };
    // One and a half blocks of data.
    const Case cases[] = {
        {true, {kBlockBytes, kBlockBytes, kBlockBytes, kBlockBytes}},
        {false, {kBlockBytes, kBlockBytes / 2}},
    };
    // 4000 * 3 / 4 = 3000 samples, 6000 bytes. Without looping that fills one block of 4000 and
    // one of 2000, so only two buffers are used. With looping the second block takes its missing
    // 2000 bytes from the start of the data, and all four buffers come out full.
    const std::wstring path = Wave("block.wav", kBlockBytes * 3 / 4);
    for (const Case& c : cases)
    {
        const std::uint32_t handle = device.CreateSound(kCreateStreamWave, path);
        ASSERT_NE(handle, 0u);
        OpenALSound* sound = Sound(handle);
        EXPECT_EQ(sound->GetBlockSize(), kBlockBytes);
        sound->SetFlag(kSoundLooping, c.looping);
        const std::int32_t filled = sound->PrimeStream();
        std::vector<ALint> sizes;
        for (std::int32_t index = 0; index < filled; ++index)
        {
            ALint size = 0;
            alGetBufferi(sound->GetStreamBuffers()[index], AL_SIZE, &size);
            sizes.push_back(size);
        }
        EXPECT_EQ(sizes, c.sizes) << c.looping;
        // Two and a half loops later the data still comes in whole blocks.
        if (c.looping)
        {
            // Ten more blocks read 40000 bytes, so the 6000 bytes of data wrap several times and
            // at different places within a block.
            for (int round = 0; round < 10; ++round)
            {
                ASSERT_TRUE(sound->FillBuffer(sound->GetStreamBuffers()[0]));
                ALint size = 0;
                alGetBufferi(sound->GetStreamBuffers()[0], AL_SIZE, &size);
                EXPECT_EQ(size, static_cast<ALint>(kBlockBytes));
            }
        }
        device.ReleaseSound(handle);
    }
}

TEST_F(OpenALDeviceTest, TheEndOfTheMusicIsReportedAndTheNextTrackReleasesIt)
{
    // 2000 samples last a quarter of a second and fill a single block, so the end comes soon after
    // the start.
    ASSERT_TRUE(device.OpenMusic(Wave("short.wav", kRate / 4)));
    const std::uint32_t music = device.GetMusicSlot().handle;
    device.PlayMusic();
    EXPECT_TRUE(device.IsMusicPlaying());

    // The end is reported from the streaming thread at a time the test can't know, so it polls;
    // the deadline turns a missing event into a failure instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!WasTold(kDeviceEventMusicEnded, music) && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(WasTold(kDeviceEventMusicEnded, music));
    EXPECT_FALSE(device.IsMusicPlaying());
    // The end of a track stops it but doesn't release it: the handle stays valid until the next
    // OpenMusic.
    ASSERT_NE(device.FindSource(music), nullptr);

    // The ended track left the music slot; the next one still releases it.
    ASSERT_TRUE(device.OpenMusic(Wave("next.wav", kRate)));
    EXPECT_EQ(device.FindSource(music), nullptr);
    // Only the new track counts; a leaked first one would make this 2.
    EXPECT_EQ(device.GetSoundCount(), 1u);
    device.ReleaseMusic();
    EXPECT_EQ(device.GetSoundCount(), 0u);
}

TEST_F(OpenALDeviceTest, AnInactiveWindowSuspendsTheDeviceAndPausesTheMusic)
{
    ASSERT_TRUE(device.OpenMusic(Wave("theme.wav", kRate * 2)));
    device.PlayMusic();
    const std::uint32_t source = device.GetMusicSlot().source;
    AUDIOSYSTEM()->SetOutput(&device);

    AUDIOSYSTEM()->OnWindowActivation(false);
    EXPECT_TRUE(device.IsSuspended());
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PAUSED);

    AUDIOSYSTEM()->OnWindowActivation(true);
    EXPECT_FALSE(device.IsSuspended());
    EXPECT_EQ(SourceInt(source, AL_SOURCE_STATE), AL_PLAYING);
    // The device goes away with the fixture while the audio system lives on, so it must not be
    // left pointing at this device.
    AUDIOSYSTEM()->SetOutput(nullptr);
}

// Each round stores the same wave data under another name in the same entry.aud file, so only the
// stored extension can decide the result. The comparison is case sensitive: voice.WAV is refused
// where voice.wav opens.
TEST_F(OpenALDeviceTest, AnArchiveEntryPlaysByTheExtensionItWasStoredUnder)
{
    struct Case
    {
        const wchar_t* stored;
        bool opens;
    };
    const Case cases[] = {{L"voice.wav", true}, {L"voice.mp3", false}, {L"voice.WAV", false}, {L"voice", false}};
    const std::wstring key = L"menagerie";
    ENCRYPTION()->Initialize({L"wav"}, true, key);
    const std::vector<std::uint8_t> wave = PcmWave(1, kRate, Tone(800));
    for (const Case& c : cases)
    {
        WriteBytes(folder.Path() / "entry.aud", FileEncrypted::BuildImage(wave, c.stored, key));
        const std::uint32_t handle = device.CreateSound(0, folder.ProgramPath() + L"\\entry.aud");
        EXPECT_EQ(handle != 0, c.opens) << std::string(c.stored, c.stored + std::wcslen(c.stored));
        // Also reached with handle 0, for the names that were refused.
        device.ReleaseSound(handle);
    }
    // The encryption setup is shared by the process. It is switched off here for the plain files
    // below and for later tests.
    ENCRYPTION()->Initialize({}, false, L"");

    // Plain files: an mp3 is refused by name whatever it holds, a missing file too.
    WriteBytes(folder.Path() / "plain.mp3", wave);
    EXPECT_EQ(device.CreateSound(0, folder.ProgramPath() + L"\\plain.mp3"), 0u);
    EXPECT_EQ(device.CreateSound(0, folder.ProgramPath() + L"\\missing.wav"), 0u);
    EXPECT_NE(device.CreateSound(0, Wave("plain.wav", 800)), 0u);
}

TEST_F(OpenALDeviceTest, WithoutTheVorbisLibraryOggIsRefusedAndWavStillPlays)
{
    const std::filesystem::path ogg = folder.Path() / "tune.ogg";
    ASSERT_EQ(std::system(("sox -n -r 22050 -c 1 " + ogg.string() + " synth 0.5 sine 440").c_str()), 0);
    const std::wstring oggPath = folder.ProgramPath() + L"\\tune.ogg";
    // With the library an Ogg file streams.
    const std::uint32_t playable = device.CreateSound(0, oggPath);
    ASSERT_NE(playable, 0u);
    EXPECT_TRUE(Sound(playable)->IsStreamed());
    // 22050 Hz mono is 44100 bytes a second, and 250 ms of that is 11025 bytes. That would split a
    // two-byte sample, so the block is rounded down to 11024.
    EXPECT_EQ(Sound(playable)->GetBlockSize(), 11024u);
    // Released before the library is unloaded, since a streamed Ogg sound still decodes through
    // it.
    device.ReleaseSound(playable);

    // Unloading comes first: the new name matters only when the library is loaded again, so one
    // still loaded would go on opening Ogg files.
    UnloadVorbisFile();
    SetVorbisFileLibraryName("libvorbisfile-missing.so.0");
    EXPECT_EQ(device.CreateSound(0, oggPath), 0u);
    const std::uint32_t wave = device.CreateSound(0, Wave("still.wav", 800));
    // Put back before the assertion, which would leave the function on failure and pass the
    // missing name on to later tests.
    SetVorbisFileLibraryName(kVorbisFileLibraryName);
    ASSERT_NE(wave, 0u);
    Sound(wave)->Play();
    EXPECT_TRUE(Sound(wave)->IsPlaying());
}
} // namespace
