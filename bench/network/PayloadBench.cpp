// Game-object payloads: an object update of 60 entries written and read (goal: at most 5 us),
// and a recording of 100,000 records of 10 variables each over 1,000 objects replayed through the
// message factory (goal: at most 100 ms).
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/Network/GameObjectData.h"
#include "base/Network/NetMessageFactory.h"
#include "base/Network/NetMessages/RecordUpdateGameObject.h"
#include "base/Network/NetStream.h"
#include "base/utils/BitStream.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace
{
// Change lists name a variable by its key id, while the objects here get theirs by text. The name
// must be spelled the same in both places to mean the same variable.
KeyId BenchKey(const std::string& name)
{
    return KEYREGISTRY()->GetKeyId(name);
}

// Sixty variables of an actor, six of each of ten kinds, and the change list naming them all.
GameObjectDataChanges FillActor(GameObject& object)
{
    GameObjectDataChanges changes;
    // Six rounds of ten kinds make the sixty entries, and the round number in the name keeps
    // variables of one kind apart.
    for (int i = 0; i < 6; ++i)
    {
        const std::string n = std::to_string(i);
        object.AddVec3(("bench_vec" + n).c_str(), Vec3f(1.5f * i, 2.0f, -3.0f));
        object.AddPosition(("bench_pos" + n).c_str(), cPosition{1000 + i, 2000, 17});
        object.AddLong(("bench_long" + n).c_str(), 258 * i);
        object.AddULong(("bench_ulong" + n).c_str(), 70000u + i);
        object.AddFloat(("bench_float" + n).c_str(), 0.5f * i);
        object.AddBool(("bench_bool" + n).c_str(), i % 2 == 0);
        object.AddShort(("bench_short" + n).c_str(), static_cast<std::int16_t>(-i));
        object.AddAnimCode(("bench_anim" + n).c_str(), 40 + i);
        // The one is already 64 bits wide, so the shift is done in that width; the values run from
        // 2 to the 20th up to 2 to the 25th.
        object.AddInt64(("bench_int64" + n).c_str(), std::int64_t{1} << (20 + i));
        object.AddULongList(("bench_list" + n).c_str(), {1u, 2u, 3u});
        // The type in an entry has to agree with the Add call that made the variable, as here
        // kDataVec3 with AddVec3.
        changes.push_back({kDataVec3, BenchKey("bench_vec" + n)});
        changes.push_back({kDataPosition, BenchKey("bench_pos" + n)});
        changes.push_back({kDataLong, BenchKey("bench_long" + n)});
        changes.push_back({kDataULong, BenchKey("bench_ulong" + n)});
        changes.push_back({kDataFloat, BenchKey("bench_float" + n)});
        changes.push_back({kDataBool, BenchKey("bench_bool" + n)});
        changes.push_back({kDataShort, BenchKey("bench_short" + n)});
        changes.push_back({kDataAnimCode, BenchKey("bench_anim" + n)});
        changes.push_back({kDataInt64, BenchKey("bench_int64" + n)});
        changes.push_back({kDataULongList, BenchKey("bench_list" + n)});
    }
    // The list holds types and keys but no values, so one list describes any object filled by this
    // function.
    return changes;
}

void ObjectUpdate60(benchmark::State& state)
{
    const bool packed = state.range(0) != 0;
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    GameObjectPtr sender;
    GameObjectPtr receiver;
    // The two ids are how the loop addresses the objects: it writes from object 1 and reads into
    // object 2.
    manager->CreateObject(sender, L"lion", L"animals", 1);
    manager->CreateObject(receiver, L"lion", L"animals", 2);
    const GameObjectDataChanges changes = FillActor(*sender);
    // The receiver needs the same variables for the list to fit it. Its own change list would be
    // equal to the sender's and is dropped.
    FillActor(*receiver);
    NetStream stream(new BitStream(), false, packed);
    for (auto _ : state)
    {
        // The stream is started over so that the read below meets exactly the update written in
        // this iteration. The measured time covers both directions.
        stream.ResetBitStream(false);
        WriteGameObjectData(stream, 1, changes);
        if (!ReadGameObjectData(2, changes, stream))
        {
            state.SkipWithError("read failed");
            break;
        }
    }
    state.counters["bits"] = static_cast<double>(stream.bitStream->GetBitsUsed());
    // Empties the manager, so that the next run can create objects with ids 1 and 2 again.
    manager->Clear();
}
BENCHMARK(ObjectUpdate60)->Arg(0)->Arg(1)->ArgName("packed");

// With 100,000 records over 1,000 objects, each object is updated 100 times in a replay.
constexpr int kReplayObjects = 1000;
constexpr int kReplayRecords = 100000;
// The order is tied to the types array in PrepareReplay: entry k of one belongs to entry k of the
// other, such as interactorid with kDataULong at index 4.
const char* const kReplayKeys[10] = {"translation", "rotation",  "position", "animation", "interactorid",
                                     "speed",       "targetpos", "walking",  "clock",     "mood"};

// The world of 1,000 objects and a recording of 100,000 records, each naming all ten variables.
void PrepareReplay(NetStream& recording)
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    // Ids start at 1, matching the plus one in the records' ids below.
    for (std::uint32_t id = 1; id <= kReplayObjects; ++id)
    {
        GameObjectPtr object;
        manager->CreateObject(object, L"visitor", L"people", id);
        object->AddVec3("translation", Vec3f(static_cast<float>(id), 5.0f, 0.0f));
        object->AddVec3("rotation", Vec3f(0.0f, 0.0f, 1.25f));
        object->AddPosition("position", cPosition{static_cast<std::int32_t>(id) * 10, 400, 88});
        object->AddAnimCode("animation", 12);
        object->AddULong("interactorid", id + 7);
        object->AddFloat("speed", 1.5f);
        object->AddPosition("targetpos", cPosition{900, 1200, 91});
        object->AddBool("walking", true);
        object->AddInt64("clock", 123456789);
        object->AddUCharList("mood", {3, 4});
    }
    const std::uint8_t types[10] = {kDataVec3,  kDataVec3,     kDataPosition, kDataAnimCode, kDataULong,
                                    kDataFloat, kDataPosition, kDataBool,     kDataInt64,    kDataUCharList};
    KeyId keys[10];
    // The names are turned into keys once here; inside the record loop it would take a million
    // look-ups.
    for (int k = 0; k < 10; ++k)
    {
        keys[k] = BenchKey(kReplayKeys[k]);
    }
    for (int i = 0; i < kReplayRecords; ++i)
    {
        // The records go round the objects: i = 0 names object 1, i = 999 object 1000, and i =
        // 1000 object 1 again.
        RecordUpdateGameObject record(static_cast<std::uint32_t>(i % kReplayObjects) + 1);
        for (int k = 0; k < 10; ++k)
        {
            record.AddChange(types[k], keys[k]);
        }
        // Fifty records in a row share a tick, so the ticks run from 0 to 1999. Tick, message id
        // and body is the order in which the replay loop reads them.
        recording.Write(static_cast<std::int64_t>(i / 50));
        recording.Write(record.id);
        record.Write(&recording);
    }
}

