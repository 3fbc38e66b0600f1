// The sounds of the world on a sound device in memory: the listener at the camera or a followed
// object, game objects' 3D sounds with hearing range, pitch and volume, the pending list that
// lets out-of-range sounds wait, and the environment and underwater sounds.
#include "FakeAudioDevice.h"
#include "LogLines.h"
#include "TempFolder.h"

#include "base/Application/ObjectFolders.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/NeedCodes.h"
#include "base/audio/AudioHooks.h"
#include "base/audio/AudioSystem.h"
#include "base/utils/Singleton.h"
#include "platform/win32/RandomNumbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{
using testsupport::FakeAudio;
using testsupport::FakeAudioDevice;

// What the camera hook hands out. Tests move the camera by writing here; the value outlives a
// single test, so SetUp resets it.
ListenerPlacement g_camera;
bool g_hasCamera = true;

bool CameraForTest(ListenerPlacement& placement)
{
    // Without a camera the caller's placement stays untouched, and only the return value tells
    // that nothing was filled in.
    if (g_hasCamera)
    {
        placement = g_camera;
    }
    return g_hasCamera;
}

// Searches the list of waiting sounds. This is separate from playing: a sound out of range can be
// pending while the device reports it as silent.
bool Pending(const AudioSystem& audio, std::uint32_t handle)
{
    return std::find(audio.pendingSounds.begin(), audio.pendingSounds.end(), handle) != audio.pendingSounds.end();
}

// The name of the variable that holds an animation's sound.
std::string AnimSoundKey(AnimCode code)
{
    // Goes from the code to the key id in the animation tables and from there to the registered
    // name, so it works only after SetUp has filled those tables.
    return KEYREGISTRY()->GetKeyName(AnimCodes::GetParameterKey(AnimParameterKey::Sound, code));
}

// Builds the surroundings in order: code tables, camera and hook, then the audio with its files.
// Object ids are chosen by the tests and must differ within one test, because the manager and the
// sound sets are both addressed by id.
class WorldSounds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        g_camera = ListenerPlacement{};
        g_camera.direction = {0.0f, 1.0f, 0.0f};
        g_camera.up = {0.0f, 0.0f, 1.0f};
        g_hasCamera = true;
        AudioHooks hooks;
        hooks.masterCamera = &CameraForTest;
        AudioHooks::Install(hooks);
        m_fake = std::make_unique<FakeAudio>();
        for (const wchar_t* title : {L"roar", L"steps", L"engine", L"eating", L"chatter"})
        {
            // Only these titles exist in the sound folder at first. A test that needs another file
            // adds it, and the name "missing" is left out on purpose to make a creation fail.
            m_fake->AddFile(GetFolder("sound"), title);
        }
    }
    void TearDown() override
    {
        // The audio goes first, while the objects, the hook and the tables it worked with still
        // exist.
        m_fake.reset();
        DeleteSingleton<GameObjectManager>();
        AudioHooks::Reset();
        AnimCodes::ReleaseTables();
        NeedCodes::ReleaseTables();
    }

    AudioSystem& Audio() { return m_fake->Audio(); }
    FakeAudioDevice& Device() { return m_fake->Device(); }
    // Returns the object and also enters it in the manager. To make an object vanish for the audio
    // system, a test takes it out with RemoveObject; the returned pointer may still keep it alive.
    GameObjectPtr Make(std::uint32_t id, float x, float y, float z = 0.0f)
    {
        GameObjectPtr object(new GameObject(L"thing" + std::to_wstring(id), L"test"));
        object->SetId(id);
        object->AddVec3("translation", NiPoint3(x, y, z));
        GAMEOBJECTMANAGER()->AddObject(object);
        return object;
    }
    // Moves the camera and runs the music and listener pass.
    void CameraAt(float x, float y, float z)
    {
        g_camera.position = {x, y, z};
        // Writing g_camera alone moves nothing; the audio system asks the hook for the new
        // position during this pass.
        Audio().UpdateMusicAndCam();
    }

    testsupport::TempFolder m_temp;
    // Must stay below m_temp: members are initialised in the order of declaration, and this one
    // needs the folder's path.
    LogLines m_logs{m_temp.ProgramPath() + L"\\log\\"};
    std::unique_ptr<FakeAudio> m_fake;
};

