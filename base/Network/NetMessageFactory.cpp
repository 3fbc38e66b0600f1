/*
 * Turns an id and a stream into a message object by looking up a creator function in one
 * process-wide table. Initialize has to run first: until then SetCreator and Create log and
 * refuse, and GetCreator gives null. Creators built on CreateNetMessage end in
 * AcceptCreatedMessage, which either hands the message on or frees it.
 */
#include "base/Network/NetMessageFactory.h"

#include "base/Network/NetMessages/NetworkConnectionLost.h"
#include "base/Network/NetMessages/NetworkPing.h"
#include "base/utils/LogFormat.h"

NetMessageFactory& NetMessageFactory::Instance()
{
    static NetMessageFactory factory;
    return factory;
}

bool NetMessageFactory::Initialize()
{
    if (m_initialized)
    {
        return false;
    }
    // Gives the table its full size up front, so installing a creator only replaces a slot; null
    // marks an id without one.
    m_creators.assign(kNetMessageIdCount, nullptr);
    m_creators[MID_NETWORK_CONNECTIONLOST] = CreateNetworkConnectionLost;
    m_creators[MID_NETWORK_PING] = CreateNetworkPing;
    m_initialized = true;
    return true;
}

bool NetMessageFactory::SetCreator(std::uint8_t id, NetMessageCreator creator)
{
    if (!m_initialized)
    {
        LogConsoleFormat(LOGSOURCE(), L"NetMessageFactory not initialized!");
        return false;
    }
    if (id >= kNetMessageIdCount)
    {
        LogConsoleFormat(LOGSOURCE(), L"No slot for a Create-function of netmessage [#]!", GetNetMessageName(id));
        return false;
    }
    // A null creator empties the slot again, and Create then reports the id as having none.
    m_creators[id] = creator;
    return true;
}

NetMessageCreator NetMessageFactory::GetCreator(std::uint8_t id) const
{
    // The tests come before the index, because the vector is empty until Initialize has run.
    return m_initialized && id < kNetMessageIdCount ? m_creators[id] : nullptr;
}

NetMessage* NetMessageFactory::Create(std::uint8_t id, NetStream* stream) const
{
    if (!m_initialized)
    {
        LogConsoleFormat(LOGSOURCE(), L"NetMessageFactory not initialized!");
        return nullptr;
    }
    const NetMessageCreator creator = GetCreator(id);
    // Null stands both for an id past the table and for an unfilled slot.
    if (!creator)
    {
        LogConsoleFormat(LOGSOURCE(), L"No Create-function defined for netmessage [#]!", GetNetMessageName(id));
        return nullptr;
    }
    return creator(stream);
}

NetMessage* AcceptCreatedMessage(NetMessage* message, std::uint8_t classId, bool readOk)
{
    if (!readOk)
    {
        delete message;
        return nullptr;
    }
    // CreateNetMessage copies classId from the new object before Read, so a difference means that
    // reading replaced the id.
    if (message->id != classId)
    {
        LogConsoleFormat(LOGSOURCE(), L"Dropped netmessage #: the stream carried the id of #",
                         GetNetMessageName(classId), GetNetMessageName(message->id));
        delete message;
        return nullptr;
    }
    return message;
}