void Replay100000Records(benchmark::State& state)
{
    const bool packed = state.range(0) != 0;
    NetMessageFactory& factory = NetMessageFactory::Instance();
    factory.Initialize();
    // The creator has to be set before the replay starts, as the loop makes its messages through
    // the factory by this id.
    factory.SetCreator(kRecordUpdateGameObjectId, CreateRecordUpdateGameObject);
    NetStream recording(new BitStream(), false, packed);
    // Objects and recording are made once per run, before the timing starts.
    PrepareReplay(recording);
    for (auto _ : state)
    {
        recording.bitStream->SetReadOffset(0);
        int played = 0;
        std::int64_t tick = 0;
        std::uint8_t id = 0;
        // The loop ends when no further tick or id can be read, which is the normal end of the
        // recording.
        while (recording.Read(tick) && recording.Read(id))
        {
            // Creating the message also consumes its body from the recording, which brings the
            // read position to the next record's tick.
            std::unique_ptr<NetMessage> message(factory.Create(id, &recording));
            if (!message)
            {
                break;
            }
            ++played;
        }
        // A message that could not be made and a recording that ended too soon both show up here
        // as a count below 100,000.
        if (played != kReplayRecords)
        {
            state.SkipWithError("replay stopped early");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kReplayRecords);
    state.counters["bytes"] = static_cast<double>(recording.bitStream->GetBitsUsed() / 8);
    // Removes the thousand objects, so that the next run can create the same ids again.
    GAMEOBJECTMANAGER()->Clear();
}
BENCHMARK(Replay100000Records)->Arg(0)->Arg(1)->ArgName("packed")->Unit(benchmark::kMillisecond);
} // namespace