TEST_F(WorldSounds, AnObjectGetsTheSoundsItsVariablesNameAndLosesThemWithItsRegistration)
{
    AudioSystem& audio = Audio();
    GameObjectPtr lion = Make(7, 0.0f, 0.0f);
    lion->AddString(AnimSoundKey(114).c_str(), "steps");
    lion->AddString(AnimSoundKey(110).c_str(), "missing");
    // The need table is indexed by the need's code and yields a key id. Key 0 is what
    // FindObjectSound takes for the plain "sound" variable, so a zero here would find the roar
    // instead of the eating sound.
    const KeyId eatKey = NeedCodes::KeyTable(NeedKey::SoundSatisfied)[NeedCodes::GetCode("eat")];
    ASSERT_NE(eatKey, 0u);
    lion->AddString(KEYREGISTRY()->GetKeyName(eatKey).c_str(), "eating");
    lion->AddString("sound", "roar");
    lion->AddString("objectname", "not a sound key");
    // Later counts are compared with this one, so sounds that the device already holds do not
    // matter.
    const std::size_t before = Device().SoundCount();

    EXPECT_TRUE(audio.RegisterObjectSounds(lion));
    // A file that is not there is reported; the object keeps its other sounds.
    EXPECT_EQ(m_logs.Console(L"Can't create sound sound/missing"), 1);
    const std::uint32_t steps = audio.FindObjectSound(7, AnimCodes::GetParameterKey(AnimParameterKey::Sound, 114));
    const std::uint32_t eating = audio.FindObjectSound(7, eatKey);
    const std::uint32_t roar = audio.FindObjectSound(7, 0);
    // One product stands for three checks: a handle of 0 means not found and would turn it into 0.
    ASSERT_NE(steps * eating * roar, 0u);
    EXPECT_EQ(audio.FindObjectSound(7, AnimCodes::GetParameterKey(AnimParameterKey::Sound, 110)), 0u);
    EXPECT_EQ(audio.FindObjectSound(8, 0), 0u);
    // Three of the five variables lead to a sound: "missing" has no file, and "objectname" is not
    // a sound key, whatever its value.
    EXPECT_EQ(Device().SoundCount(), before + 3);
    for (const std::uint32_t handle : {steps, eating, roar})
    {
        const FakeAudioDevice::Sound* sound = Device().Find(handle);
        EXPECT_EQ(sound->createFlags, static_cast<std::uint32_t>(kCreateObjectSound));
        // The lion names no distances of its own, so these are the defaults. They agree with the
        // hearing range test, where 3000 is inside and 3500 outside.
        EXPECT_FLOAT_EQ(sound->minDistance, 120.0f);
        EXPECT_FLOAT_EQ(sound->maxDistance, 3400.0f);
        EXPECT_NE(sound->flags & kSoundInRange, 0);
    }
    // Registering again keeps the set.
    EXPECT_TRUE(audio.RegisterObjectSounds(lion));
    EXPECT_EQ(Device().SoundCount(), before + 3);

    // An object without sound variables gets no set; nothing at all before initialisation.
    EXPECT_TRUE(audio.RegisterObjectSounds(Make(9, 0.0f, 0.0f)));
    // Looks at the map itself, because FindObjectSound returns 0 both for a missing set and for a
    // set without that sound. The registration still counts as a success; only the null object
    // gives false.
    EXPECT_EQ(audio.objectSounds.count(9), 0u);
    EXPECT_FALSE(audio.RegisterObjectSounds(GameObjectPtr()));

    // Played as a loop first, so that unregistering has to deal with a sound in use. Afterwards
    // the device is back at its starting count and the handle is not left in the waiting list.
    audio.PlayObjectSound(lion, steps, true);
    audio.UnregisterObjectSounds(7);
    EXPECT_EQ(audio.objectSounds.count(7), 0u);
    EXPECT_EQ(Device().SoundCount(), before);
    EXPECT_FALSE(Pending(audio, steps));
    EXPECT_EQ(audio.FindObjectSound(7, 0), 0u);
}

TEST_F(WorldSounds, HearingRangeEndsAtTheObjectsOrTheSettingsMaximum)
{
    struct Case
    {
        const char* what;
        float maximum; // 0: the object has no SOUNDMAXDISTANCE
        float distance;
        bool inRange;
    };
    const Case cases[] = {
        {"inside its own maximum", 500.0f, 450.0f, true},
        {"beyond its own maximum", 500.0f, 550.0f, false},
        {"inside the settings' maximum", 0.0f, 3000.0f, true},
        {"beyond the settings' maximum", 0.0f, 3500.0f, false},
    };
    std::uint32_t id = 100;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The factors 0.6 and 0.8 form a vector of length 1 (0.36 + 0.64), so the object is
        // c.distance away from the listener at (30, 40). A distance of 450 gives an offset of
        // (270, 360).
        GameObjectPtr object = Make(++id, 30.0f + c.distance * 0.6f, 40.0f + c.distance * 0.8f);
        if (c.maximum > 0.0f)
        {
            object->AddFloat("soundmaxdistance", c.maximum);
        }
        EXPECT_EQ(Audio().IsInHearingRange(*object, {30.0f, 40.0f, 0.0f}), c.inRange);
    }
}

