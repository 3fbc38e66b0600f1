// The message header on the wire, the families' context ids, names and dumps, and addresses.
#include "StreamBits.h"

#include "base/Network/NetAddress.h"
#include "base/Network/NetMessage.h"
#include "base/Network/NetMessages/NetworkConnectionLost.h"
#include "base/Network/NetMessages/NetworkPing.h"
#include "base/Network/NetStream.h"
#include "base/utils/BitStream.h"
#include "platform/win32/Winsock.h"

#include <gtest/gtest.h>

namespace
{
// A message of the client family with one 16-bit body field.
class TestClientMessage : public ClientNetMessage
{
public:
    // NetMessage is a virtual base of ClientNetMessage, so the most derived class constructs it
    // and has to pass the id and the stamped flag itself.
    explicit TestClientMessage(bool stamped = false) : NetMessage(MID_CLIENT_LOGINDATA, stamped) {}
    void WriteBody(NetStream* stream) override { stream->Write(value); }
    bool ReadBody(NetStream* stream) override { return stream->Read(value); }
    std::uint16_t value = 0;
};

TEST(NetMessage, NamesWithTheirQuirks)
{
    // The texts are compared letter by letter. 52 lies between two named ids and still has no
    // name, so it gets the fallback text with its number, as do 54, 200 and 255.
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "MID_START_IDS"},
        {1, "MID_NETWORK_CONNECTIONLOST"},
        {2, "MID_NETWORK_PING"},
        {5, "MID_CLIENT_CONNECTIONSUCCESS"},
        {34, "MID_LOCATIONSERVICE_CONNECTIONSUCESS"},
        {36, "MID_LOCATIONSERVICE_CREATEOBJECT"},
        {37, "MID_LOCATIONSERVICE_DESTROYOBJECT"},
        {48, "MID_LOCATIONSERVICE_STOPAVATAR"},
        {49, "MID_LOCATIONSERVICE_CREATEUSEROBJECT"},
        {51, "MID_LOGINSERVICE_LOGOUTREQUEST"},
        {52, "NO BASE TYPE [52]"},
        {53, "MID_NUM_IDS"},
        {54, "NO BASE TYPE [54]"},
        {200, "NO BASE TYPE [200]"},
        {255, "NO BASE TYPE [255]"},
    };
    for (const auto& [id, name] : cases)
    {
        EXPECT_EQ(GetNetMessageName(static_cast<std::uint8_t>(id)), name);
    }
    // Each call gives its own text: an earlier answer stays as it was.
    const std::string first = GetNetMessageName(60);
    GetNetMessageName(61);
    EXPECT_EQ(first, "NO BASE TYPE [60]");
}

TEST(NetMessage, HeaderBytesWithAndWithoutTimeStamp)
{
    TestClientMessage plain;
    plain.contextId = 0x01020304;
    plain.value = 0x0506;
    NetStream stream(new BitStream(), false, false);
    plain.Write(&stream);
    // The id byte 3 comes first, then the context id with its lowest byte first, then the body:
    // 0x0506 goes out as 06 05, and the message takes 7 bytes.
    EXPECT_EQ(BitsOf(*stream.bitStream), Bits("0x03 0x04 0x03 0x02 0x01 0x06 0x05"));

    TestClientMessage stamped(true);
    stamped.timeStamp = 0x0A0B0C0D;
    stamped.contextId = -1;
    stamped.value = 7;
    NetStream stampedStream(new BitStream(), false, false);
    stamped.Write(&stampedStream);
    // A stamped header puts the lead byte 1 and the four bytes of the time stamp ahead of the id.
    // With context id and body that makes 12 bytes.
    EXPECT_EQ(BitsOf(*stampedStream.bitStream), Bits("0x01 0x0D 0x0C 0x0B 0x0A 0x03 0xFF 0xFF 0xFF 0xFF 0x07 0x00"));

    // The reader has to be built stamped too: its own flag, not the bytes in the stream, decides
    // whether a lead byte and a time stamp are expected.
    TestClientMessage back(true);
    ASSERT_TRUE(back.Read(&stampedStream));
    EXPECT_EQ(back.id, MID_CLIENT_LOGINDATA);
    EXPECT_EQ(back.timeStampId, 1);
    EXPECT_EQ(back.timeStamp, 0x0A0B0C0Du);
    EXPECT_EQ(back.contextId, -1);
    EXPECT_EQ(back.value, 7);

    // Packed: the time stamp and the context id lose their zero bytes, the id byte stays whole.
    TestClientMessage small(true);
    small.timeStamp = 3;
    NetStream packed(new BitStream(), false, true);
    small.Write(&packed);
    // The time stamp 3 becomes three 1 bits for its zero high bytes, a 1 for the empty upper half
    // of the low byte, and 0011. Context id and value are 0 and take 8 and 6 bits, so the message
    // shrinks from 96 bits to 38.
    EXPECT_EQ(BitsOf(*packed.bitStream), Bits("0x01 111 1 0011 0x03 111 1 0000 1 1 0000"));
}

