#pragma once
// Makes message objects from a stream by id, through a table of creators, one slot per id below
// kNetMessageIdCount. One stream holds one message: the ground, object-update and object-operation
// messages (ids 14, 19, 20, 39, 40, 41) end in a tail that takes the rest of the stream, so
// whatever frames messages hands each of them over in a stream of its own. The process has one table: built by the
// first `Initialize` (every connection calls it, and so does the recording system), filled by the systems that own the
// messages, and kept until exit.
#include "base/Network/NetMessage.h"
#include "base/Network/NetMessageId.h"
#include "base/utils/BadAllocation.h"

#include <cstdint>
#include <new>
#include <vector>

class NetStream;

// Reads one message of its class from the stream; null when it cannot. The caller owns the
// message.
using NetMessageCreator = NetMessage* (*)(NetStream* stream);

class NetMessageFactory
{
public:
    // The process's table.
    static NetMessageFactory& Instance();

    // Builds the table with the connection's own creators (ids 1 and 2); false, changing
    // nothing, when it is built already.
    bool Initialize();
    bool IsInitialized() const { return m_initialized; }
    // Installs the creator of an id, replacing the one before; false, with a console line, for an
    // id without a slot or a table that is not built.
    bool SetCreator(std::uint8_t id, NetMessageCreator creator);
    NetMessageCreator GetCreator(std::uint8_t id) const;
    // The message the creator of `id` reads from the stream; null, with a console line, when the
    // table is not built or the id has no creator; null without one when the read fails.
    NetMessage* Create(std::uint8_t id, NetStream* stream) const;

private:
    std::vector<NetMessageCreator> m_creators;
    bool m_initialized = false;
};

// The end of every creator: the read message, or null (the message freed) when the read failed
// or the stream carried the id of another class (logged: a misframed stream must not be applied
// as the wrong message).
NetMessage* AcceptCreatedMessage(NetMessage* message, std::uint8_t classId, bool readOk);

// The creator of a message class M, which sets its id when made.
template <class M> NetMessage* CreateNetMessage(NetStream* stream)
{
    M* message = new (std::nothrow) M();
    if (!message)
    {
        ThrowBadAllocation();
    }
    const std::uint8_t classId = message->id;
    const bool readOk = message->Read(stream);
    return AcceptCreatedMessage(message, classId, readOk);
}
