// The value block of game-object variables: every code in both stream modes, the change list's
// two forms, the text dump, the clearing of changed flags and what damaged blocks do.
#include "PayloadWorld.h"
#include "StreamBits.h"

#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/Network/GameObjectData.h"
#include "base/Network/NetStream.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/utils/BitStream.h"
#include "platform/pathfinding/PathCodec.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

namespace
{
using Map = VariableMap;

// One row drives a whole round trip. Sender and receiver get the same key with different values,
// so a value that never crossed cannot pass for one that did. The closures hide the value type,
// which differs from row to row.
struct CodeRow
{
    std::uint8_t code;
    const char* key;
    // The sender's variable with its value, the receiver's with another one.
    std::function<void(GameObject&)> addValue;
    std::function<void(GameObject&)> addOther;
    // The receiver holds the sender's value, its changed flag set.
    std::function<bool(GameObject&)> arrived;
    // Bits of the value alone. Its code and key belong to the change list, which the round-trip
    // test hands to both sides directly.
    std::int32_t plainBits;
    std::int32_t packedBits;
    // Narrow texts are not carried by packed streams: writing them adds nothing, reading fails.
    bool packedCarries = true;
};

// Kind fixes the value type, so a braced list in the table converts to the right container without
// naming it. The closures capture by copy because the row outlives this call; the key is kept as a
// bare pointer and has to be a literal or something else that lives as long.
template <VariableMap Kind>
CodeRow CodeRowOf(std::uint8_t code, const char* key, VariableValue<Kind> value, VariableValue<Kind> other,
                  std::int32_t plainBits, std::int32_t packedBits, bool packedCarries = true)
{
    return {code,
            key,
            [=](GameObject& object) { object.AddVariable<Kind>(key, value); },
            [=](GameObject& object) { object.AddVariable<Kind>(key, other); },
            [=](GameObject& receiver)
            {
                // Kind also picks the table to search, so a variable stored under the same key in
                // another table does not count. Equal values are not enough: without the changed
                // flag the row reports that nothing arrived.
                const auto* variable = (receiver.Maps().*VariableTraits<Kind>::table).Find(PayloadKey(key));
                return variable && variable->value == value && variable->changed;
            },
            plainBits,
            packedBits,
            packedCarries};
}

// Covers the codes 0 to 30, one row each. The path is not among them, because it hangs on the
// object itself and not in a variable table; tests that want it add kDataPath to the change list.
// A new code needs its row here to be covered by the round trip and by the damaged blocks.
std::vector<CodeRow> EveryCode()
{
    // Plain lists start with a 16-bit count: three bools take 16 + 3 = 19. Texts use one byte per
    // character and one more: "abc" takes 16 + 4 * 8 = 48. Packed integers shrink with their
    // leading zero bytes: 258 as a long costs two bits for two zero bytes, one bit to stop and 16
    // bits of value, 19 in all, while -7 as a short saves nothing and takes 17. A packed count
    // below 16 takes 6 bits, so {7} takes 6 + 8 = 14.
    return {
        CodeRowOf<Map::Bool>(0, "v_bool", true, false, 1, 1),
        CodeRowOf<Map::Char>(1, "v_char", 'A', 'z', 8, 9),
        CodeRowOf<Map::UChar>(2, "v_uchar", 250, 1, 8, 8),
        CodeRowOf<Map::Short>(3, "v_short", -7, 5, 16, 17),
        CodeRowOf<Map::UShort>(4, "v_ushort", 10, 5, 16, 6),
        CodeRowOf<Map::Long>(5, "v_long", 258, 5, 32, 19),
        CodeRowOf<Map::ULong>(6, "v_ulong", 7, 5, 32, 8),
        CodeRowOf<Map::Int64>(7, "v_int64", -1, 5, 64, 65),
        CodeRowOf<Map::Float>(8, "v_float", 1.75f, 5.0f, 32, 32),
        CodeRowOf<Map::Double>(9, "v_double", -0.5, 5.0, 64, 64),
        CodeRowOf<Map::AnimCode>(10, "v_anim", 3, 5, 32, 8),
        CodeRowOf<Map::NeedCode>(11, "v_need", 300, 5, 32, 19),
        CodeRowOf<Map::Vec3>(12, "v_vec3", Vec3f(1.0f, 2.5f, -3.0f), Vec3f(), 96, 96),
        CodeRowOf<Map::Position>(13, "v_position", cPosition{1, 2, 3}, cPosition{}, 96, 24),
        CodeRowOf<Map::String>(14, "v_string", "abc", "x", 48, 0, false),
        CodeRowOf<Map::WString>(15, "v_wstring", L"abc", L"x", 48, 38),
        CodeRowOf<Map::BoolList>(16, "v_boollist", {true, false, true}, {}, 19, 9),
        CodeRowOf<Map::CharList>(17, "v_charlist", {1, -2}, {}, 32, 20),
        CodeRowOf<Map::UCharList>(18, "v_ucharlist", {250, 4}, {}, 32, 22),
        CodeRowOf<Map::ShortList>(19, "v_shortlist", {-1, 2}, {}, 48, 29),
        CodeRowOf<Map::UShortList>(20, "v_ushortlist", {65535}, {}, 32, 23),
        CodeRowOf<Map::LongList>(21, "v_longlist", {1, -2, 3}, {}, 112, 55),
        CodeRowOf<Map::ULongList>(22, "v_ulonglist", {70000}, {}, 48, 32),
        CodeRowOf<Map::Int64List>(23, "v_int64list", {5}, {}, 80, 18),
        CodeRowOf<Map::FloatList>(24, "v_floatlist", {1.5f, 2.0f}, {}, 80, 70),
        CodeRowOf<Map::DoubleList>(25, "v_doublelist", {0.25}, {}, 80, 70),
        CodeRowOf<Map::AnimCodeList>(26, "v_animlist", {4, 5}, {}, 80, 22),
        CodeRowOf<Map::NeedCodeList>(27, "v_needlist", {7}, {9, 9}, 48, 14),
        CodeRowOf<Map::PositionList>(28, "v_positionlist", {cPosition{1, 2, 3}}, {}, 112, 82),
        CodeRowOf<Map::StringList>(29, "v_stringlist", {"ab", "c"}, {}, 88, 6, false),
        CodeRowOf<Map::WStringList>(30, "v_wstringlist", {L"a", L"bc"}, {L"q"}, 88, 58),
    };
}

std::string DumpPayload(std::uint32_t id, const GameObjectDataChanges& changes)
{
    std::ostringstream text;
    DumpGameObjectData(id, changes, text);
    return text.str();
}
} // namespace

