// What activation asks of the audio system reaches the real one: an object's sounds are created
// with its registration, its animation's sound and its own sound play where it stands, stop, and
// go with its unregistration.
#include "FakeAudioDevice.h"

#include "base/Application/ObjectFolders.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/NeedCodes.h"
#include "base/audio/AudioSystem.h"
#include "base/utils/Singleton.h"
#include "game/objects/AppGameObjectActivationSystems.h"

#include <gtest/gtest.h>

namespace
{
class ObjectSoundEntries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        for (const wchar_t* title : {L"hooves", L"neigh"})
        {
            m_fake.AddFile(GetFolder("sound"), title);
        }
        m_fake.Audio().listenerPosition = {0.0f, 0.0f, 0.0f};
        m_fake.Audio().listenerValid = true;
    }
    void TearDown() override
    {
        DeleteSingleton<GameObjectManager>();
        AnimCodes::ReleaseTables();
        NeedCodes::ReleaseTables();
    }

    testsupport::FakeAudio m_fake;
};

TEST_F(ObjectSoundEntries, RegistrationPlayingAndUnregistrationUseTheObjectsSounds)
{
    GameObjectPtr horse(new GameObject(L"horse", L"animals"));
    horse->SetId(77);
    horse->AddVec3("translation", NiPoint3(100.0f, 0.0f, 0.0f));
    const KeyId walkKey = AnimCodes::GetParameterKey(AnimParameterKey::Sound, 114);
    horse->AddString(KEYREGISTRY()->GetKeyName(walkKey).c_str(), "hooves");
    horse->AddString("sound", "neigh");
    GAMEOBJECTMANAGER()->AddObject(horse);
    EngineObjectSystems systems;
    AudioSystem& audio = m_fake.Audio();
    testsupport::FakeAudioDevice& device = m_fake.Device();

    systems.CreateSoundSet(horse);
    const std::uint32_t hooves = audio.FindObjectSound(77, walkKey);
    const std::uint32_t neigh = audio.FindObjectSound(77, 0);
    ASSERT_NE(hooves * neigh, 0u);

    // Walking's sound repeats while it plays; standing has no sound of this horse.
    systems.PlayAnimationSound(horse, 110);
    EXPECT_FALSE(device.IsSoundPlaying(hooves));
    systems.PlayAnimationSound(horse, 114);
    EXPECT_TRUE(device.IsSoundPlaying(hooves));
    EXPECT_NE(device.GetSoundFlags(hooves) & kSoundLooping, 0);

    systems.PlayObjectSound(horse, false);
    EXPECT_TRUE(device.IsSoundPlaying(neigh));
    EXPECT_EQ(device.Find(neigh)->plays, 1u);
    // Already playing: not started again.
    systems.PlayObjectSound(horse, false);
    EXPECT_EQ(device.Find(neigh)->plays, 1u);
    systems.StopObjectSound(horse);
    EXPECT_FALSE(device.IsSoundPlaying(neigh));

    systems.DropSounds(77);
    EXPECT_EQ(audio.FindObjectSound(77, 0), 0u);
    EXPECT_EQ(device.Find(hooves), nullptr);
    EXPECT_EQ(device.Find(neigh), nullptr);
    // An object without sounds asks for nothing that plays.
    GameObjectPtr rock(new GameObject(L"rock", L"deco"));
    rock->SetId(78);
    systems.CreateSoundSet(rock);
    systems.PlayObjectSound(rock, true);
    systems.StopObjectSound(rock);
    EXPECT_EQ(audio.objectSounds.count(78), 0u);
}
} // namespace