TEST_F(WorldSounds, OutOfRangeALoopingSoundWaitsUntilTheListenerComesNearAndAnotherIsNotPlayed)
{
    AudioSystem& audio = Audio();
    CameraAt(0.0f, 0.0f, 0.0f);
    GameObjectPtr far = Make(21, 2000.0f, 0.0f);
    // The object's own limit of 500 takes the place of the larger default; at 2000 units it would
    // otherwise be heard.
    far->AddFloat("soundmaxdistance", 500.0f);
    far->AddString(AnimSoundKey(114).c_str(), "steps");
    far->AddString("sound", "roar");
    ASSERT_TRUE(audio.RegisterObjectSounds(far));
    const std::uint32_t loop = audio.FindObjectSound(21, AnimCodes::GetParameterKey(AnimParameterKey::Sound, 114));
    const std::uint32_t once = audio.FindObjectSound(21, 0);

    // Both calls return false because neither sound starts. The waiting list tells them apart: the
    // loop is noted for later, the single sound is dropped.
    EXPECT_FALSE(audio.PlayObjectSound(far, loop, true));
    EXPECT_FALSE(audio.PlayObjectSound(far, once, false));
    EXPECT_TRUE(Pending(audio, loop));
    EXPECT_FALSE(Pending(audio, once));
    // A pass with the listener still 2000 units away must not start the waiting loop.
    audio.UpdateAllSounds();
    EXPECT_FALSE(Device().IsSoundPlaying(loop));

    // Leaves 200 units to the object, which is inside its limit of 500. Moving the camera only
    // updates the listener; the sound pass after it is what starts the waiting loop.
    CameraAt(1800.0f, 0.0f, 0.0f);
    audio.UpdateAllSounds();
    EXPECT_TRUE(Device().IsSoundPlaying(loop));
    EXPECT_FALSE(Pending(audio, loop));
    EXPECT_FALSE(Device().IsSoundPlaying(once));
    const FakeAudioDevice::Sound* sound = Device().Find(loop);
    // At the top of the object, which has no size.
    EXPECT_EQ(sound->position, (std::array<float, 3>{2000.0f, 0.0f, 0.0f}));
    EXPECT_GT(sound->rolloffUpdates, 0u);

    // Walking away again, it gives up its source and waits once more.
    CameraAt(0.0f, 0.0f, 0.0f);
    audio.UpdateAllSounds();
    EXPECT_FALSE(Device().IsSoundPlaying(loop));
    EXPECT_TRUE(Pending(audio, loop));

    // The object is gone: its waiting sound leaves the list.
    GAMEOBJECTMANAGER()->RemoveObject(21);
    // The test's own pointer still holds the object, so leaving the manager is enough to end the
    // waiting.
    audio.UpdateAllSounds();
    EXPECT_FALSE(Pending(audio, loop));
}

