// The bundled lion and visitor carry their sounds in their data: registered with the audio
// system, the lion's roar plays when the listener stands near it and waits while it is far away,
// and the visitor's chatter belongs to its walking.
#include "FakeAudioDevice.h"

#include "base/Application/ObjectFolders.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/audio/AudioSystem.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/utils/Singleton.h"
#include "game/objects/AppGameObject.h"

#include "tests/support/BundledSchemaFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
class BundledObjectSounds : public BundledSchemaFixture
{
protected:
    void SetUp() override
    {
        BundledSchemaFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so the failure has to be
        // asked for here before going on.
        if (HasFatalFailure())
        {
            return;
        }
        m_audio = std::make_unique<testsupport::FakeAudio>();
        for (const wchar_t* title : {L"lionroar", L"lionsteps", L"visitorchatter"})
        {
            m_audio->AddFile(GetFolder("sound"), title);
        }
    }
    void TearDown() override
    {
        // The audio goes first, in reverse order of SetUp, while the bundled data is still up.
        m_audio.reset();
        BundledSchemaFixture::TearDown();
    }

    // The caller picks the id, so the test can look up sounds by plain numbers. It is set before
    // AddObject, so the object enters the manager already carrying it.
    GameObjectPtr Place(const wchar_t* name, const wchar_t* folder, std::uint32_t id, float x)
    {
        GameObjectPtr object(new GameObject(name, folder));
        object->SetId(id);
        *object->Vec3At(TRANSLATION) = NiPoint3(x, 0.0f, 0.0f);
        GAMEOBJECTMANAGER()->AddObject(object);
        return object;
    }

    std::unique_ptr<testsupport::FakeAudio> m_audio;
};

TEST_F(BundledObjectSounds, TheLionIsHeardNearTheListenerAndNotFarAway)
{
    AudioSystem& audio = m_audio->Audio();
    audio.listenerPosition = {0.0f, 0.0f, 0.0f};
    audio.listenerValid = true;
    // Sounds are looked up by object id and key. This key stands for the sound of the "walk"
    // animation, while key 0 is used for the sound that belongs to no animation.
    const KeyId walk = AnimCodes::GetParameterKey(AnimParameterKey::Sound, AnimCodes::GetCode("walk"));

    // Two lions of the same type get the same calls below, so distance is the only difference: 800
    // from the listener for the first, 9000 for the second.
    const GameObjectPtr near = Place(L"lion", L"animal", 1, 800.0f);
    const GameObjectPtr far = Place(L"lion", L"animal", 2, 9000.0f);
    for (const GameObjectPtr& lion : {near, far})
    {
        ASSERT_TRUE(audio.RegisterObjectSounds(lion));
        ASSERT_NE(audio.FindObjectSound(lion->GetId(), 0), 0u);
        ASSERT_NE(audio.FindObjectSound(lion->GetId(), walk), 0u);
        audio.PlayObjectSound(lion, audio.FindObjectSound(lion->GetId(), 0), true);
    }
    testsupport::FakeAudioDevice& device = m_audio->Device();
    EXPECT_TRUE(device.IsSoundPlaying(audio.FindObjectSound(1, 0)));
    EXPECT_FALSE(device.IsSoundPlaying(audio.FindObjectSound(2, 0)));
    const auto& pending = audio.pendingSounds;
    // The far lion's sound is not dropped: it must be found in the pending list, besides not
    // playing.
    EXPECT_NE(std::find(pending.begin(), pending.end(), audio.FindObjectSound(2, 0)), pending.end());

    const GameObjectPtr visitor = Place(L"visitor", L"visitor", 3, 100.0f);
    ASSERT_TRUE(audio.RegisterObjectSounds(visitor));
    // The reverse of the lion's case: FindObjectSound gives 0 where nothing is registered, so the
    // visitor has a sound under the walk key and none under key 0.
    EXPECT_NE(audio.FindObjectSound(3, walk), 0u);
    EXPECT_EQ(audio.FindObjectSound(3, 0), 0u);
}
} // namespace
