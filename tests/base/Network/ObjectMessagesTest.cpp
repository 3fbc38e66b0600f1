// The object-service messages, the replay record of a game object's changes, and object
// operations from their bytes to the variable they change.
#include "PayloadWorld.h"
#include "StreamBits.h"

#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/ObjectOperator.h"
#include "base/Network/NetMessageFactory.h"
#include "base/Network/NetMessages/ObjectOperationMessage.h"
#include "base/Network/NetMessages/ObjectServiceMessages.h"
#include "base/Network/NetMessages/RecordUpdateGameObject.h"
#include "base/Network/NetStream.h"
#include "base/utils/BitStream.h"

#include <functional>
#include <memory>

namespace
{
// The operation after its trip through a stream.
ObjectOperationMessage ThroughStream(const ObjectOperationMessage& sent)
{
    // The argument selects the plain form; true would select the packed one.
    auto stream = NewPayloadStream(false);
    sent.WriteOperation(*stream);
    ObjectOperationMessage received;
    // An EXPECT is needed here because ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    EXPECT_TRUE(received.ReadOperation(*stream));
    return received;
}
} // namespace

TEST(ObjectServiceMessages, BodiesOnTheWire)
{
    ObjectServiceDisconnectLocationService disconnect;
    disconnect.locationId = 7;
    auto stream = NewPayloadStream(false);
    disconnect.Write(stream.get());
    // 0x19 is message id 25, and the location id 7 follows in four bytes, lowest byte first.
    EXPECT_EQ(BitsOf(*stream->bitStream), Bits("0x19 0x07 0x00 0x00 0x00"));

    // Names travel only in plain streams: packed, message 24 carries the id and the location.
    ObjectServiceConnectLocationService connect;
    connect.locationId = 3;
    auto packed = NewPayloadStream(true);
    connect.Write(packed.get());
    // The location id 3 shrinks from 32 bits to eight: four 1 bits, then 0011, which is the 3
    // itself.
    EXPECT_EQ(BitsOf(*packed->bitStream), Bits("0x18 1111 0011"));
    ObjectServiceConnectLocationService unread;
    // Read wants the name as well, and the packed stream does not hold it, so the message cannot
    // be read back in this form.
    EXPECT_FALSE(unread.Read(packed.get()));

    ObjectServiceEnterLocation enter;
    enter.locationId = 4;
    enter.userId = 99;
    auto plain = NewPayloadStream(false);
    enter.Write(plain.get());
    ObjectServiceEnterLocation back;
    ASSERT_TRUE(back.Read(plain.get()));
    EXPECT_EQ(back.id, MID_OBJECTSERVICE_ENTERLOCATION);
    EXPECT_EQ(back.locationId, 4);
    EXPECT_EQ(back.userId, 99);
    EXPECT_EQ(back.reserved, 0);
    EXPECT_EQ(back.userName, "Default User");

    ObjectServiceLeaveLocation leave;
    leave.userId = -1;
    auto leaving = NewPayloadStream(false);
    leave.Write(leaving.get());
    // Eight bits of message id come first, then 96 bits of body, with no time stamp or text in it.
    EXPECT_EQ(leaving->bitStream->GetBitsUsed(), 8 + 96);
    ObjectServiceLeaveLocation left;
    ASSERT_TRUE(left.Read(leaving.get()));
    EXPECT_EQ(left.userId, -1);
}