TEST_F(WorldSounds, PitchAndVolumeFollowVisitorsAndVehiclesWhoseAnimationIsFlagged)
{
    // pitch and factor are expected results. The factor is multiplied by the sound volume of 0.8
    // set below, so the visitor ends at 0.64, the running vehicle at 0.8 and the other two at 0.4.
    struct Case
    {
        const char* what;
        std::uint32_t id;
        const char* kind; // "visitor", "vehicle" or nullptr
        AnimCode animation;
        float pitch;
        float factor;
    };
    // 114 (walk) is a movement whose sound repeats while it plays; 110 (stand) is not.
    const Case cases[] = {
        {"a visitor's voice from its id and speed", 1237, "visitor", 110, 1.21f, 0.8f},
        {"a vehicle running its flagged animation", 300, "vehicle", 114, 1.05f, 1.0f},
        {"a vehicle standing", 301, "vehicle", 110, 1.0f, 0.5f},
        {"any other object", 302, nullptr, 114, 1.0f, 0.5f},
    };
    // The cases rest on these two codes being flagged and not flagged. If the animation tables
    // change, this fails before the pitch and volume numbers do.
    EXPECT_TRUE(IsAnimCodeFlagged(114));
    EXPECT_FALSE(IsAnimCodeFlagged(110));
    AudioSystem& audio = Audio();
    audio.SetSoundVolume(0.8f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObjectPtr object = Make(c.id, 0.0f, 0.0f, 10.0f);
        object->AddVec3("dimension", NiPoint3(1.0f, 1.0f, 5.0f));
        // Every object gets the same velocity, so the last two cases also show that velocity alone
        // does not change the pitch.
        object->AddFloat("mountedvelocity", 10.0f);
        object->AddAnimCode("animation", c.animation);
        if (c.kind)
        {
            // The kind is itself the name of the variable that marks the object.
            object->AddBool(c.kind, true);
        }
        object->AddString("sound", "engine");
        ASSERT_TRUE(audio.RegisterObjectSounds(object));
        const FakeAudioDevice::Sound* sound = Device().Find(audio.FindObjectSound(c.id, 0));
        ASSERT_NE(sound, nullptr);
        // Nothing has been played yet: registration already puts pitch, volume and position on the
        // device's sound.
        EXPECT_NEAR(sound->pitch, c.pitch, 1e-5f);
        EXPECT_NEAR(sound->volume, 0.8f * c.factor, 1e-5f);
        // The sound sits at the top of the object: z 10 plus a height of 5 gives 15.
        EXPECT_EQ(sound->position, (std::array<float, 3>{0.0f, 0.0f, 15.0f}));
    }

    // The scaling variables act on top, and the pitch never falls below 0.01.
    GameObjectPtr scaled = Make(400, 0.0f, 0.0f);
    scaled->AddFloat("soundscalevolume", 0.5f);
    scaled->AddFloat("soundscalepitch", -2.0f);
    scaled->AddString("sound", "engine");
    ASSERT_TRUE(audio.RegisterObjectSounds(scaled));
    const FakeAudioDevice::Sound* sound = Device().Find(audio.FindObjectSound(400, 0));
    // An object that is neither visitor nor vehicle starts at a factor of 0.5, and
    // soundscalevolume halves it again to 0.25, so the device gets 0.2.
    EXPECT_NEAR(sound->volume, 0.8f * 0.25f, 1e-5f);
    EXPECT_NEAR(sound->pitch, 0.01f, 1e-6f);
}

TEST_F(WorldSounds, ALoopingSoundSilencedByTheVolumeComesBackWithIt)
{
    AudioSystem& audio = Audio();
    CameraAt(0.0f, 0.0f, 0.0f);
    GameObjectPtr fountain = Make(50, 100.0f, 0.0f);
    fountain->AddString("sound", "chatter");
    ASSERT_TRUE(audio.RegisterObjectSounds(fountain));
    const std::uint32_t handle = audio.FindObjectSound(50, 0);
    ASSERT_TRUE(audio.PlayObjectSound(fountain, handle, true));
    ASSERT_TRUE(Device().IsSoundPlaying(handle));

    audio.SetSoundVolume(0.0f);
    // The sound keeps its handle while silent; it is not removed from the device.
    EXPECT_FLOAT_EQ(Device().Find(handle)->volume, 0.0f);
    audio.SetSoundVolume(0.65f);
    // The test only requires the loop to be playing after three passes, not in which of them it
    // returns.
    for (int pass = 0; pass < 3; ++pass)
    {
        audio.UpdateAllSounds();
    }
    EXPECT_TRUE(Device().IsSoundPlaying(handle));
    // The ordinary object's factor of 0.5 applies again: 0.65 * 0.5 = 0.325.
    EXPECT_NEAR(Device().Find(handle)->volume, 0.65f * 0.5f, 1e-5f);
}