// Each row runs alone in a fresh stream, so a wrong size points at one code and cannot be evened
// out by a neighbour.
TEST_F(PayloadWorld, EveryCodeRoundTripsInBothModes)
{
    for (const bool packed : {false, true})
    {
        for (const CodeRow& row : EveryCode())
        {
            SCOPED_TRACE(std::string(packed ? "packed " : "plain ") + row.key);
            GameObjectPtr sender = MakeObject(1);
            GameObjectPtr receiver = MakeObject(2);
            row.addValue(*sender);
            row.addOther(*receiver);
            // The list is not sent here. Both calls walk the same one, which is how the reader
            // knows the type and key of bits that carry neither.
            const GameObjectDataChanges changes{{row.code, PayloadKey(row.key)}};

            auto stream = NewPayloadStream(packed);
            WriteGameObjectData(*stream, 1, changes);
            EXPECT_EQ(stream->bitStream->GetBitsUsed(), packed ? row.packedBits : row.plainBits);
            // A packed narrow text must fail on both counts: the read returns false and the
            // receiver keeps its other value. For the string list the 6 bits of the count are
            // still written, though no text follows.
            const bool carried = !packed || row.packedCarries;
            EXPECT_EQ(ReadGameObjectData(2, changes, *stream), carried);
            EXPECT_EQ(row.arrived(*receiver), carried);
            if (carried)
            {
                // The reader must take exactly what the writer put in; one bit too few or too many
                // would shift every value after it in a longer block.
                EXPECT_EQ(stream->BitsLeft(), 0);
            }
            // Each round makes objects 1 and 2 anew, so the manager has to let go of the old ones
            // first.
            GAMEOBJECTMANAGER()->Clear();
        }
    }
}