TEST_F(PayloadWorld, RecordUpdateGameObjectAppliesItselfWhenRead)
{
    NetMessageFactory::Instance().Initialize();
    // Create finds the class through the id, so the creator must be registered before the record
    // is read below.
    ASSERT_TRUE(NetMessageFactory::Instance().SetCreator(kRecordUpdateGameObjectId, CreateRecordUpdateGameObject));
    // Four different bytes in the id make a wrong byte order visible in the expected bits.
    GameObjectPtr object = MakeObject(0x01020304);
    object->AddLong("price", 258);

    RecordUpdateGameObject empty(0x01020304);
    EXPECT_TRUE(empty.IsEmpty());
    auto stream = NewPayloadStream(false);
    empty.Write(stream.get());
    // The id, the object id and an empty list, no values.
    EXPECT_EQ(BitsOf(*stream->bitStream), Bits("0x34 0x04 0x03 0x02 0x01 0x00 0x00"));

    RecordUpdateGameObject record(0x01020304);
    // Only the kind and the key are given. The value is not an argument; it comes from the live
    // object, which holds 258 at this point.
    record.AddChange(kDataLong, PayloadKey("price"));
    EXPECT_FALSE(record.IsEmpty());
    stream = NewPayloadStream(false);
    record.Write(stream.get());
    *object->LongAt(PayloadKey("price")) = 0;
    // Create reads the record, and reading it already writes the values into the object. The
    // caller owns the returned pointer, hence the unique_ptr.
    std::unique_ptr<NetMessage> read(NetMessageFactory::Instance().Create(kRecordUpdateGameObjectId, stream.get()));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(static_cast<RecordUpdateGameObject*>(read.get())->changes, record.changes);
    // The variable was set to 0 after the write, so 258 can only have come out of the stream.
    EXPECT_EQ(*object->LongAt(PayloadKey("price")), 258);
    // Applying a record also marks the variable as changed, unlike the operations tested below.
    EXPECT_TRUE(object->IsLongChanged(PayloadKey("price")));
    EXPECT_EQ(read->Dump(), "Type: NO BASE TYPE [52]\n");

    // An object id the manager does not hold fails, also with an empty list.
    RecordUpdateGameObject stray(5);
    stream = NewPayloadStream(false);
    stray.Write(stream.get());
    // The failed read makes Create return null, so there is no message to own.
    EXPECT_EQ(NetMessageFactory::Instance().Create(kRecordUpdateGameObjectId, stream.get()), nullptr);
}

