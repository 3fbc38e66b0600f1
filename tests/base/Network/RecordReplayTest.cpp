// Replay recordings end to end: objects whose variables change over many ticks are recorded as
// records (tick, message id, then the message with its own id again) and played into a copy of
// the starting world, which must end equal to the recorded one, values and changed flags.
#include "PayloadWorld.h"

#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/Network/NetMessageFactory.h"
#include "base/Network/NetMessages/RecordUpdateGameObject.h"
#include "base/Network/NetStream.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/utils/BitStream.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <map>
#include <memory>
#include <random>

namespace
{
constexpr int kReplayObjects = 12;
constexpr std::int64_t kReplayTicks = 300;

// The recorder's side: each record is the tick in the 64-bit form, the message id, then the
// message as it writes itself (its id once more, then its body).
void RecordUpdate(NetStream& stream, std::int64_t tick, RecordUpdateGameObject& record)
{
    // An empty record leaves no trace in the stream, not even its tick. The test leaves it out of
    // its count too, so recorded and played stay comparable.
    if (record.IsEmpty())
    {
        return;
    }
    stream.Write(tick);
    stream.Write(record.id);
    record.Write(&stream);
}

// The player's side, tick by tick: every record due by the current tick is made again by the
// message factory, which reads and so applies it. False when a record cannot be made.
bool PlayRecording(NetStream& stream, std::int64_t lastTick, int& played)
{
    // The tick of the next record, read one record ahead so the loop knows when to stop and wait.
    std::int64_t due = -1;
    if (!stream.Read(due))
    {
        return false;
    }
    for (std::int64_t now = 0; now <= lastTick; ++now)
    {
        // A loop, not a single check, because several objects can record in the same tick: up to
        // twelve records may share one value of due.
        while (due <= now)
        {
            std::uint8_t id = 0;
            if (!stream.Read(id))
            {
                return false;
            }
            // The id just read picks the creator; the stream now stands at the message's own copy
            // of the id. The changes land in the objects the manager holds at this moment.
            std::unique_ptr<NetMessage> message(NetMessageFactory::Instance().Create(id, &stream));
            if (!message)
            {
                return false;
            }
            ++played;
            // The only successful way out: the last message must end exactly at the last bit. With
            // anything left over, the next tick is read from it.
            if (stream.BitsLeft() == 0)
            {
                return true;
            }
            if (!stream.Read(due))
            {
                return false;
            }
        }
    }
    // Reached when lastTick has passed and a record is still waiting for a later tick.
    return false;
}

// One object of the starting world: a variable of several kinds, most of them sent.
GameObjectPtr NewVisitor(std::uint32_t id, bool withNames)
{
    // The names and kinds added here must match those the test changes, since it looks each
    // variable up by key and writes through the result.
    GameObjectPtr object(new GameObject(L"visitor", L"people"));
    object->SetId(id);
    object->AddVec3("translation", Vec3f(static_cast<float>(id), 0.0f, 0.0f));
    object->AddVec3("rotation", Vec3f());
    object->AddPosition("position", cPosition{static_cast<std::int32_t>(id), 0, -1});
    object->AddLong("animation", 0);
    object->AddULong("interactorid", 0);
    object->AddFloat("speed", 1.0f);
    object->AddBool("walking", false);
    object->AddInt64("clock", 0);
    object->AddUCharList("mood", {1, 2});
    object->AddWString("thought", L"");
    object->AddDoubleList("history", {});
    if (withNames)
    {
        object->AddString("label", "start");
    }
    return object;
}

// Equal sizes, with each left key found on the right, mean neither side has a variable the other
// lacks. Values are compared exactly, floats included. A missing key ends only the callback for
// that variable, so the others are still compared.
template <VariableMap M> void ExpectSameMap(const GameObject& a, const GameObject& b)
{
    const auto& left = a.Maps().*VariableTraits<M>::table;
    const auto& right = b.Maps().*VariableTraits<M>::table;
    ASSERT_EQ(left.size(), right.size()) << VariableTraits<M>::accessorWord;
    left.ForEach(
        [&](KeyId key, const auto& variable)
        {
            const auto* other = right.Find(key);
            ASSERT_NE(other, nullptr);
            EXPECT_TRUE(other->value == variable.value) << KEYREGISTRY()->GetKeyName(key);
            EXPECT_EQ(other->changed, variable.changed) << KEYREGISTRY()->GetKeyName(key);
        });
}

// Runs ExpectSameMap once for each number in the sequence, cast to VariableMap. The path and its
// mark are not in those maps, so they are compared separately, the paths by their points.
template <int... I> void ExpectSameObject(const GameObject& a, const GameObject& b, std::integer_sequence<int, I...>)
{
    (ExpectSameMap<static_cast<VariableMap>(I)>(a, b), ...);
    EXPECT_EQ(testsupport::PathPoints(GetObjectMeshPath(a)), testsupport::PathPoints(GetObjectMeshPath(b)));
    EXPECT_EQ(a.pathChanged, b.pathChanged);
}

class RecordReplay : public PayloadWorld, public ::testing::WithParamInterface<bool>
{
};
} // namespace

