// The client and location-service messages: every class through plain and packed streams, the
// bytes of chosen bodies, the shared bodies and the dump texts.
#include "OnlineWorld.h"
#include "StreamBits.h"

#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/ObjectOperator.h"
#include "base/Network/GameObjectData.h"
#include "base/Network/NetMessageFactory.h"
#include "base/Network/NetMessages/ClientCreateLocation.h"
#include "base/Network/NetMessages/ClientLocationMessages.h"
#include "base/Network/NetMessages/ClientLoginMessages.h"
#include "base/Network/NetMessages/ClientObjectMessages.h"
#include "base/Network/NetMessages/GroundMessages.h"
#include "base/Network/NetMessages/LocationServiceAvatarMessages.h"
#include "base/Network/NetMessages/LocationServiceObjectMessages.h"
#include "base/Network/NetMessages/OnlineMessageCreators.h"
#include "base/Network/NetStream.h"
#include "base/utils/BitStream.h"

#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace
{
// The round-trip test creates an object under this id, because the update messages take the values
// of their entries from it.
constexpr std::uint32_t kObject = 0x01020304;

// One row of the round-trip table. A row holds a maker and not a message, so the plain and the
// packed run each start from a fresh one.
struct MessageCase
{
    const char* name;
    std::function<std::unique_ptr<NetMessage>()> make;
    // Header and body in a plain stream.
    std::int32_t plainBits;
    // Whether a packed stream carries it (narrow texts are not carried there).
    bool packedReads;
};

// Builds a default message, lets the caller set its fields and returns it as the base type, so
// that rows of different classes fit one table. M must be named at the call, because it cannot be
// deduced from a lambda.
template <class M> std::unique_ptr<NetMessage> Filled(const std::function<void(M&)>& fill)
{
    auto message = std::make_unique<M>();
    fill(*message);
    return message;
}

// Non-default values in every field; the tail messages take their blocks from the world.
std::vector<MessageCase> AllMessages()
{
    // Used by the four classes whose header carries a time stamp. Their plain header is 80 bits
    // long, against 40 for the others.
    auto stamped = [](NetMessage& m) { m.timeStamp = 0x0A0B0C0D; };
    return {
        {"ClientLoginData",
         []
         {
             return Filled<ClientLoginData>(
                 [](auto& m)
                 {
                     // The 144 bits are 40 of header, 16 for the text length, 72 for eight
                     // characters and a terminator, and 16 for the port.
                     m.contextId = 77;
                     m.objectServiceAddress = "10.0.0.7";
                     m.objectServicePort = 2000;
                 });
         },
         144, false},
        {"ClientLoginFailed", [] { return Filled<ClientLoginFailed>([](auto& m) { m.reason = "busy"; }); }, 96, false},
        {"ClientUpdateLocationList",
         []
         {
             return Filled<ClientUpdateLocationList>(
                 [](auto& m)
                 {
                     // The names account for 104 of the 240 bits: 16 + 32 for the three letters
                     // and 16 + 40 for the four, terminators included. The next row leaves them
                     // out and arrives at 136.
                     m.locationIds = {4, -9};
                     m.locationNames = {"zoo", "park"};
                 });
         },
         240, false},
        {"ClientUpdateLocationList without names",
         [] { return Filled<ClientUpdateLocationList>(
                  [](auto& m) {
                      // With no names in the list there is no narrow text to lose, so this row
                      // also reads back from a packed stream.
                      m.locationIds = {4, -9};
                  }); }, 136, true},
        {"ClientCreateLocation",
         []
         {
             return Filled<ClientCreateLocation>(
                 [](auto& m)
                 {
                     m.locationId = 3;
                     m.locationName = "Savanna";
                     m.cellsPerTileSide = 17;
                     m.tileCount = 4;
                     m.cellSize = 200.0f;
                     // The value needs more than 32 bits, so a time cut to 32 bits would not
                     // survive the trip.
                     m.aiTime = 0x123456789LL;
                     // The lowest byte is the day, 0x0F = 15, the next is the month, 3, and the
                     // upper half is the year, 0x07DA = 2010.
                     m.startDate = 0x07DA030F;
                     m.minWeather = 0.1f;
                     m.maxWeather = 0.9f;
                     m.minTemperature = -5.0f;
                     m.maxTemperature = 35.0f;
                     m.minWind = 1.0f;
                     m.maxWind = 8.0f;
                     m.minFog = 0.2f;
                     m.maxFog = 0.4f;
                     // Wide texts go out with one byte per character: this one takes 16 bits of
                     // length and 40 for four letters and a terminator.
                     m.groundTexture = L"sand";
                     m.groundTextureFolder = L"ground2";
                     m.panoramaTexture = L"panorama3";
                     m.panoramaFolder = L"env";
                     m.waterColor = NiColorA(0.1f, 0.2f, 0.3f, 0.4f);
                     // Gives 0, 0.5 and so on up to 8.5. The values all differ, so two exchanged
                     // parameters would change the bits.
                     for (int i = 0; i < 18; ++i)
                     {
                         m.waterParameters.push_back(0.5f * static_cast<float>(i));
                     }
                     // Each flag takes a single bit, which is why the total of 1730 is two more
                     // than a multiple of eight.
                     m.waterCullFlag = true;
                     m.waterWireframe = true;
                     m.waterMove0 = {1.5f, -2.5f};
                     m.waterMove1 = {0.25f, 4.0f};
                 });
         },
         1730, false},
        {"ClientCreateLocationFinished",
         [] { return Filled<ClientCreateLocationFinished>([](auto& m) { m.contextId = 5; }); }, 40, true},
        {"ClientCreateLocationFailed",
         []
         {
             return Filled<ClientCreateLocationFailed>(
                 [](auto& m)
                 {
                     // 40 bits of header, 32 of location id and 56 of text make the 128.
                     m.locationId = 3;
                     m.reason = "full";
                 });
         },
         128, false},
        {"ClientDestroyLocation", [] { return Filled<ClientDestroyLocation>([](auto& m) { m.locationId = -3; }); }, 72,
         true},
        {"ClientUpdateLocationGround",
         []
         {
             return Filled<ClientUpdateLocationGround>(
                 [](auto& m)
                 {
                     m.locationId = 3;
                     // The message names cells only by number. These two are the ones the
                     // round-trip test marks before it writes anything.
                     m.cells = {5, 6};
                 });
         },
         536, true},
        {"ClientUpdateLocationWater",
         []
         {
             return Filled<ClientUpdateLocationWater>(
                 [](auto& m)
                 {
                     m.locationId = 3;
                     m.waterHeight = -12.5f;
                 });
         },
         104, true},
        {"ClientCreateLocationObject",
         []
         {
             return Filled<ClientCreateLocationObject>(
                 [](auto& m)
                 {
                     m.locationId = 3;
                     // The top bit is set, so an id treated as signed on the way would show in the
                     // dump as a negative number.
                     m.objectId = 0xFFFFFFF0u;
                     m.objectName = L"zebra";
                     m.folderName = L"animal";
                 });
         },
         240, true},
        {"ClientDestroyLocationObject",
         []
         {
             return Filled<ClientDestroyLocationObject>(
                 [](auto& m)
                 {
                     m.locationId = 3;
                     m.objectId = 12;
                 });
         },
         104, true},
        {"ClientUpdateLocationObject",
         [stamped]
         {
             return Filled<ClientUpdateLocationObject>(
                 [&](auto& m)
                 {
                     stamped(m);
                     m.locationId = 3;
                     m.objectId = kObject;
                     // The kind must match the variable of that name on the object. In the 304
                     // bits, 80 are header, 64 the two ids, 16 the count, 80 the two entries and
                     // 64 their values.
                     m.AddEntry(kDataLong, PayloadKey("price"));
                     m.AddEntry(kDataFloat, PayloadKey("speed"));
                 });
         },
         304, true},
        {"ClientLocationObjectOperation",
         []
         {
             return Filled<ClientLocationObjectOperation>(
                 [](auto& m)
                 {
                     m.contextId = 8;
                     m.objectId = kObject;
                     // The operand has no length field, so the 152 bits are 40 of header, 32 each
                     // for object, key and operand, and 16 for the two codes.
                     m.SetOperation(2.5f, kOperatorAdd, PayloadKey("speed"));
                 });
         },
         152, true},
        {"ClientMoveLocationObject",
         [stamped]
         {
             return Filled<ClientMoveLocationObject>(
                 [&](auto& m)
                 {
                     stamped(m);
                     m.locationId = 3;
                     m.objectId = kObject;
                     // Translation and rotation have opposite signs, so a reader that swapped them
                     // would not reproduce the message.
                     m.translation = NiPoint3(1.0f, 2.0f, 3.0f);
                     m.rotation = NiPoint3(-1.0f, -2.0f, -3.0f);
                     // The animation takes 16 bits. With 80 of header, 64 of ids and six floats of
                     // 32 bits this gives 352.
                     m.animation = 40;
                 });
         },
         352, true},
        {"LocationServiceCreateObject",
         []
         {
             return Filled<LocationServiceCreateObject>(
                 [](auto& m)
                 {
                     m.contextId = 3;
                     m.objectName = L"zebra";
                     m.folderName = L"animal";
                     m.userId = 21;
                     // Two 32-bit ids and the texts of 64 and 72 bits follow the 40-bit header,
                     // 240 in all.
                     m.requestedObjectId = 500;
                 });
         },
         240, true},
        {"LocationServiceDestroyObject",
         []
         {
             return Filled<LocationServiceDestroyObject>(
                 [](auto& m)
                 {
                     m.userId = 21;
                     m.objectId = 12;
                 });
         },
         104, true},
        {"LocationServiceUpdateObject",
         [stamped]
         {
             return Filled<LocationServiceUpdateObject>(
                 [&](auto& m)
                 {
                     stamped(m);
                     m.contextId = 3;
                     m.objectId = kObject;
                     m.AddEntry(kDataLong, PayloadKey("price"));
                     m.AddEntry(kDataFloat, PayloadKey("speed"));
                 });
         },
         304, true},
        {"LocationServiceObjectOperation",
         []
         {
             return Filled<LocationServiceObjectOperation>(
                 [](auto& m)
                 {
                     m.contextId = 3;
                     m.objectId = kObject;
                     m.SetOperation(2.5f, kOperatorSet, PayloadKey("speed"));
                 });
         },
         152, true},
        {"LocationServiceUpdateLocationGround",
         []
         {
             return Filled<LocationServiceUpdateLocationGround>(
                 [](auto& m)
                 {
                     m.contextId = 3;
                     m.cells = {5, 6};
                 });
         },
         536, true},
        {"LocationServiceEnterAvatar",
         []
         {
             return Filled<LocationServiceEnterAvatar>(
                 [](auto& m)
                 {
                     m.userId = 21;
                     m.reserved = 2;
                     // Six letters, a terminator and the length take 72 bits, added to 40 of
                     // header and two 32-bit fields.
                     m.userName = "Keeper";
                 });
         },
         176, false},
        {"LocationServiceLeaveAvatar",
         []
         {
             return Filled<LocationServiceLeaveAvatar>(
                 [](auto& m)
                 {
                     m.userId = 21;
                     // The default is true, so false shows that the flag really travels. It is one
                     // bit, which makes the total 73.
                     m.saveAvatar = false;
                 });
         },
         73, true},
        {"LocationServiceMoveObject",
         [stamped]
         {
             return Filled<LocationServiceMoveObject>(
                 [&](auto& m)
                 {
                     stamped(m);
                     // This field stands where the client's move message has its location id, and
                     // both messages are 352 bits long.
                     m.reserved = 2;
                     m.objectId = kObject;
                     m.translation = NiPoint3(1.0f, 2.0f, 3.0f);
                     m.rotation = NiPoint3(-1.0f, -2.0f, -3.0f);
                     m.animation = 40;
                 });
         },
         352, true},
        {"LocationServiceCreateUserObject",
         []
         {
             return Filled<LocationServiceCreateUserObject>(
                 [](auto& m)
                 {
                     m.objectName = L"zebra";
                     m.folderName = L"animal";
                     m.userId = 21;
                     // Again the opposite of the default, sent as the one bit that makes the total
                     // 209.
                     m.addToInventory = false;
                 });
         },
         209, true},
    };
}
} // namespace

