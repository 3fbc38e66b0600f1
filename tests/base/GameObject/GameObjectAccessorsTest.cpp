/*
 * Exercises the typed variable maps of GameObject through its templates and its named accessors:
 * adding, reading, change flags, copying, and what happens on a miss. CheckMap runs one sequence
 * for every value type, and the tests after it cover named accessors, log lines and the fallback
 * value. Variables are added by name and mostly read by the key id that the key registry gives for
 * that name. The registry is not torn down between these tests, so the key names carry a prefix of
 * their own and ids persist from one test to the next.
 */
#include "LogCapture.h"
#include "SampleValues.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/StringConvert.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>

namespace
{
// Gives each map its own key name, such as "accessortest3" for map 3, so that the runs for
// different types do not share keys.
std::string KeyNameFor(VariableMap map)
{
    return "accessortest" + std::to_string(static_cast<int>(map));
}

// Add, read, test, flag, copy and miss every family of one map.
template <VariableMap M> void CheckMap()
{
    // Adds the map's name to any failure, since the same lines run for every type.
    SCOPED_TRACE(VariableTraits<M>::accessorWord);
    using Value = VariableValue<M>;
    const std::string name = KeyNameFor(M);
    const Value sample = SampleValue<M>(4);
    const Value other = SampleValue<M>(9);
    // If the sample equalled the default, a failed read could not be told from a good one, so the
    // rest would prove nothing.
    ASSERT_FALSE(sample == Value{});

    GameObject object(L"lion", L"animals");
    const KeyId key = KEYREGISTRY()->GetKeyId(name);
    EXPECT_FALSE(object.HasVariable<M>(key));
    EXPECT_TRUE(object.AddVariable<M>(name.c_str(), sample));
    // A second add is refused; the reads below show that the first value stays.
    EXPECT_FALSE(object.AddVariable<M>(name.c_str(), other));
    EXPECT_TRUE(object.HasVariable<M>(key));
    EXPECT_TRUE(object.HasVariableByName<M>(name.c_str()));
    EXPECT_TRUE(object.IsKeyMarked(key));
    EXPECT_TRUE(*object.VariableAt<M>(key) == sample);
    bool found = false;
    EXPECT_TRUE(*object.GetVariable<M>(key, &found) == sample);
    EXPECT_TRUE(found);
    EXPECT_TRUE(*object.GetVariableByName<M>(name.c_str(), &found) == sample);
    EXPECT_TRUE(found);
    EXPECT_TRUE(*object.VariableAtByName<M>(name.c_str()) == sample);

    // A key held by one map is missing for the neighbouring one.
    constexpr VariableMap kNeighbour = static_cast<VariableMap>((static_cast<int>(M) + 1) % kVariableMapCount);
    // The neighbour is the next map, and the last one wraps round to 0. The key is marked on the
    // object as a whole, so this shows that the lookup goes by map and not by that mark.
    EXPECT_FALSE(object.HasVariable<kNeighbour>(key));

    // Writing through the pointer changes the variable, not its flag.
    *object.VariableAt<M>(key) = other;
    EXPECT_TRUE(*object.VariableAt<M>(key) == other);
    EXPECT_FALSE(object.IsChanged<M>(key));
    // Whoever writes through the pointer has to set the flag as well if the change is to be
    // noticed.
    object.SetChanged<M>(key);
    EXPECT_TRUE(object.IsChanged<M>(key));

    // The copy goes by key name and starts with clear flags.
    GameObject copy(object);
    EXPECT_TRUE(*copy.VariableAt<M>(key) == other);
    EXPECT_FALSE(copy.IsChanged<M>(key));
    EXPECT_TRUE(copy.IsKeyMarked(key));

    // Fetching reads the flag and clears it, so the second call gives false.
    EXPECT_TRUE(object.FetchChanged<M>(key));
    EXPECT_FALSE(object.FetchChanged<M>(key));

    // Filling form: a new key gets the default for the caller to fill.
    const std::string fillName = name + "fill";
    bool added = false;
    Value* filled = object.AddVariable<M>(fillName.c_str(), &added);
    ASSERT_TRUE(added);
    EXPECT_TRUE(*filled == Value{});
    *filled = sample;
    EXPECT_TRUE(*object.VariableAtByName<M>(fillName.c_str()) == sample);

    // A miss hands out the default whatever an earlier caller wrote through it.
    const KeyId missing = KEYREGISTRY()->GetKeyId(name + "missing");
    Value* fallback = object.VariableAt<M>(missing);
    // A miss gives a usable pointer and not null, so callers may read through it without a check.
    ASSERT_NE(fallback, nullptr);
    EXPECT_TRUE(*fallback == Value{});
    *fallback = sample;
    // The sample was just written into the fallback, so it must have been set back to the default
    // for this new miss.
    EXPECT_TRUE(*object.VariableAt<M>(missing) == Value{});
    *object.GetVariable<M>(missing, &found) = sample;
    EXPECT_FALSE(found);
    EXPECT_TRUE(*object.GetVariable<M>(missing, &found) == Value{});
    EXPECT_FALSE(object.IsChanged<M>(missing));
    EXPECT_FALSE(object.FetchChanged<M>(missing));
}

// The fold runs CheckMap for each index in turn. A failed ASSERT leaves just the CheckMap call it
// is in, so the remaining maps are still tested.
template <int... I> void CheckAllMaps(std::integer_sequence<int, I...>)
{
    (CheckMap<static_cast<VariableMap>(I)>(), ...);
}
} // namespace