// Compares the paths by their points, since the receiver builds its own path object from the
// bytes.
TEST_F(PayloadWorld, ThePathGoesThroughTheRealMeshEndToEnd)
{
    for (const bool packed : {false, true})
    {
        SCOPED_TRACE(packed ? "packed" : "plain");
        GameObjectPtr sender = MakeObject(1);
        GameObjectPtr receiver = MakeObject(2);
        GivePath(*sender);
        const std::vector<cPosition> points = testsupport::PathPoints(GetObjectMeshPath(*sender));
        ASSERT_EQ(points.size(), 2u);
        const GameObjectDataChanges changes{{kDataPath, PayloadKey("ipathpointer")}};

        auto stream = NewPayloadStream(packed);
        WriteGameObjectData(*stream, 1, changes);
        // The length 36 (a header of 12 bytes and two points of 12), then the bytes themselves.
        EXPECT_EQ(stream->bitStream->GetBitsUsed(), (packed ? 10 : 16) + 36 * 8);
        ASSERT_TRUE(ReadGameObjectData(2, changes, *stream));
        EXPECT_EQ(testsupport::PathPoints(GetObjectMeshPath(*receiver)), points);
        EXPECT_TRUE(receiver->pathChanged);
        EXPECT_EQ(stream->BitsLeft(), 0);

        // An object without a path sends the length 0: the receiver drops its path and leaves
        // the flag as it is.
        sender->ClearPath();
        // The first read raised the flag. Lowering it here is what lets the check below show that
        // the length 0 does not raise it again.
        receiver->pathChanged = false;
        stream = NewPayloadStream(packed);
        WriteGameObjectData(*stream, 1, changes);
        // A packed 0 is the shortest 16-bit number: one bit for the high byte, one for the low
        // byte's upper half and 4 bits of value.
        EXPECT_EQ(stream->bitStream->GetBitsUsed(), packed ? 6 : 16);
        ASSERT_TRUE(ReadGameObjectData(2, changes, *stream));
        EXPECT_EQ(receiver->GetPath(), nullptr);
        EXPECT_FALSE(receiver->pathChanged);
        GAMEOBJECTMANAGER()->Clear();
    }
}

// Both sides have to skip the entry in the same way: if just one of them handled the length, the
// rest of the block would be read out of step.
TEST_F(PayloadWorld, WithoutAGroundMeshPathsAreNeitherWrittenNorRead)
{
    GameObjectPtr sender = MakeObject(1);
    GameObjectPtr receiver = MakeObject(2);
    GivePath(*sender);
    GivePath(*receiver, 300, 300);
    iMeshPath* kept = GetObjectMeshPath(*receiver);
    // Both paths are set before the mesh goes, so it is the missing mesh that stops the writer and
    // not a missing path.
    COLLISIONSYSTEM()->Unload();
    const GameObjectDataChanges changes{{kDataPath, PayloadKey("ipathpointer")}};
    auto stream = NewPayloadStream(false);
    WriteGameObjectData(*stream, 1, changes);
    EXPECT_EQ(stream->bitStream->GetBitsUsed(), 0);
    // With a mesh loaded these 16 bits would be the length 0 and would drop the receiver's path.
    // Here they must stay unread and the path must stay the same object.
    stream->Write(std::uint16_t{0});
    EXPECT_TRUE(ReadGameObjectData(2, changes, *stream));
    EXPECT_EQ(GetObjectMeshPath(*receiver), kept);
    EXPECT_EQ(stream->BitsLeft(), 16);
}

TEST_F(PayloadWorld, WithoutAGroundMeshAnObjectWithoutAPathKeepsTheBlockInStep)
{
    GameObjectPtr sender = MakeObject(1);
    GameObjectPtr receiver = MakeObject(2);
    COLLISIONSYSTEM()->Unload();
    const GameObjectDataChanges changes{{kDataPath, PayloadKey("ipathpointer")}};
    auto stream = NewPayloadStream(false);
    WriteGameObjectData(*stream, 1, changes);
    // With a mesh this sender would write the 16-bit length 0. Without one even that is left out,
    // because the reader will not look for it.
    EXPECT_EQ(stream->bitStream->GetBitsUsed(), 0);
    EXPECT_TRUE(ReadGameObjectData(2, changes, *stream));
    EXPECT_EQ(stream->BitsLeft(), 0);
}