TEST_F(WorldSounds, TheListenerFollowsAnObjectUntilItVanishesThenTheCamera)
{
    AudioSystem& audio = Audio();
    // The heights differ on purpose, 300 here and 5 for the rider, because UpdateListener returns
    // the height of whatever it followed.
    g_camera.position = {10.0f, 20.0f, 300.0f};
    GameObjectPtr rider = Make(60, 500.0f, 600.0f, 5.0f);
    // Heading a quarter turn: facing +y.
    rider->AddVec3("rotation", NiPoint3(0.0f, 0.0f, 1.5707964f));
    audio.followedObjectId = 60;

    EXPECT_FLOAT_EQ(audio.UpdateListener(), 5.0f);
    EXPECT_EQ(Device().ListenerPosition(), (std::array<float, 3>{500.0f, 600.0f, 5.0f}));
    // The first three values are the facing direction and the last three the up vector, so index 5
    // is the z of up.
    const std::array<float, 6>& facing = Device().ListenerOrientation();
    EXPECT_NEAR(std::abs(facing[0]), 0.0f, 1e-5f);
    EXPECT_NEAR(std::abs(facing[1]), 1.0f, 1e-5f);
    EXPECT_EQ(facing[5], 1.0f);
    EXPECT_TRUE(audio.listenerValid);

    GAMEOBJECTMANAGER()->RemoveObject(60);
    rider.Release();
    // The change to the camera takes two passes. This one finds the object gone, clears the id,
    // marks the listener invalid and returns 0; the next one, with no id left, takes the camera.
    EXPECT_FLOAT_EQ(audio.UpdateListener(), 0.0f);
    EXPECT_FALSE(audio.listenerValid);
    EXPECT_EQ(audio.followedObjectId, 0u);

    EXPECT_FLOAT_EQ(audio.UpdateListener(), 300.0f);
    EXPECT_EQ(Device().ListenerPosition(), (std::array<float, 3>{10.0f, 20.0f, 300.0f}));
    EXPECT_TRUE(audio.listenerValid);

    // Without a camera the listener stays where it was and the height is 0.
    g_hasCamera = false;
    EXPECT_FLOAT_EQ(audio.UpdateListener(), 0.0f);
    EXPECT_EQ(audio.listenerPosition, (std::array<float, 3>{10.0f, 20.0f, 300.0f}));
}

