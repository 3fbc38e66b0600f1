// The message factory's table and the connection's handlers and files.
#include "LogCapture.h"
#include "StreamBits.h"
#include "TempFolder.h"

#include "base/Network/NetConnection.h"
#include "base/Network/NetMessageFactory.h"
#include "base/Network/NetMessages/NetworkConnectionLost.h"
#include "base/Network/NetMessages/NetworkPing.h"
#include "base/Network/NetStatistics.h"
#include "base/Network/NetStream.h"
#include "base/utils/BitStream.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{
// A time-stamped message of an id no creator of the program uses.
class StampedTestMessage : public NetMessage
{
public:
    StampedTestMessage() : NetMessage(MID_OBJECTSERVICE_CONNECTUSER, true) {}
};

// The returned stream owns its bits (the false) and holds the whole message from the id byte on,
// ready for a creator to read.
std::unique_ptr<NetStream> StreamOf(NetMessage& message, bool packed = false)
{
    auto stream = std::make_unique<NetStream>(new BitStream(), false, packed);
    message.Write(stream.get());
    return stream;
}

TEST(NetMessageFactory, TableBuiltOnceAndCreatorsByIdOnly)
{
    LogCapture log;
    NetMessageFactory factory;
    NetStream empty(new BitStream(), false, false);
    // An empty stream will do for all the refusals in this test: without a creator there is
    // nothing to read it.
    EXPECT_EQ(factory.Create(1, &empty), nullptr);
    EXPECT_EQ(log.Count(L"NetMessageFactory not initialized!"), 1);
    EXPECT_FALSE(factory.SetCreator(20, CreateNetworkPing));

    ASSERT_TRUE(factory.Initialize());
    log.Clear();
    EXPECT_EQ(factory.Create(5, &empty), nullptr);
    EXPECT_EQ(log.Count(L"No Create-function defined for netmessage [MID_CLIENT_CONNECTIONSUCCESS]!"), 1);
    // An id without a name is logged by its number, so the line still tells which message came.
    EXPECT_EQ(factory.Create(52, &empty), nullptr);
    EXPECT_EQ(log.Count(L"No Create-function defined for netmessage [NO BASE TYPE [52]]!"), 1);
    // The slots run from 0 to 52. 53 is the number of ids and not a message, so it and all above
    // it lie outside the table and must be refused before any lookup.
    for (int id : {53, 54, 255})
    {
        EXPECT_EQ(factory.Create(static_cast<std::uint8_t>(id), &empty), nullptr);
    }
    EXPECT_EQ(log.Count(L"No Create-function defined for netmessage [MID_NUM_IDS]!"), 1);
    EXPECT_EQ(log.Count(L"No Create-function defined for netmessage [NO BASE TYPE [255]]!"), 1);
    EXPECT_FALSE(factory.SetCreator(53, CreateNetworkPing));

    // Owners write their slots; a second Initialize keeps them all.
    ASSERT_TRUE(factory.SetCreator(22, CreateNetMessage<StampedTestMessage>));
    // False means that the table was there already. The creator just put in slot 22 has to survive
    // the call, as do the program's own.
    EXPECT_FALSE(factory.Initialize());
    EXPECT_EQ(factory.GetCreator(22), &CreateNetMessage<StampedTestMessage>);
    EXPECT_EQ(factory.GetCreator(1), &CreateNetworkConnectionLost);
    EXPECT_EQ(factory.GetCreator(2), &CreateNetworkPing);

    StampedTestMessage stamped;
    stamped.timeStamp = 77;
    // Packed mode, so that the time stamp is also checked in its shortened form.
    auto stream = StreamOf(stamped, true);
    std::unique_ptr<NetMessage> made(factory.Create(22, stream.get()));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->timeStamp, 77u);
    EXPECT_EQ(stream->BitsLeft(), 0);
}

TEST(NetMessageFactory, ConnectionMessagesReadOrFreeThemselves)
{
    LogCapture log;
    NetMessageFactory factory;
    factory.Initialize();

    // The id byte is the whole message: after 8 bits the creator is done.
    const std::uint8_t one = 1;
    BitStream lostBytes(&one, 1);
    // The bits live on the stack, so the stream must only borrow them (the true) and never free
    // them.
    NetStream lostStream(&lostBytes, true, false);
    std::unique_ptr<NetMessage> lost(factory.Create(1, &lostStream));
    ASSERT_NE(lost, nullptr);
    EXPECT_NE(dynamic_cast<NetworkConnectionLost*>(lost.get()), nullptr);
    EXPECT_EQ(lost->id, 1);
    EXPECT_EQ(lostBytes.GetReadOffset(), 8);

    NetStream empty(new BitStream(), false, false);
    // Called directly, because the factory is not needed to see that a creator without an id to
    // read gives nothing and stays silent.
    EXPECT_EQ(CreateNetworkConnectionLost(&empty), nullptr);
    EXPECT_EQ(CreateNetworkPing(&empty), nullptr);
    EXPECT_TRUE(log.Lines().empty());

    NetworkPing ping;
    // A negative number, so that a lost sign would show in either mode.
    ping.sendCounter = -5;
    for (bool packed : {false, true})
    {
        auto stream = StreamOf(ping, packed);
        std::unique_ptr<NetMessage> back(factory.Create(2, stream.get()));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(dynamic_cast<NetworkPing&>(*back).sendCounter, -5);
        // Cut anywhere, the ping is not made.
        for (std::int32_t cut = 0; cut < stream->bitStream->GetBitsUsed(); ++cut)
        {
            // The stream takes over the cut copy, hence the release and the false. Cuts below 8
            // bits break the id itself, later ones the counter; both must give no message.
            NetStream part(FirstBits(*stream->bitStream, cut).release(), false, packed);
            EXPECT_EQ(factory.Create(2, &part), nullptr);
        }
    }
}