// The limit comes from the length field: 12 + 5460 * 12 = 65532 bytes still fit, while one point
// more makes 65544 and no longer does.
TEST_F(PayloadWorld, APathTooLongForItsLengthGoesAsNoPath)
{
    GameObjectPtr sender = MakeObject(1);
    GameObjectPtr receiver = MakeObject(2);
    GivePath(*receiver);
    // A path of 5,500 points saves to 66,012 bytes, more than a 16-bit length announces.
    std::vector<cPosition> points;
    // The coordinates only have to stay on the mesh: x runs from 10 to 789 and starts again, y
    // climbs from 10 to 559.
    for (int i = 0; i < 5500; ++i)
    {
        points.push_back(testsupport::GroundPosition(mesh, 10 + i % 780, 10 + i / 10));
    }
    const std::string saved = pathfinding::EncodePath(points);
    ASSERT_EQ(saved.size(), 66012u);
    iMeshPath* longPath = mesh->readPath(saved.data(), static_cast<std::uint32_t>(saved.size()));
    ASSERT_NE(longPath, nullptr);
    SetObjectMeshPath(*sender, longPath);

    const GameObjectDataChanges changes{{kDataPath, PayloadKey("ipathpointer")}};
    auto stream = NewPayloadStream(false);
    WriteGameObjectData(*stream, 1, changes);
    // Only the length 0 goes out. A length cut to 16 bits would announce 66012 - 65536 = 476 bytes
    // and leave the remainder to be read as other values.
    EXPECT_EQ(stream->bitStream->GetBitsUsed(), 16);
    EXPECT_EQ(logs.Count(L"Path of game object 1 is 66012 bytes, more than 65535 can be sent; sent as no path"), 1);
    ASSERT_TRUE(ReadGameObjectData(2, changes, *stream));
    // The receiver started with a path, so finding none proves that the length 0 was read and
    // obeyed.
    EXPECT_EQ(receiver->GetPath(), nullptr);
}

TEST_F(PayloadWorld, ALongOf258IsFourBytesAndMarksTheReceiver)
{
    GameObjectPtr sender = MakeObject(1);
    GameObjectPtr receiver = MakeObject(2);
    sender->AddLong("price", 258);
    receiver->AddLong("price", 0);
    const GameObjectDataChanges changes{{kDataLong, PayloadKey("price")}};
    auto stream = NewPayloadStream(false);
    WriteGameObjectData(*stream, 1, changes);
    // 258 is 0x00000102, and the low byte goes first.
    EXPECT_EQ(BitsOf(*stream->bitStream), Bits("0x02 0x01 0x00 0x00"));
    ASSERT_TRUE(ReadGameObjectData(2, changes, *stream));
    EXPECT_EQ(*receiver->LongAt(PayloadKey("price")), 258);
    EXPECT_TRUE(receiver->IsLongChanged(PayloadKey("price")));
    // The object's set of changed keys is not the payload's business.
    receiver->Init(false, true);
    EXPECT_TRUE(receiver->GetChangedKeys().empty());
}