// Written, made again by the factory and written again, a message gives the same bits and the
// same dump: every field travels and is read back into its place. Classes with narrow texts do
// not read back from packed streams.
TEST_F(OnlineWorld, EveryMessageRoundTripsThroughTheFactory)
{
    // The object and the cells must exist before the first message is written, because the update
    // and ground messages draw on them while writing.
    GameObjectPtr object = MakeObject(kObject);
    object->AddLong("price", 258);
    object->AddFloat("speed", 1.25f);
    MarkCell(5, 0.5f);
    MarkCell(6, 0.25f);
    for (const MessageCase& row : AllMessages())
    {
        for (bool packed : {false, true})
        {
            SCOPED_TRACE(std::string(row.name) + (packed ? " packed" : " plain"));
            std::unique_ptr<NetMessage> sent = row.make();
            auto stream = Written(*sent, packed);
            // The text has one character per bit, so its size is the length of the message in
            // bits.
            const std::string bits = BitsOf(*stream->bitStream);
            if (!packed)
            {
                EXPECT_EQ(static_cast<std::int32_t>(bits.size()), row.plainBits);
            }
            std::unique_ptr<NetMessage> back = Remade(sent->id, *stream);
            if (packed && !row.packedReads)
            {
                // A refused message leaves nothing to compare, so the run goes on with the next
                // case.
                EXPECT_EQ(back, nullptr);
                continue;
            }
            ASSERT_NE(back, nullptr);
            // Bits left over would mean a field that is written but not read.
            EXPECT_EQ(stream->BitsLeft(), 0);
            EXPECT_EQ(back->Dump(), sent->Dump());
            // Writing the copy again also covers the fields that the dump does not mention.
            EXPECT_EQ(BitsOf(*Written(*back, packed)->bitStream), bits);
        }
    }
    EXPECT_TRUE(logs.Lines().empty());
}

