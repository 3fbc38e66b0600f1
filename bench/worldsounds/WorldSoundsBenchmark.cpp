// The world's sounds on a sound device in memory: the timed pass with every source busy and
// 2,000 looping object sounds waiting out of range (it runs 25 times a second), and registering
// the sounds of 50,000 objects with three sound variables each (a level load).
#include "FakeAudioDevice.h"

#include "base/Application/ObjectFolders.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/NeedCodes.h"
#include "base/audio/AudioBackendDevice.h"
#include "base/audio/AudioSystem.h"
#include "base/utils/Singleton.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The code tables, a fake audio system with the sounds the objects name, and the objects' manager;
// everything is gone afterwards.
class SoundWorld
{
public:
    SoundWorld()
    {
        AnimCodes::InitializeTables();
        NeedCodes::InitializeTables();
        m_audio = std::make_unique<testsupport::FakeAudio>();
        for (const wchar_t* title : {L"steps", L"run", L"roar"})
        {
            m_audio->AddFile(GetFolder("sound"), title);
        }
        m_walk = KEYREGISTRY()->GetKeyName(AnimCodes::GetParameterKey(AnimParameterKey::Sound, 114));
        m_run = KEYREGISTRY()->GetKeyName(AnimCodes::GetParameterKey(AnimParameterKey::Sound, 121));
    }
    ~SoundWorld()
    {
        m_audio.reset();
        DeleteSingleton<GameObjectManager>();
        AnimCodes::ReleaseTables();
        NeedCodes::ReleaseTables();
    }

    AudioSystem& Audio() { return m_audio->Audio(); }
    // An animal with its walking, running and main sounds.
    GameObjectPtr Animal(std::uint32_t id, float x)
    {
        GameObjectPtr object(new GameObject(L"animal", L"bench"));
        object->SetId(id);
        object->AddVec3("translation", NiPoint3(x, 0.0f, 0.0f));
        object->AddString(m_walk.c_str(), "steps");
        object->AddString(m_run.c_str(), "run");
        object->AddString("sound", "roar");
        GAMEOBJECTMANAGER()->AddObject(object);
        return object;
    }

private:
    std::unique_ptr<testsupport::FakeAudio> m_audio;
    std::string m_walk;
    std::string m_run;
};

void BM_UpdateAllSoundsBusyPoolAnd2000Waiting(benchmark::State& state)
{
    SoundWorld world;
    AudioSystem& audio = world.Audio();
    audio.listenerPosition = {0.0f, 0.0f, 0.0f};
    audio.listenerValid = true;
    std::uint32_t id = 1;
    // Near animals fill every source.
    while (audio.device->FindFreeSlot() >= 0)
    {
        GameObjectPtr near = world.Animal(id++, 100.0f);
        audio.RegisterObjectSounds(near);
        audio.PlayObjectSound(near, audio.FindObjectSound(near->GetId(), 0), true);
    }
    // Far ones wait.
    for (int i = 0; i < 2000; ++i)
    {
        GameObjectPtr far = world.Animal(id++, 10000.0f);
        audio.RegisterObjectSounds(far);
        audio.PlayObjectSound(far, audio.FindObjectSound(far->GetId(), 0), true);
    }
    if (audio.pendingSounds.size() != 2000 || audio.device->GetSlotHandles().size() != AudioSystem::kWantedSources - 1)
    {
        state.SkipWithError("the pool or the pending list is not as set up");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(audio.UpdateAllSounds());
    }
    state.counters["pending"] = static_cast<double>(audio.pendingSounds.size());
}
BENCHMARK(BM_UpdateAllSoundsBusyPoolAnd2000Waiting)->Unit(benchmark::kMicrosecond);

void BM_RegisterObjectSounds50000(benchmark::State& state)
{
    SoundWorld world;
    std::vector<GameObjectPtr> animals;
    for (std::uint32_t id = 1; id <= 50000; ++id)
    {
        animals.push_back(world.Animal(id, 0.0f));
    }
    AudioSystem& audio = world.Audio();
    for (auto _ : state)
    {
        for (const GameObjectPtr& animal : animals)
        {
            audio.RegisterObjectSounds(animal);
        }
        state.PauseTiming();
        for (const GameObjectPtr& animal : animals)
        {
            audio.UnregisterObjectSounds(animal->GetId());
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RegisterObjectSounds50000)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