TEST_F(PayloadWorld, ChangeListsInBothForms)
{
    // Four different bytes, so that a swapped byte order shows.
    const KeyId key = 0x01020304;
    const GameObjectDataChanges changes{{5, key}, {40, 7}};
    auto plain = NewPayloadStream(false);
    WriteGameObjectDataChanges(*plain, changes);
    // The count 2 in 16 bits, then five bytes per entry: the code and the key with its low byte
    // first. Code 40 has no type, but the list carries it all the same; sorting out codes is left
    // to the value block.
    EXPECT_EQ(BitsOf(*plain->bitStream), Bits("0x02 0x00  0x05 0x04 0x03 0x02 0x01  0x28 0x07 0x00 0x00 0x00"));
    GameObjectDataChanges back;
    ASSERT_TRUE(ReadGameObjectDataChanges(*plain, back));
    EXPECT_EQ(back, changes);

    // Packed: one 64-bit unit per entry, the code in its lowest byte and the key above; the three
    // bytes between them are ignored by a reader.
    auto packed = NewPayloadStream(true);
    WriteGameObjectDataChanges(*packed, {{5, key}});
    std::uint16_t count = 0;
    std::int64_t unit = 0;
    ASSERT_TRUE(packed->Read(count) && packed->Read(unit));
    EXPECT_EQ(count, 1);
    // The key moved up by 32 bits, with the code 5 below it.
    EXPECT_EQ(static_cast<std::uint64_t>(unit), 0x0102030400000005u);
    auto noisy = NewPayloadStream(true);
    noisy->Write(std::uint16_t{1});
    noisy->Write(static_cast<std::int64_t>(0x01020304ABCDEF05u));
    ASSERT_TRUE(ReadGameObjectDataChanges(*noisy, back));
    EXPECT_EQ(back, (GameObjectDataChanges{{5, key}}));

    // No count at all is an empty list; a count the bits cannot hold fails before any sizing.
    auto empty = NewPayloadStream(false);
    EXPECT_TRUE(ReadGameObjectDataChanges(*empty, back));
    // The list still held an entry from the read before, so being empty now shows that the reader
    // clears what it is given.
    EXPECT_TRUE(back.empty());
    auto lying = NewPayloadStream(false);
    // 60000 entries of five bytes would need 300000 bytes, and five bytes follow.
    lying->Write(std::uint16_t{60000});
    lying->Write(std::uint8_t{5});
    lying->Write(key);
    EXPECT_FALSE(ReadGameObjectDataChanges(*lying, back));
    EXPECT_TRUE(back.empty());
}

// One stream serves the whole test, so the sizes below add up from call to call.
TEST_F(PayloadWorld, EmptyListsAndMissingVariablesCarryNothing)
{
    GameObjectPtr sender = MakeObject(1);
    GameObjectPtr receiver = MakeObject(2);
    receiver->AddLong("price", 9);
    auto stream = NewPayloadStream(false);
    WriteGameObjectData(*stream, 1, {});
    EXPECT_EQ(stream->bitStream->GetBitsUsed(), 0);
    EXPECT_TRUE(ReadGameObjectData(2, {}, *stream));
    EXPECT_EQ(DumpPayload(1, {}), "NO Gameobject data added! Please check sending!");

    // The sender lacks the variable: nothing is written, and the receiver reads nothing.
    const GameObjectDataChanges changes{{kDataLong, PayloadKey("price")}};
    WriteGameObjectData(*stream, 1, changes);
    EXPECT_EQ(stream->bitStream->GetBitsUsed(), 0);
    sender->AddLong("price", 4);
    WriteGameObjectData(*stream, 1, changes);
    // The missing object alone makes this fail, since an empty list succeeds for object 2 above.
    // Nothing is consumed, and the 32 bits of the long are still there for the next read.
    EXPECT_FALSE(ReadGameObjectData(3, {}, *stream)); // no object 3
    EXPECT_EQ(logs.Count(L"Game object data for object 3 dropped: there is no such object"), 1);
    // A receiver without the variable reads nothing and leaves the bits for what follows.
    GameObjectPtr bare = MakeObject(4);
    EXPECT_TRUE(ReadGameObjectData(4, changes, *stream));
    EXPECT_EQ(stream->BitsLeft(), 32);
    EXPECT_EQ(DumpPayload(99, changes), "Could not get object with id: 99");
}

TEST_F(PayloadWorld, AnUnknownCodeBetweenTwoEntriesIsPassedOver)
{
    GameObjectPtr sender = MakeObject(1);
    GameObjectPtr receiver = MakeObject(2);
    sender->AddLong("price", 258);
    sender->AddFloat("speed", 2.5f);
    receiver->AddLong("price", 0);
    receiver->AddFloat("speed", 0.0f);
    // The middle entry uses a key the objects do have, so it is the code 40 that is refused and
    // not the key.
    const GameObjectDataChanges changes{
        {kDataLong, PayloadKey("price")}, {40, PayloadKey("speed")}, {kDataFloat, PayloadKey("speed")}};
    auto stream = NewPayloadStream(false);
    WriteGameObjectData(*stream, 1, changes);
    // 32 bits for the long and 32 for the float. The unknown entry adds none, and the reader must
    // skip it without moving, or the float would be read from the wrong place.
    EXPECT_EQ(stream->bitStream->GetBitsUsed(), 64);
    ASSERT_TRUE(ReadGameObjectData(2, changes, *stream));
    EXPECT_EQ(*receiver->LongAt(PayloadKey("price")), 258);
    EXPECT_EQ(*receiver->FloatAt(PayloadKey("speed")), 2.5f);
    // The dump prints the code as a character, and 40 is the opening bracket; hence the odd pair
    // of brackets in the text.
    EXPECT_EQ(DumpPayload(1, changes), "\n[1] animals\\lion\nprice = 258\nObject doesn't have data (speed) or invalid "
                                       "datatype (()\nspeed = 2.5");
}