TEST_F(OnlineWorld, CreatorsCoverBothFamilies)
{
    std::vector<int> ids;
    for (const auto& entry : ClientMessageCreators())
    {
        ids.push_back(entry.id);
    }
    for (const auto& entry : LocationServiceMessageCreators())
    {
        ids.push_back(entry.id);
    }
    // Comparing whole vectors makes order and repetition count: the client creators come first,
    // then those of the location service.
    EXPECT_EQ(ids, (std::vector<int>{3,  4,  9,  10, 11, 12, 13, 14, 15, 17, 18, 19,
                                     20, 21, 36, 37, 39, 40, 41, 42, 43, 44, 49}));
    // Each creator makes its own class: a stream with another id is refused.
    ClientDestroyLocation destroy;
    auto stream = Written(destroy, false);
    // The stream holds a ClientDestroyLocation, while the id asks for the creator of another
    // class, so null is expected and not a message filled with the wrong data.
    EXPECT_EQ(Remade(MID_CLIENT_CREATELOCATIONFINISHED, *stream), nullptr);
}

TEST(OnlineMessages, DefaultsAndHeaderFlags)
{
    ClientLoginFailed failed;
    EXPECT_EQ(failed.reason, "no reason given");
    ClientCreateLocation location;
    EXPECT_EQ(location.locationName, "notInitialized");
    EXPECT_EQ(location.groundTexture, L"gras");
    EXPECT_EQ(location.panoramaTexture, L"panorama0");
    // Without a folder registry a key names its own folder.
    EXPECT_EQ(location.groundTextureFolder, L"ground");
    EXPECT_EQ(location.panoramaFolder, L"environment");
    EXPECT_EQ(ClientCreateLocationFailed().reason, "Error");
    EXPECT_EQ(LocationServiceEnterAvatar().userName, "Default User");
    EXPECT_TRUE(LocationServiceLeaveAvatar().saveAvatar);
    EXPECT_TRUE(LocationServiceCreateUserObject().addToInventory);

    // A plain array is needed, since a vector would have to copy its initializers and a unique_ptr
    // cannot be copied.
    const std::pair<std::unique_ptr<NetMessage>, bool> stamps[] = {
        {std::make_unique<ClientUpdateLocationObject>(), true},
        {std::make_unique<ClientMoveLocationObject>(), true},
        {std::make_unique<LocationServiceUpdateObject>(), true},
        {std::make_unique<LocationServiceMoveObject>(), true},
        {std::make_unique<ClientUpdateLocationGround>(), false},
        {std::make_unique<LocationServiceUpdateLocationGround>(), false},
        {std::make_unique<ClientDestroyLocationObject>(), false},
        {std::make_unique<LocationServiceCreateObject>(), false},
    };
    for (const auto& [message, stamped] : stamps)
    {
        // The message name is added to the failure output, because the loop alone would not tell
        // which class broke the rule.
        EXPECT_EQ(message->hasTimeStamp, stamped) << GetNetMessageName(message->id);
    }
    // The object id comes before the location id in the constructor. Both are plain numbers, so an
    // exchange would go unnoticed without these two checks.
    ClientUpdateLocationObject update(12, 4);
    EXPECT_EQ(update.objectId, 12u);
    EXPECT_EQ(update.locationId, 4);
    EXPECT_EQ(LocationServiceUpdateObject(12).objectId, 12u);
}