TEST_F(WorldSounds, ASoundPlayedBeforeTheFirstPassAfterAResetPlacesTheListenerAtTheCamera)
{
    AudioSystem& audio = Audio();
    g_camera.position = {1000.0f, 0.0f, 0.0f};
    // Makes the listener invalid, which is the state the following sound has to cope with.
    audio.ResetLevelSounds();
    ASSERT_FALSE(audio.listenerValid);
    const std::uint32_t click = audio.CreateSound(L"chatter", GetFolder("sound"), kCreateEventSound);
    // No listener pass is run in between, so PlaySound itself has to fetch the camera and make the
    // listener valid.
    audio.PlaySound(click, false, false);
    EXPECT_TRUE(Device().IsSoundPlaying(click));
    EXPECT_TRUE(audio.listenerValid);
    EXPECT_EQ(audio.listenerPosition, (std::array<float, 3>{1000.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Device().ListenerPosition(), (std::array<float, 3>{1000.0f, 0.0f, 0.0f}));

    // An object beside the camera is heard at once, not measured from the origin.
    GameObjectPtr lion = Make(70, 1100.0f, 0.0f);
    lion->AddFloat("soundmaxdistance", 500.0f);
    lion->AddString("sound", "roar");
    ASSERT_TRUE(audio.RegisterObjectSounds(lion));
    EXPECT_TRUE(audio.PlayObjectSound(lion, audio.FindObjectSound(70, 0), false));

    // A state without a camera still hears its sounds: the listener stands at the origin.
    g_hasCamera = false;
    // The reset matters: after it the old place at x 1000 is not kept, whereas losing the camera
    // without a reset leaves the listener where it was.
    audio.ResetLevelSounds();
    const std::uint32_t second = audio.CreateSound(L"chatter", GetFolder("sound"), kCreateEventSound);
    audio.PlaySound(second, false, false);
    EXPECT_TRUE(Device().IsSoundPlaying(second));
    EXPECT_EQ(audio.listenerPosition, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
}

TEST_F(WorldSounds, TheEnvironmentSoundFadesWithHeight)
{
    struct Case
    {
        float height;
        float share;
    };
    // The shares fit a straight fall from 1 at height 1500 to 0.25 at 3000, flat on both sides.
    // Halfway, at 2250, that is 1 - 0.75 * 0.5 = 0.625.
    const Case cases[] = {{0.0f, 1.0f}, {1499.0f, 1.0f}, {2250.0f, 0.625f}, {3000.0f, 0.25f}, {9000.0f, 0.25f}};
    AudioSystem& audio = Audio();
    audio.SetSoundVolume(0.8f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        EXPECT_NEAR(audio.EnvironmentHeightVolume(c.height), 0.8f * c.share, 1e-5f);
    }

    m_fake->AddFile(GetFolder("environment"), L"birds");
    // With a single entry the pick is certain, so the volume can be checked without regard to
    // chance.
    audio.SetEnvironmentSoundList({L"birds"});
    audio.UpdateEnvironmentSound(2250.0f);
    ASSERT_NE(audio.environmentSound, 0u);
    EXPECT_TRUE(Device().IsSoundPlaying(audio.environmentSound));
    // Sound volume times share: 0.8 * 0.625.
    EXPECT_NEAR(Device().Find(audio.environmentSound)->volume, 0.5f, 1e-5f);
    // Without the looping flag the sound comes to an end, which gives a later pass the chance to
    // pick another.
    EXPECT_EQ(Device().Find(audio.environmentSound)->flags & kSoundLooping, 0);
    // Climbing while it plays makes it quieter.
    audio.UpdateEnvironmentSound(3000.0f);
    // 0.8 * 0.25, set on the sound that is already playing rather than on a new one.
    EXPECT_NEAR(Device().Find(audio.environmentSound)->volume, 0.2f, 1e-5f);
}

TEST_F(WorldSounds, UnderWaterAndBackSwitchesBetweenTheTwoSounds)
{
    AudioSystem& audio = Audio();
    m_fake->AddFile(GetFolder("environment"), L"birds");
    m_fake->AddFile(GetFolder("environment"), L"wind");
    m_fake->AddFile(GetFolder("sound"), L"bubbles");
    audio.SetEnvironmentSoundList({L"birds", L"wind"});
    audio.underwaterSoundList = {L"bubbles"};
    // Fixes the random sequence, so that a pick between birds and wind repeats from run to run.
    win32::srand(1);

    audio.UpdateEnvironmentSound(0.0f);
    const std::uint32_t first = audio.environmentSound;
    ASSERT_TRUE(Device().IsSoundPlaying(first));

    // Below the surface: the environment sound stops (and is kept), a looping underwater one starts.
    audio.cameraUnderwater = 1.0f;
    audio.UpdateEnvironmentSound(0.0f);
    EXPECT_FALSE(Device().IsSoundPlaying(first));
    // The handle stays set although the sound is silent; it is released only after the camera
    // comes up again.
    EXPECT_EQ(audio.environmentSound, first);
    const std::uint32_t bubbles = audio.underwaterSound;
    ASSERT_TRUE(Device().IsSoundPlaying(bubbles));
    EXPECT_NE(Device().Find(bubbles)->flags & kSoundLooping, 0);
    EXPECT_EQ(Device().Find(bubbles)->path.find(L"bubbles") != std::wstring::npos, true);
    // A further pass under water must keep the running sound and not create a second one.
    audio.UpdateEnvironmentSound(0.0f);
    EXPECT_EQ(audio.underwaterSound, bubbles);

    // Back up: the underwater sound stops; the first pass releases the stopped environment
    // sound, the second picks a new one.
    audio.cameraUnderwater = 0.0f;
    audio.UpdateEnvironmentSound(0.0f);
    EXPECT_FALSE(Device().IsSoundPlaying(bubbles));
    EXPECT_EQ(audio.environmentSound, 0u);
    // From here on first is only a number to compare with, as the device no longer knows it.
    EXPECT_EQ(Device().Find(first), nullptr);
    audio.UpdateEnvironmentSound(0.0f);
    EXPECT_NE(audio.environmentSound, 0u);
    // Compares handles, not files: the test leaves open which of the two titles was picked.
    EXPECT_NE(audio.environmentSound, first);
    EXPECT_TRUE(Device().IsSoundPlaying(audio.environmentSound));

    // The environment sound ends; a pass releases it and the next picks again.
    Device().Finish(audio.environmentSound);
    audio.UpdateEnvironmentSound(0.0f);
    EXPECT_EQ(audio.environmentSound, 0u);
    audio.UpdateEnvironmentSound(0.0f);
    EXPECT_NE(audio.environmentSound, 0u);

    // The earlier content shows whether the call writes at all. A filled list replaces it.
    std::vector<std::wstring> out = {L"untouched"};
    audio.GetUnderwaterSoundList(out);
    EXPECT_EQ(out, std::vector<std::wstring>{L"bubbles"});
    audio.SetEnvironmentSoundList({});
    out = {L"untouched"};
    // With an empty list the caller's vector is left alone instead of being cleared, so old
    // entries in it survive the call.
    audio.GetEnvironmentSoundList(out);
    EXPECT_EQ(out, std::vector<std::wstring>{L"untouched"});
}
} // namespace