TEST_P(RecordReplay, APlayedRecordingEndsInTheRecordedWorld)
{
    // Narrow texts travel only in plain streams.
    const bool packed = GetParam();
    NetMessageFactory::Instance().Initialize();
    ASSERT_TRUE(NetMessageFactory::Instance().SetCreator(kRecordUpdateGameObjectId, CreateRecordUpdateGameObject));

    std::vector<GameObjectPtr> starting;
    for (std::uint32_t id = 1; id <= kReplayObjects; ++id)
    {
        // Ids run 7, 14 up to 84. The manager gets a copy, so the changes below leave the objects
        // in starting as they were.
        starting.push_back(NewVisitor(id * 7, !packed));
        GAMEOBJECTMANAGER()->AddObject(GameObjectPtr(new GameObject(*starting.back())));
    }

    NetStream recording(new BitStream(), false, packed);
    // Fixed seeds make each mode repeat the same run. Adding, removing or moving a draw changes
    // all the values after it.
    std::mt19937 random(packed ? 11 : 5);
    int recorded = 0;
    for (std::int64_t tick = 0; tick < kReplayTicks; ++tick)
    {
        for (std::uint32_t id = 1; id <= kReplayObjects; ++id)
        {
            if (random() % 3 != 0)
            {
                continue; // this object stands still this tick
            }
            GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(id * 7);
            RecordUpdateGameObject record(id * 7);
            // Tosses a coin for each variable. The change is applied before it is added to the
            // record, so the object already holds the new value when the record is written. The
            // type must fit the kind of variable that apply touches.
            const auto change = [&](std::uint8_t type, const char* key, auto&& apply)
            {
                if (random() % 2 == 0)
                {
                    apply(PayloadKey(key));
                    record.AddChange(type, PayloadKey(key));
                }
            };
            // Steps are eighths from 0 to 12.375, which a float holds exactly.
            const float step = static_cast<float>(random() % 100) / 8.0f;
            change(kDataVec3, "translation",
                   [&](KeyId key)
                   {
                       object->Vec3At(key)->x += step;
                       object->SetVec3Changed(key);
                   });
            change(kDataVec3, "rotation",
                   [&](KeyId key)
                   {
                       object->Vec3At(key)->z = step;
                       object->SetVec3Changed(key);
                   });
            change(kDataPosition, "position",
                   [&](KeyId key)
                   {
                       const int x = static_cast<int>(random() % 800);
                       const int y = static_cast<int>(random() % 800);
                       *object->PositionAt(key) = testsupport::GroundPosition(mesh, x, y);
                       object->SetPositionChanged(key);
                   });
            change(kDataLong, "animation",
                   [&](KeyId key)
                   {
                       *object->LongAt(key) = static_cast<std::int32_t>(random() % 700) - 100;
                       object->SetLongChanged(key);
                   });
            change(kDataULong, "interactorid",
                   [&](KeyId key)
                   {
                       *object->ULongAt(key) = random();
                       object->SetULongChanged(key);
                   });
            change(kDataBool, "walking",
                   [&](KeyId key)
                   {
                       *object->BoolAt(key) = !*object->BoolAt(key);
                       object->SetBoolChanged(key);
                   });
            change(kDataInt64, "clock",
                   [&](KeyId key)
                   {
                       *object->Int64At(key) = tick << 33;
                       // Tick 1 gives 8589934592, whose low 32 bits are all zero, so a value cut
                       // to 32 bits would arrive as 0.
                       object->SetInt64Changed(key);
                   });
            change(kDataUCharList, "mood",
                   [&](KeyId key)
                   {
                       // The list grows by one byte with each change, so later records carry
                       // longer lists.
                       object->UCharListAt(key)->push_back(static_cast<std::uint8_t>(random()));
                       object->SetUCharListChanged(key);
                   });
            change(kDataWString, "thought",
                   [&](KeyId key)
                   {
                       *object->WStringAt(key) = L"tick " + std::to_wstring(tick);
                       object->SetWStringChanged(key);
                   });
            change(kDataDoubleList, "history",
                   [&](KeyId key)
                   {
                       // Gives zero to three equal elements, so a list can also become empty
                       // again. Thirds such as 1 / 3.0 use the full precision of a double.
                       object->DoubleListAt(key)->assign(random() % 4, static_cast<double>(tick) / 3.0);
                       object->SetDoubleListChanged(key);
                   });
            // Must agree with the flag given to NewVisitor: only the objects of the plain run have
            // a label.
            if (!packed)
            {
                change(kDataString, "label",
                       [&](KeyId key)
                       {
                           *object->StringAt(key) = "at " + std::to_string(tick);
                           object->SetStringChanged(key);
                       });
            }
            // A path that arrives marks the object; one that is dropped leaves the mark as it is.
            change(kDataPath, "ipathpointer",
                   [&](KeyId)
                   {
                       // One path change in four drops the path. The change still enters the
                       // record, so the player has to clear the path as well.
                       if (random() % 4 == 0)
                       {
                           object->ClearPath();
                           return;
                       }
                       const int x = 100 + static_cast<int>(random() % 600);
                       const int y = 100 + static_cast<int>(random() % 600);
                       GivePath(*object, x, y);
                       object->pathChanged = true;
                   });
            recorded += record.IsEmpty() ? 0 : 1;
            RecordUpdate(recording, tick, record);
        }
    }
    // 3600 turns with one in three taken give about 1200 records; with at least eleven coin tosses
    // each, hardly any is empty. The floor catches a run that records too little to prove
    // anything.
    ASSERT_GT(recorded, 1000);

    // The recorded world leaves the manager; the copy of the starting world takes its place.
    std::vector<GameObjectPtr> recordedWorld;
    for (std::uint32_t id = 1; id <= kReplayObjects; ++id)
    {
        // Collected before Clear, after which the manager can no longer find them. Ascending ids
        // keep index i paired with starting[i].
        recordedWorld.push_back(GAMEOBJECTMANAGER()->ObjectOrNull(id * 7));
    }
    GAMEOBJECTMANAGER()->Clear();
    for (const GameObjectPtr& object : starting)
    {
        // The very objects of starting go in, not copies, so playing the records changes what is
        // compared below. They have the same ids as the recorded ones, which is how the records
        // reach them.
        GAMEOBJECTMANAGER()->AddObject(object);
    }

    // Playing starts from the first bit written.
    recording.bitStream->SetReadOffset(0);
    int played = 0;
    // The last recorded tick is 299, so playing up to 300 leaves no record waiting.
    ASSERT_TRUE(PlayRecording(recording, kReplayTicks, played));
    EXPECT_EQ(played, recorded);
    EXPECT_EQ(recording.BitsLeft(), 0);
    for (int i = 0; i < kReplayObjects; ++i)
    {
        // A failure shows the index i; the object's id is (i + 1) * 7.
        SCOPED_TRACE(i);
        ExpectSameObject(*recordedWorld[i], *starting[i], std::make_integer_sequence<int, kVariableMapCount>());
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, RecordReplay, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Packed" : "Plain"; });