TEST(OnlineMessages, BodyBytes)
{
    // Gives header and body as one bit text. The offsets below therefore start at 40, after eight
    // bits of message id and 32 of context id, or at 80 with a time stamp.
    auto plain = [](NetMessage& message)
    {
        auto stream = NewPayloadStream(false);
        message.Write(stream.get());
        return BitsOf(*stream->bitStream);
    };
    ClientCreateLocationFinished finished;
    EXPECT_EQ(plain(finished), Bits("0x0B 0x00 0x00 0x00 0x00"));

    ClientDestroyLocation destroy;
    destroy.locationId = 5;
    // The four zero bytes are the context id from the header; the location id comes after them.
    EXPECT_EQ(plain(destroy), Bits("0x0D 0x00 0x00 0x00 0x00  0x05 0x00 0x00 0x00"));

    ClientUpdateLocationWater water;
    water.waterHeight = 2.5f;
    // Bit 72 is past the header and the location id, so only the height remains, 2.5f = 0x40200000
    // lowest byte first.
    EXPECT_EQ(plain(water).substr(72), Bits("0x00 0x00 0x20 0x40"));

    // Day 15, month 3, 2010: after location, cells per tile, tiles, cell size and the name.
    ClientCreateLocation location;
    // An empty name has a known size of 24 bits, 16 for the length and eight for the terminator,
    // which fixes the offset of the date.
    location.locationName = "";
    location.startDate = 15 | (3 << 8) | (2010 << 16);
    // 40 is the header, 128 the four fields, 24 the empty name and 64 the time, so the date starts
    // at bit 256. 2010 is 0x07DA and goes out as 0xDA 0x07.
    EXPECT_EQ(plain(location).substr(40 + 128 + 24 + 64, 32), Bits("0x0F 0x03 0xDA 0x07"));

    ClientLoginFailed failed;
    // The length 0x10 = 16 counts the 15 characters of the default reason and the terminator.
    EXPECT_EQ(plain(failed).substr(40),
              Bits("0x10 0x00") +
                  Bits("0x6E 0x6F 0x20 0x72 0x65 0x61 0x73 0x6F 0x6E 0x20 0x67 0x69 0x76 0x65 0x6E 0x00"));
    auto packed = NewPayloadStream(true);
    failed.Write(packed.get());
    // After the id there is just the context id, whose value 0 takes eight bits. The reason is
    // left out without a mark, so the read below fails.
    EXPECT_EQ(BitsOf(*packed->bitStream), Bits("0x04 1111 0000"));
    ClientLoginFailed notRead;
    EXPECT_FALSE(notRead.Read(packed.get()));

    LocationServiceEnterAvatar enter;
    // 104 skips the header and two 32-bit fields. 0x0D = 13 is the 12 characters of "Default User"
    // and a terminator, and 0x44 is its first letter.
    EXPECT_EQ(plain(enter).substr(104, 16 + 8), Bits("0x0D 0x00 0x44"));
    auto enterPacked = NewPayloadStream(true);
    enter.Write(enterPacked.get());
    LocationServiceEnterAvatar enterBack;
    EXPECT_FALSE(enterBack.Read(enterPacked.get()));

    LocationServiceLeaveAvatar leave;
    leave.userId = 9;
    // The last 1 is the single bit of saveAvatar, which is true by default.
    EXPECT_EQ(plain(leave).substr(40), Bits("0x09 0x00 0x00 0x00 1"));

    LocationServiceCreateUserObject user;
    user.addToInventory = false;
    const std::string userBits = plain(user);
    EXPECT_EQ(userBits.back(), '0');
    // The header, two empty texts of 16 + 8 bits, the user id and one flag bit add up to 121, with
    // no padding to a full byte.
    EXPECT_EQ(userBits.size(), 40u + 16 + 8 + 16 + 8 + 32 + 1);

    // Rotation travels before translation.
    ClientMoveLocationObject move;
    move.rotation = NiPoint3(1.0f, 0.0f, 0.0f);
    // The header's 80 bits and two ids of 32 bits come first. 1.0f is 0x3F800000, lowest byte
    // first.
    EXPECT_EQ(plain(move).substr(80 + 64, 32), Bits("0x00 0x00 0x80 0x3F"));
}