TEST_F(PayloadWorld, OperationsChangeTheVariableOfTheirKind)
{
    GameObjectPtr object = MakeObject(17);
    // One row of the table: a label for failure output, a step that fills the message, and a check
    // on the object once the message has run.
    struct Case
    {
        const char* what;
        std::function<void(ObjectOperationMessage&)> set;
        std::function<bool()> changed;
    };
    // The starting values are picked for the edges. 100 + 100 = 200 leaves the signed byte range
    // and wraps to 200 - 256 = -56, and 250 + 10 = 260 wraps to 4 in an unsigned byte.
    object->AddChar("c", 100);
    object->AddUChar("uc", 250);
    // Integer division cuts toward zero, so -7 / 2 is expected to give -3 and not -4.
    object->AddShort("s", -7);
    object->AddUShort("us", 10);
    object->AddLong("l", 5);
    // 5 - 6 wraps around to 4294967295 in the unsigned 32-bit variable.
    object->AddULong("ul", 5);
    // The row for this variable sets -2^40, whose low 32 bits are all zero, so a value cut to 32
    // bits would show up as 0.
    object->AddInt64("ll", 5);
    object->AddFloat("f", 1.25f);
    object->AddFloat("g", 1.25f);
    object->AddDouble("d", 3.0);
    object->AddLongList("ll5", {5, 7, 5});
    object->AddFloatList("fl", {});
    // SetOperation takes the data kind from the C++ type of its first argument, which is why the
    // operands are spelled with exact types. The checks capture the object by reference and run
    // only inside this test.
    const Case cases[] = {
        {"char 100 + 100", [](auto& m) { m.SetOperation(std::int8_t{100}, kOperatorAdd, PayloadKey("c")); },
         [&] { return *object->CharAt(PayloadKey("c")) == -56; }},
        {"uchar 250 + 10", [](auto& m) { m.SetOperation(std::uint8_t{10}, kOperatorAdd, PayloadKey("uc")); },
         [&] { return *object->UCharAt(PayloadKey("uc")) == 4; }},
        {"short -7 / 2", [](auto& m) { m.SetOperation(std::int16_t{2}, kOperatorDivide, PayloadKey("s")); },
         [&] { return *object->ShortAt(PayloadKey("s")) == -3; }},
        {"ushort 10 / 3", [](auto& m) { m.SetOperation(std::uint16_t{3}, kOperatorDivide, PayloadKey("us")); },
         [&] { return *object->UShortAt(PayloadKey("us")) == 3; }},
        {"long 5 * -3", [](auto& m) { m.SetOperation(std::int32_t{-3}, kOperatorMultiply, PayloadKey("l")); },
         [&] { return *object->LongAt(PayloadKey("l")) == -15; }},
        {"ulong 5 - 6", [](auto& m) { m.SetOperation(std::uint32_t{6}, kOperatorSubtract, PayloadKey("ul")); },
         [&] { return *object->ULongAt(PayloadKey("ul")) == 4294967295u; }},
        {"int64 set", [](auto& m) { m.SetOperation(std::int64_t{-1} << 40, kOperatorSet, PayloadKey("ll")); },
         [&] { return *object->Int64At(PayloadKey("ll")) == (std::int64_t{-1} << 40); }},
        {"float 1.25 + 0.5", [](auto& m) { m.SetOperation(0.5f, kOperatorAdd, PayloadKey("f")); },
         [&] { return *object->FloatAt(PayloadKey("f")) == 1.75f; }},
        {"float set 0.5", [](auto& m) { m.SetOperation(0.5f, kOperatorSet, PayloadKey("g")); },
         [&] { return *object->FloatAt(PayloadKey("g")) == 0.5f; }},
        {"double 3 / 0.5", [](auto& m) { m.SetOperation(0.5, kOperatorDivide, PayloadKey("d")); },
         [&] { return *object->DoubleAt(PayloadKey("d")) == 6.0; }},
        {"long list erase 5", [](auto& m) { m.SetOperation(std::int32_t{5}, kOperatorErase, PayloadKey("ll5")); },
         [&] {
             // Only the first match goes: {5, 7, 5} loses its leading 5 and keeps the last one.
             return *object->LongListAt(PayloadKey("ll5")) == std::vector<std::int32_t>{7, 5};
         }},
        {"float append goes to the list", [](auto& m) { m.SetOperation(2.5f, kOperatorAppend, PayloadKey("fl")); },
         [&] { return *object->FloatListAt(PayloadKey("fl")) == std::vector<float>{2.5f}; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ObjectOperationMessage sent;
        c.set(sent);
        sent.objectId = 17;
        // The copy that went through the stream is executed, not the original, so each row covers
        // the wire form and the arithmetic together.
        ThroughStream(sent).Execute();
        EXPECT_TRUE(c.changed());
    }
    EXPECT_TRUE(logs.Lines().empty());
    // An operation changes the value but leaves the variable's changed flag unset.
    EXPECT_FALSE(object->IsFloatChanged(PayloadKey("f")));
}

TEST_F(PayloadWorld, OperationsThatCannotApply)
{
    GameObjectPtr object = MakeObject(17);
    object->AddLong("price", 5);
    ObjectOperationMessage message;
    message.objectId = 17;
    message.SetOperation(std::int32_t{1}, kOperatorAdd, PayloadKey("price"));

    // Unsupported kinds: single kinds without an operand form at one line, lists at another,
    // and from the path on nothing at all.
    for (const auto& [type, line] : std::vector<std::pair<int, int>>{
             {0, 329}, {12, 329}, {15, 329}, {16, 349}, {20, 349}, {30, 349}, {31, 0}, {200, 0}})
    {
        SCOPED_TRACE(type);
        logs.Clear();
        // Only the kind is replaced. Object, key, operator and operand stay valid, so the kind
        // alone decides the outcome.
        message.dataType = static_cast<std::uint8_t>(type);
        message.Execute();
        // In the table, 0 stands for a kind that is ignored without a log line.
        if (line == 0)
        {
            EXPECT_TRUE(logs.Lines().empty());
        }
        else
        {
            // The count has to be asserted, because the next check reads the first line by index.
            ASSERT_EQ(logs.Lines().size(), 1u);
            EXPECT_EQ(logs.Lines()[0], L"FILE: \"SharedMessageCode\", LINE: " + std::to_wstring(line) +
                                           L", COMMENT: \"ObjectOperationMessage::Execute: Unsupported datatype!\"");
        }
    }
    // The price is checked once after all eight kinds, since none of them may have touched it.
    EXPECT_EQ(*object->LongAt(PayloadKey("price")), 5);

    // An unknown operator on a long.
    logs.Clear();
    message.SetOperation(std::int32_t{1}, 9, PayloadKey("price"));
    message.Execute();
    EXPECT_EQ(logs.Count(L"No operator action defined for: 9"), 1);
    EXPECT_EQ(*object->LongAt(PayloadKey("price")), 5);

    // A block of 2 bytes cannot hold a long: nothing happens, and the dump stops at "Data = ".
    logs.Clear();
    message.SetOperation(std::int32_t{1}, kOperatorAdd, PayloadKey("price"));
    // The block is cut after SetOperation, because that call fills it with the four bytes of the
    // operand.
    message.data.resize(2);
    message.Execute();
    EXPECT_EQ(*object->LongAt(PayloadKey("price")), 5);
    // A readable value is followed by two line ends, as in the dumps below; here both the value
    // and one line end are absent.
    EXPECT_EQ(message.DumpText(), "\nObjectID = 17\nHashkey = price\nOperator = 1\nData = \n");
    EXPECT_TRUE(logs.Lines().empty());

    // No object of that id: nothing happens.
    message.SetOperation(std::int32_t{1}, kOperatorAdd, PayloadKey("price"));
    message.objectId = 18;
    message.Execute();
    EXPECT_EQ(*object->LongAt(PayloadKey("price")), 5);
}

TEST_F(PayloadWorld, OperationDumps)
{
    ObjectOperationMessage message;
    message.objectId = 17;
    message.SetOperation(2.5f, kOperatorSet, PayloadKey("price"));
    EXPECT_EQ(message.dataType, kDataFloat);
    // 2.5f has the bit pattern 0x40200000, stored lowest byte first.
    EXPECT_EQ(message.data, (std::vector<std::uint8_t>{0x00, 0x00, 0x20, 0x40}));
    EXPECT_EQ(ThroughStream(message).DumpText(), "\nObjectID = 17\nHashkey = price\nOperator = 5\nData = 2.5\n\n");
    // A one-byte operand is dumped as the character itself, while the 16-bit one below is dumped
    // as a number.
    message.SetOperation(std::int8_t{'x'}, kOperatorAdd, PayloadKey("price"));
    EXPECT_EQ(message.DumpText(), "\nObjectID = 17\nHashkey = price\nOperator = 1\nData = x\n\n");
    message.SetOperation(std::uint16_t{65535}, kOperatorAdd, PayloadKey("price"));
    EXPECT_EQ(message.DumpText(), "\nObjectID = 17\nHashkey = price\nOperator = 1\nData = 65535\n\n");
    // Changing the kind without touching the block is enough for the dump to name the kind in
    // place of a value.
    message.dataType = 12;
    EXPECT_EQ(message.DumpText(), "\nObjectID = 17\nHashkey = price\nOperator = 1\nData = unsupported type: 12\n\n");

    // The wire form: ids, codes, then the block as the stream's tail.
    message.SetOperation(std::int16_t{-2}, kOperatorSubtract, 0x0A0B0C0D);
    auto stream = NewPayloadStream(false);
    message.WriteOperation(*stream);
    // 0x11 is object 17, then comes the key lowest byte first, then two one-byte codes, then -2 as
    // 0xFFFE. No length stands before the block.
    EXPECT_EQ(BitsOf(*stream->bitStream), Bits("0x11 0x00 0x00 0x00 0x0D 0x0C 0x0B 0x0A 0x02 0x03 0xFE 0xFF"));
    ObjectOperationMessage cut;
    // 40 bits hold the object id and just one byte of the key, so reading has to fail partway.
    auto shortStream = FirstBits(*stream->bitStream, 40);
    NetStream view(shortStream.get(), true, false);
    EXPECT_FALSE(cut.ReadOperation(view));
}