TEST_F(PayloadWorld, AKeyListedTwiceIsReadTwiceAndTheSecondValueStays)
{
    GameObjectPtr sender = MakeObject(1);
    GameObjectPtr receiver = MakeObject(2);
    sender->AddShort("level", 3);
    receiver->AddShort("level", 0);
    const GameObjectDataChanges changes{{kDataShort, PayloadKey("level")}, {kDataShort, PayloadKey("level")}};
    auto stream = NewPayloadStream(false);
    WriteGameObjectData(*stream, 1, changes);
    // The writer does not look for repeats: the list alone decides how many values the block
    // holds.
    EXPECT_EQ(BitsOf(*stream->bitStream), Bits("0x03 0x00 0x03 0x00"));
    // Written by hand, because the real writer would send the same value twice and the order could
    // not be seen.
    auto crafted = NewPayloadStream(false);
    crafted->Write(std::int16_t{1});
    crafted->Write(std::int16_t{2});
    ASSERT_TRUE(ReadGameObjectData(2, changes, *crafted));
    EXPECT_EQ(*receiver->ShortAt(PayloadKey("level")), 2);
}

// The translation is marked but not listed, so its flag has to survive.
TEST_F(PayloadWorld, ClearingFlagsOfListedVariablesOnly)
{
    GameObjectPtr object = MakeObject(1);
    object->AddLong("price", 1);
    object->AddFloat("speed", 1.0f);
    object->AddVec3("translation", Vec3f());
    object->SetLongChanged(PayloadKey("price"));
    object->SetFloatChanged(PayloadKey("speed"));
    object->SetVec3Changed(PayloadKey("translation"));
    object->pathChanged = true;
    logs.Clear();
    // The missing key stands between two good ones: it must be passed over without a log line and
    // without ending the walk. The path entry takes any key, here 0, since an object has one path.
    ClearGameObjectDataChanged(1, {{kDataLong, PayloadKey("price")},
                                   {kDataVec3, PayloadKey("missing")},
                                   {kDataFloat, PayloadKey("speed")},
                                   {kDataPath, 0}});
    EXPECT_FALSE(object->IsLongChanged(PayloadKey("price")));
    EXPECT_FALSE(object->IsFloatChanged(PayloadKey("speed")));
    EXPECT_TRUE(object->IsVec3Changed(PayloadKey("translation")));
    EXPECT_FALSE(object->pathChanged);
    EXPECT_TRUE(logs.Lines().empty());
    ClearGameObjectDataChanged(99, {{kDataLong, PayloadKey("price")}}); // no such object: nothing happens
}

TEST_F(PayloadWorld, DumpShowsEachKindAsText)
{
    GameObjectPtr object = MakeObject(17);
    object->AddBool("open", true);
    object->AddChar("letter", 'A');
    // Seven digits on purpose: a text stream shows six significant ones by default, which gives
    // 1.23457e+06.
    object->AddDouble("weight", 1234567.0);
    object->AddWString("title", L"L\u00f6we");
    object->AddLongList("ids", {1, -2, 3});
    object->AddVec3("translation", Vec3f(1.0f, 2.5f, -3.0f));
    object->AddPosition("position", cPosition{4, 5, 6});
    GivePath(*object);
    const cPosition end = testsupport::GroundPosition(mesh, 700, 650);
    const GameObjectDataChanges changes{{kDataBool, PayloadKey("open")},        {kDataChar, PayloadKey("letter")},
                                        {kDataDouble, PayloadKey("weight")},    {kDataWString, PayloadKey("title")},
                                        {kDataLongList, PayloadKey("ids")},     {kDataLong, PayloadKey("missing")},
                                        {kDataVec3, PayloadKey("translation")}, {kDataPosition, PayloadKey("position")},
                                        {kDataPath, PayloadKey("ipathpointer")}};
    // A known code whose variable is missing leaves an empty line, which is the double line break
    // after the ids. The wide text comes out with one byte per character, so U+00F6 becomes the
    // byte F6. Of the path only its last point is shown.
    EXPECT_EQ(DumpPayload(17, changes),
              "\n[17] animals\\lion\nopen = 1\nletter = A\nweight = 1.23457e+06\ntitle = L\xf6we\n"
              "ids = 1,-2,3\n\ntranslation = 1,2.5,-3\nposition = 4,5,6\npath = ->" +
                  std::to_string(end.x) + "," + std::to_string(end.y) + "," + std::to_string(end.cell));
    object->ClearPath();
    EXPECT_EQ(DumpPayload(17, {{kDataPath, 0}}), "\n[17] animals\\lion\npath = 0");
}