// 18 and 37, 21 and 44 share their bodies.
TEST(OnlineMessages, SharedBodiesHaveTheSameBytes)
{
    // The header is cut off because it starts with the message id, which differs between the two
    // classes of a pair.
    auto body = [](NetMessage& message, std::size_t header)
    {
        auto stream = NewPayloadStream(false);
        message.Write(stream.get());
        return BitsOf(*stream->bitStream).substr(header);
    };
    ClientMoveLocationObject clientMove;
    LocationServiceMoveObject serviceMove;
    // The two fields have different names but take the same place in the body, so they need equal
    // values for the comparison.
    clientMove.locationId = serviceMove.reserved = 7;
    clientMove.objectId = serviceMove.objectId = 99;
    clientMove.rotation = serviceMove.rotation = NiPoint3(0.5f, 1.5f, 2.5f);
    clientMove.translation = serviceMove.translation = NiPoint3(10.0f, 20.0f, 30.0f);
    // 300 does not fit one byte, so both bytes of the animation are compared.
    clientMove.animation = serviceMove.animation = 300;
    EXPECT_EQ(body(clientMove, 80), body(serviceMove, 80));

    ClientDestroyLocationObject clientDestroy;
    LocationServiceDestroyObject serviceDestroy;
    // Here the client's location id and the service's user id share a place.
    clientDestroy.locationId = serviceDestroy.userId = 4;
    clientDestroy.objectId = serviceDestroy.objectId = 12;
    EXPECT_EQ(body(clientDestroy, 40), body(serviceDestroy, 40));
}