TEST(NetMessage, ReaderTakesTheIdByteAsItComes)
{
    NetMessage written(MID_CLIENT_LOGINFAILED);
    NetStream stream(new BitStream(), false, false);
    written.Write(&stream);
    NetMessage back;
    ASSERT_TRUE(back.Read(&stream));
    EXPECT_EQ(back.id, MID_CLIENT_LOGINFAILED);

    // The writer stamps, the reader does not: the time stamp's lead byte is taken as the id.
    NetMessage stamped(MID_CLIENT_LOGINFAILED, true);
    NetStream stampedStream(new BitStream(), false, false);
    stamped.Write(&stampedStream);
    NetMessage unstamped;
    // A successful read does not show that both sides agree on stamping; they have to settle that
    // beforehand.
    ASSERT_TRUE(unstamped.Read(&stampedStream));
    EXPECT_EQ(unstamped.id, 1);

    // A cut header fails and keeps what was read.
    TestClientMessage cut;
    // Eight bits hold the id and nothing of the context id, so the read fails after the id has
    // been set. The NetStream owns the released copy because its second argument is false.
    NetStream cutStream(FirstBits(*stream.bitStream, 8).release(), false, false);
    EXPECT_FALSE(cut.Read(&cutStream));
    EXPECT_EQ(cut.id, MID_CLIENT_LOGINFAILED);
    EXPECT_FALSE(cut.Read(nullptr));
}

TEST(NetMessage, PingCarriesBothContextIdsInSeventeenBytes)
{
    NetworkPing ping;
    // A ping belongs to two families and so has two fields named contextId; each must be reached
    // through its class.
    ping.ClientNetMessage::contextId = 0x11;
    ping.LocationServiceNetMessage::contextId = 0x22;
    ping.sendCounter = 0x0102030405060708;
    NetStream stream(new BitStream(), false, false);
    ping.Write(&stream);
    // One id byte, two context ids of four bytes and an eight-byte counter: 1 + 4 + 4 + 8 = 17.
    EXPECT_EQ(stream.bitStream->GetBitsUsed(), 17 * 8);
    EXPECT_EQ(BitsOf(*stream.bitStream), Bits("0x02 0x11 0x00 0x00 0x00 0x22 0x00 0x00 0x00 "
                                              "0x08 0x07 0x06 0x05 0x04 0x03 0x02 0x01"));
    NetworkPing back;
    ASSERT_TRUE(back.Read(&stream));
    EXPECT_EQ(back.ClientNetMessage::contextId, 0x11);
    EXPECT_EQ(back.LocationServiceNetMessage::contextId, 0x22);
    EXPECT_EQ(back.sendCounter, 0x0102030405060708);
    EXPECT_EQ(back.Dump(), "Type: MID_NETWORK_PING\n");

    NetworkConnectionLost lost;
    NetStream lostStream(new BitStream(), false, false);
    lost.Write(&lostStream);
    // Neither a context id nor a body follows here; the id byte is the whole message.
    EXPECT_EQ(BitsOf(*lostStream.bitStream), Bits("0x01"));
}

TEST(NetMessage, Dumps)
{
    EXPECT_EQ(NetMessage().Dump(), "Type: MID_NUM_IDS\n");
    NetMessage stamped(MID_CLIENT_UPDATELOCATIONOBJECT, true);
    // The delay line appears for a stamped message, with -1 as long as no delay has been set.
    EXPECT_EQ(stamped.Dump(), "Type: MID_CLIENT_UPDATELOCATIONOBJECT\nDelay: -1\n");
    stamped.delay = 42;
    EXPECT_EQ(stamped.GetDelay(), 42);
    EXPECT_EQ(stamped.Dump(), "Type: MID_CLIENT_UPDATELOCATIONOBJECT\nDelay: 42\n");
    NetMessage unstamped(MID_CLIENT_UPDATELOCATIONOBJECT);
    unstamped.delay = 42;
    // Without a stamp the stored delay is ignored: the field holds 42, the getter still answers
    // -1.
    EXPECT_EQ(unstamped.GetDelay(), -1);
}

TEST(NetAddress, DottedTextAndPort)
{
    NetAddress address;
    // inet_addr gives the address in network byte order, and that is the order ip is kept in. The
    // port is the plain number that gets printed.
    address.ip = inet_addr("127.0.0.1");
    address.port = 33336;
    EXPECT_EQ(address.IpToString(), "127.0.0.1");
    EXPECT_EQ(address.ToString(), "127.0.0.1:33336");
    address.ip = inet_addr("10.1.2.250");
    EXPECT_EQ(address.ToString(), "10.1.2.250:33336");
    EXPECT_EQ(inet_addr("no address"), INADDR_NONE);
    // The values travel lowest byte first: the host test must find this host little-endian.
    EXPECT_NE(htonl(12345), 12345u);
    // A little-endian host reverses the four bytes; a big-endian one would hand the argument back
    // unchanged, and both checks would fail.
    EXPECT_EQ(htonl(0x01020304), 0x04030201u);
}
} // namespace
