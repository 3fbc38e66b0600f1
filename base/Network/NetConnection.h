#pragma once
// The connection a client or location-service manager keeps: one owned handler per message id,
// the record and replay files, and optional traffic statistics. The program has no transport:
// what arrives from a replay or a peer is handed to the handler of its id with Dispatch.
#include "base/Network/NetLog.h"
#include "base/Network/NetMessageId.h"
#include "base/utils/Callback.h"

#include <cstdint>
#include <vector>

class NetMessage;
class NetStatistics;

// Called with a received message, which stays the caller's; it tests the message's class itself.
using NetMessageHandler = Callback1Param<void, NetMessage*>;

class NetConnection : public NetLog
{
public:
    // Also builds the message factory's table when nothing has yet.
    NetConnection();
    // Frees the statistics and every handler, then closes the files.
    ~NetConnection() override;

    bool IsConnected() const { return replayFile != nullptr; }
    // Takes the handler (made with NewCallback) for the id, freeing the one it replaces; a null
    // handler empties the slot. False, with the handler freed and a console line, for an id
    // without a slot.
    bool SetHandler(std::uint8_t id, NetMessageHandler* handler);
    // Calls the handler of the message's id; false when there is none.
    bool Dispatch(NetMessage* message);
    // Takes the statistics object, destroying the one before.
    void SetStatistics(NetStatistics* owned);

    // One slot per message id, owned.
    std::vector<NetMessageHandler*> handlers;
    NetStatistics* statistics = nullptr;
};