// Uses one block with every code in it and the path at the end, so that the cuts fall inside each
// kind of value, count and length.
TEST_F(PayloadWorld, DamagedBlocksFailWithoutReadingPastThem)
{
    GameObjectPtr sender = MakeObject(1);
    GameObjectPtr receiver = MakeObject(2);
    const std::vector<CodeRow> rows = EveryCode();
    GameObjectDataChanges changes;
    for (const CodeRow& row : rows)
    {
        row.addValue(*sender);
        row.addOther(*receiver);
        changes.push_back({row.code, PayloadKey(row.key)});
    }
    GivePath(*sender);
    changes.push_back({kDataPath, 0});
    auto full = NewPayloadStream(false);
    WriteGameObjectData(*full, 1, changes);
    const std::int32_t bits = full->bitStream->GetBitsUsed();
    // Every block cut short fails, never reading beyond its end.
    for (std::int32_t cut = 0; cut < bits; cut += 3)
    {
        auto shortBits = FirstBits(*full->bitStream, cut);
        // The true says that the bits are borrowed: shortBits keeps them, and its read position
        // can be checked after the call.
        NetStream stream(shortBits.get(), true, false);
        EXPECT_FALSE(ReadGameObjectData(2, changes, stream)) << cut;
        EXPECT_LE(shortBits->GetReadOffset(), cut);
    }
    EXPECT_GE(logs.Count(L"Game object data for object 2 cut short"), 1);

    // A list count beyond the block fails before anything is sized.
    receiver->AddLongList("ids", {});
    auto lying = NewPayloadStream(false);
    // A count of 65535 longs would need 262140 bytes, and only four follow.
    lying->Write(std::uint16_t{65535});
    lying->Write(std::int32_t{1});
    EXPECT_FALSE(ReadGameObjectData(2, {{kDataLongList, PayloadKey("ids")}}, *lying));
    EXPECT_TRUE(receiver->LongListAt(PayloadKey("ids"))->empty());
}

// Bytes that arrive whole but make no path are not a damaged block: the read succeeds and only the
// path is lost.
TEST_F(PayloadWorld, PathBytesTheMeshRefusesLeaveNoPath)
{
    GameObjectPtr receiver = MakeObject(2);
    receiver->AddLong("price", 0);
    GivePath(*receiver);
    auto stream = NewPayloadStream(false);
    const std::string garbage = "not a path";
    // The length 10 matches the bytes that follow, so the block itself is well formed and only the
    // mesh can object.
    stream->Write(static_cast<std::uint16_t>(garbage.size()));
    stream->bitStream->Write(garbage.data(), static_cast<std::uint32_t>(garbage.size()));
    // Stands behind the path to show where the reader is once the path has been refused.
    stream->Write(std::int32_t{77});
    logs.Clear();
    ASSERT_TRUE(ReadGameObjectData(2, {{kDataPath, 0}, {kDataLong, PayloadKey("price")}}, *stream));
    EXPECT_EQ(receiver->GetPath(), nullptr);
    // The old path is gone and the flag is up, whereas the length 0 leaves the flag as it was.
    EXPECT_TRUE(receiver->pathChanged);
    EXPECT_EQ(logs.Count(L"Path of game object 2 refused by the ground mesh; it has no path"), 1);
    // The stream stays in step: the value after the path is read.
    EXPECT_EQ(*receiver->LongAt(PayloadKey("price")), 77);
}