TEST(GameObjectAccessorsTest, EveryValueTypeIsAddedReadFlaggedAndCopied)
{
    // The sequence follows kVariableMapCount, so a new map is covered once it is counted, provided
    // it has a sample value and traits.
    CheckAllMaps(std::make_integer_sequence<int, kVariableMapCount>());
}

TEST(GameObjectAccessorsTest, NamedAccessorsReachTheirMaps)
{
    GameObject object(L"zebra", L"animals");
    EXPECT_TRUE(object.AddLong("price", 250));
    EXPECT_TRUE(object.AddFloat("scale", 1.5f));
    EXPECT_TRUE(object.AddBool("animal", true));
    EXPECT_TRUE(object.AddVec3("translation", Vec3f{1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(object.AddULongList("linkedobjects", std::vector<std::uint32_t>{3, 9}));
    EXPECT_TRUE(object.AddString("objectname", std::string("Zeb")));
    // A literal 0 is a value, not a missing flag pointer.
    EXPECT_TRUE(object.AddULong("ownerid", 0));
    EXPECT_TRUE(object.AddDouble("accessortestzero", 0));
    bool added = false;
    *object.AddNeedList("needlist", &added) = {1, 2};
    EXPECT_TRUE(added);

    // The variables were added by name; reading them through these constants shows that both lead
    // to the same key.
    EXPECT_EQ(*object.LongAt(PRICE), 250);
    EXPECT_EQ(*object.FloatAt(SCALE), 1.5f);
    EXPECT_TRUE(object.TestBool(ANIMAL));
    EXPECT_TRUE(object.GetBoolByName("animal"));
    EXPECT_EQ(object.Vec3At(TRANSLATION)->z, 3.0f);
    EXPECT_EQ(object.LongVectorAt(LINKEDOBJECTS)->size(), 2u);
    EXPECT_TRUE(object.HasStringKey(OBJECTNAME));
    EXPECT_TRUE(object.HasString("objectname"));
    EXPECT_EQ(object.NeedListAt(NEEDLIST)->at(1), 2);
    // Flags belong to a map as well as to a key: setting the ULong flag of price leaves its long
    // flag clear.
    object.SetIdVariableChangedFlag(PRICE); // a ULong accessor: price is a long here
    EXPECT_FALSE(object.IsLongChanged(PRICE));
    object.SetListVariableChangedFlag(LINKEDOBJECTS);
    EXPECT_TRUE(object.FetchULongListChanged(LINKEDOBJECTS));
    EXPECT_FALSE(object.FetchULongListChanged(LINKEDOBJECTS));
}

TEST(GameObjectAccessorsTest, MissesAreLoggedAndTestsStaySilent)
{
    LogCapture log;
    GameObject object(L"lion", L"animals/big");
    const KeyId missing = GetKeyIdLowerCase("accessortestabsent");

    EXPECT_EQ(*object.FloatAt(missing), 0.0f);
    // VariableAt names the object by its bare name, while GetVariable, further down, gives the
    // whole path with backslashes.
    EXPECT_EQ(log.CountDebug(L"variable \"accessortestabsent\" does not exist at game object \"lion\"!, please check "
                             L"hashkey!"),
              1);

    // Emptied so that the next count covers a single call.
    log.Clear();
    bool found = true;
    EXPECT_EQ(*object.GetULong(missing, &found), 0u);
    EXPECT_FALSE(found);
    EXPECT_EQ(log.CountDebug(L"variable \"accessortestabsent\" does not exist at game object \"animals\\big\\lion\"!"),
              1);

    log.Clear();
    // Asking whether a variable exists, is true or has changed is a normal question, so a miss is
    // not worth a log line.
    EXPECT_FALSE(object.HasFloat(missing));
    EXPECT_FALSE(object.TestBool(missing));
    EXPECT_FALSE(object.IsFloatChanged(missing));
    EXPECT_FALSE(object.HasString("accessortestabsent"));
    EXPECT_TRUE(log.DebugLines().empty());

    // Setting or fetching a flag expects the variable to exist, so both calls log their miss,
    // which makes the two lines counted.
    object.SetFloatChanged(missing);
    EXPECT_FALSE(object.FetchULongChanged(missing));
    EXPECT_EQ(log.CountDebug(L"does not exist at game object \"lion\"!, please check hashkey!"), 2);
}

TEST(GameObjectAccessorsTest, MissByNameRegistersTheNameOnceAndLogsTwice)
{
    LogCapture log;
    GameObject object(L"lion", L"animals");
    // The count rises by one only if the name is new to the registry, so no other test may use it.
    const std::size_t before = KEYREGISTRY()->GetKeyCount();
    bool found = true;
    EXPECT_EQ(*object.GetLongByName("accessortestneverseen", &found), 0);
    EXPECT_FALSE(found);
    EXPECT_EQ(KEYREGISTRY()->GetKeyCount(), before + 1);
    // Guards the two index accesses below. The first line comes with the path, the second with the
    // bare object name.
    ASSERT_EQ(log.DebugLines().size(), 2u);
    EXPECT_NE(log.DebugLines()[0].find(L"game object \"animals\\lion\"!, please check hashkey!"), std::wstring::npos);
    EXPECT_NE(log.DebugLines()[1].find(L"variable \"accessortestneverseen\" does not exist at game object \"lion\"!\""),
              std::wstring::npos);
    // The name is registered by now, so this second miss leaves the key count alone.
    EXPECT_EQ(*object.LongAtByName("accessortestneverseen"), 0);
    EXPECT_EQ(KEYREGISTRY()->GetKeyCount(), before + 1);
}

TEST(GameObjectAccessorsTest, AddingTwiceKeepsTheFirstValueAndLogs)
{
    LogCapture log;
    GameObject object(L"lion", L"animals");
    EXPECT_TRUE(object.AddBool("accessortestflag", true));
    EXPECT_FALSE(object.AddBool("accessortestflag", false));
    EXPECT_TRUE(*object.BoolAtByName("accessortestflag"));
    // The refused add must not leave a trace in the change flag either.
    EXPECT_FALSE(object.IsBoolChanged(GetKeyIdLowerCase("accessortestflag")));
    EXPECT_EQ(log.CountDebug(L"variable accessortestflag already exists at game object lion!"), 1);
}

TEST(GameObjectAccessorsTest, FillingFormDecidesByMarkedKeysFirst)
{
    LogCapture log;
    GameObject object(L"lion", L"animals");
    bool added = false;
    object.AddFloatList("accessortestlist", &added)->assign({1.0f, 2.0f});
    ASSERT_TRUE(added);

    // Marked already: logged, and the fallback comes back empty.
    std::vector<float>* again = object.AddFloatList("accessortestlist", &added);
    // The caller learns of the refusal from this flag, as the returned pointer is valid in either
    // case.
    EXPECT_FALSE(added);
    EXPECT_TRUE(again->empty());
    EXPECT_EQ(log.CountDebug(L"variable accessortestlist already exists at game object lion!"), 1);

    // In the map but no longer marked: silently refused, and marked afterwards.
    object.Init(false, true);
    const KeyId key = GetKeyIdLowerCase("accessortestlist");
    EXPECT_FALSE(object.IsKeyMarked(key));
    log.Clear();
    // The mark is gone, so the refusal now comes from the map itself, which still holds the list.
    // That path logs nothing and sets the mark again, and the two stored values survive.
    object.AddFloatList("accessortestlist", &added);
    EXPECT_FALSE(added);
    EXPECT_TRUE(log.DebugLines().empty());
    EXPECT_TRUE(object.IsKeyMarked(key));
    EXPECT_EQ(object.FloatVectorAt(key)->size(), 2u);
}

TEST(GameObjectAccessorsTest, FallbackIsPerThreadAndAlwaysDefault)
{
    GameObject object(L"lion", L"animals");
    const KeyId missing = GetKeyIdLowerCase("accessortestdecay");
    Vec3f* mine = object.Vec3At(missing);
    // Left in this thread's fallback on purpose: neither the other thread nor the next miss here
    // may see the 7.
    mine->x = 7.0f;
    Vec3f* theirs = nullptr;
    // Starts at -1 so that the 0 checked below must have been read by the thread.
    float theirX = -1.0f;
    std::thread reader(
        [&]
        {
            theirs = object.Vec3At(missing);
            // Read inside the thread, because its fallback need not outlive it; afterwards the
            // pointer is merely compared.
            theirX = theirs->x;
        });
    reader.join();
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(theirX, 0.0f);
    EXPECT_EQ(object.Vec3At(missing)->x, 0.0f);
}