// A creator reads the id byte as it comes and then refuses a message that is not of its class:
// a misframed stream is never applied as the wrong message.
TEST(NetMessageFactory, CreatorRefusesAnotherClassesId)
{
    LogCapture log;
    NetMessageFactory factory;
    factory.Initialize();
    NetworkPing ping;
    auto stream = StreamOf(ping);
    // Slot 1 is asked for while the stream holds a ping, whose id is 2. The log names the slot's
    // message first and the one found in the stream second.
    EXPECT_EQ(factory.Create(1, stream.get()), nullptr);
    EXPECT_EQ(log.Count(L"Dropped netmessage MID_NETWORK_CONNECTIONLOST: the stream carried the id of "
                        L"MID_NETWORK_PING"),
              1);
}

TEST(NetMessageFactory, TheProcessTableIsBuiltByTheFirstConnection)
{
    NetConnection connection;
    // Holds whichever test ran first: the connection above builds the shared table if no earlier
    // one did.
    EXPECT_TRUE(NetMessageFactory::Instance().IsInitialized());
    EXPECT_FALSE(NetMessageFactory::Instance().Initialize());
    // One slot for each id from 0 to 52, the same range as the factory's table.
    EXPECT_EQ(connection.handlers.size(), 53u);
}

// The handler is a plain function with no object behind it, so it reports through globals; a test
// has to reset the count before it dispatches.
int g_calls = 0;
std::uint8_t g_lastId = 0;
void CountCall(NetMessage* message)
{
    ++g_calls;
    g_lastId = message->id;
}

TEST(NetConnection, HandlerSlotsEndAtTheLastId)
{
    LogCapture log;
    NetConnection connection;
    EXPECT_FALSE(connection.SetHandler(53, NewCallback<FunctionCallback1Param<void, NetMessage*>>(CountCall)));
    EXPECT_EQ(log.Count(L"No handler slot for netmessage [MID_NUM_IDS]!"), 1);
}

// The connection owns its handlers and its statistics: replacing one frees the old, destroying the
// connection frees the rest, each once (run under AddressSanitizer, whose leak check at exit and
// double-free check count the frees).
TEST(NetConnection, HandlersByIdAndTheirRelease)
{
    {
        // On the heap, so that the connection's end is part of the test and happens after both
        // replacements.
        auto* connection = new NetConnection();
        for (int id : {1, 2, 9})
        {
            ASSERT_TRUE(connection->SetHandler(static_cast<std::uint8_t>(id),
                                               NewCallback<FunctionCallback1Param<void, NetMessage*>>(CountCall)));
        }
        // Replacing a handler frees the one before.
        ASSERT_TRUE(connection->SetHandler(9, NewCallback<FunctionCallback1Param<void, NetMessage*>>(CountCall)));
        // Looks at every slot, so a handler stored under a wrong id is found as well.
        for (std::size_t id = 0; id < connection->handlers.size(); ++id)
        {
            EXPECT_EQ(connection->handlers[id] != nullptr, id == 1 || id == 2 || id == 9) << id;
        }
        g_calls = 0;
        NetworkPing ping;
        // The message's own id picks the handler: a ping goes to slot 2.
        EXPECT_TRUE(connection->Dispatch(&ping));
        EXPECT_EQ(g_calls, 1);
        EXPECT_EQ(g_lastId, 2);
        // A valid id with an empty slot and a message with no id both come back false, and neither
        // is an error.
        NetMessage unhandled(MID_CLIENT_LOGINDATA);
        EXPECT_FALSE(connection->Dispatch(&unhandled));
        NetMessage noId;
        EXPECT_FALSE(connection->Dispatch(&noId));
        connection->SetStatistics(new NetStatistics([] { return std::int64_t{0}; }, 1));
        // The second set of statistics replaces the first, as with the handler in slot 9.
        connection->SetStatistics(new NetStatistics([] { return std::int64_t{0}; }, 1));
        delete connection;
    }
}

// The replay file alone decides whether the connection counts as connected; the record file is
// opened and closed independently of it.
TEST(NetConnection, ConnectedWhileTheReplayFileIsOpen)
{
    testsupport::TempFolder temp;
    temp.Write("net_replay", "recorded");
    NetConnection connection;
    EXPECT_FALSE(connection.IsConnected());
    EXPECT_FALSE(connection.OpenReplay(temp.ProgramPath() + L"\\missing"));
    EXPECT_FALSE(connection.IsConnected());
    ASSERT_TRUE(connection.OpenReplay(temp.ProgramPath() + L"\\net_replay"));
    EXPECT_TRUE(connection.IsConnected());

    ASSERT_TRUE(connection.Open(temp.ProgramPath() + L"\\net_record"));
    ASSERT_NE(connection.recordFile, nullptr);
    // Left in the file's buffer without a flush, so finding it on disk below shows that the first
    // file was really closed.
    std::fputs("x", connection.recordFile);
    // Opening again closes the first file (its byte is kept) and starts a new one.
    ASSERT_TRUE(connection.Open(temp.ProgramPath() + L"\\net_record2"));
    EXPECT_EQ(temp.Read("net_record"), "x");
    // A failed open still gives up the file before it, so no stale handle is left to write to.
    EXPECT_FALSE(connection.Open(temp.ProgramPath() + L"\\no\\such\\folder\\file"));
    EXPECT_EQ(connection.recordFile, nullptr);
    connection.Close();
    EXPECT_FALSE(connection.IsConnected());
}
} // namespace