TEST_F(OnlineWorld, DumpTexts)
{
    GameObjectPtr object = MakeObject(kObject);
    // The update dumps below list values, and these are looked up in this object.
    object->AddLong("price", 258);

    ClientUpdateLocationWater water;
    water.waterHeight = 2.5f;
    EXPECT_EQ(water.Dump(), "Type: MID_CLIENT_UPDATELOCATIONWATER\n\nWaterheight = 2.5");
    water.waterHeight = 1.0f / 3.0f;
    // Six significant digits are printed, so the dump does not show the exact float.
    EXPECT_EQ(water.Dump(), "Type: MID_CLIENT_UPDATELOCATIONWATER\n\nWaterheight = 0.333333");

    ClientCreateLocationObject create;
    create.objectId = 7;
    create.folderName = L"animal";
    create.objectName = L"zebra";
    // The folder comes before the name, although the name is the first of the two in the
    // constructor-free setup of the other tests.
    EXPECT_EQ(create.Dump(), "Type: MID_CLIENT_CREATELOCATIONOBJECT\n\n[7] animal\\zebra\n");

    ClientDestroyLocationObject destroy;
    destroy.objectId = 0xFFFFFFFFu;
    // The id is printed as unsigned, not as -1, and the text ends in a space without a line end.
    EXPECT_EQ(destroy.Dump(), "Type: MID_CLIENT_DESTROYLOCATIONOBJECT\n\n[4294967295] ");

    LocationServiceCreateObject request;
    request.folderName = L"animal";
    request.objectName = L"zebra";
    // No id was set on the request, so the brackets show the default 0.
    EXPECT_EQ(request.Dump(), "Type: MID_LOCATIONSERVICE_CREATEOBJECT\n\n[0] animal\\zebra\n");

    LocationServiceDestroyObject remove;
    remove.objectId = 12;
    EXPECT_EQ(remove.Dump(), "Type: MID_LOCATIONSERVICE_DESTROYOBJECT\n\n[12] ");

    // The object updates carry the time-stamp block, so their base text has the delay line.
    ClientUpdateLocationObject update(kObject, 3);
    update.AddEntry(kDataLong, PayloadKey("price"));
    std::ostringstream listed;
    // The expected middle part comes from the function that lists object data, so this test fixes
    // only the frame around it.
    DumpGameObjectData(kObject, update.changes, listed);
    // A delay of -1 is what a message without a time stamp set shows.
    EXPECT_EQ(update.Dump(), "Type: MID_CLIENT_UPDATELOCATIONOBJECT\nDelay: -1\n\n" + listed.str() + "\n");
    LocationServiceUpdateObject serviceUpdate(kObject);
    serviceUpdate.AddEntry(kDataLong, PayloadKey("price"));
    EXPECT_EQ(serviceUpdate.Dump(), "Type: MID_LOCATIONSERVICE_UPDATEOBJECT\nDelay: -1\n\n" + listed.str() + "\n");
    // Makes sure the listing really contains the value; otherwise two equally empty texts would
    // satisfy the checks above.
    EXPECT_NE(listed.str().find("258"), std::string::npos);

    ClientLocationObjectOperation operation;
    operation.objectId = 17;
    operation.SetOperation(2.5f, kOperatorSet, PayloadKey("price"));
    EXPECT_EQ(operation.Dump(), "Type: MID_CLIENT_LOCATIONOBJECTOPERATION\n" + operation.DumpText());
    // The check above compares the message with its own text, so the literal is needed to fix what
    // that text is.
    EXPECT_EQ(operation.DumpText(), "\nObjectID = 17\nHashkey = price\nOperator = 5\nData = 2.5\n\n");
    LocationServiceObjectOperation serviceOperation;
    serviceOperation.objectId = 17;
    serviceOperation.SetOperation(2.5f, kOperatorSet, PayloadKey("price"));
    // The expected text is taken from the client's message, which shows that both families
    // describe the same operation alike.
    EXPECT_EQ(serviceOperation.Dump(), "Type: MID_LOCATIONSERVICE_OBJECTOPERATION\n" + operation.DumpText());
}
