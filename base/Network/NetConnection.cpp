/*
 * Keeps a table of handlers indexed by message id and calls the one that matches a message.
 * Handlers and statistics belong to the connection once handed over, and the destructor frees
 * whatever is still held.
 */
#include "base/Network/NetConnection.h"

#include "base/Network/NetMessage.h"
#include "base/Network/NetMessageFactory.h"
#include "base/Network/NetStatistics.h"
#include "base/utils/LogFormat.h"

NetConnection::NetConnection() : handlers(kNetMessageIdCount, nullptr)
{
    NetMessageFactory::Instance().Initialize();
}

NetConnection::~NetConnection()
{
    delete statistics;
    statistics = nullptr;
    for (NetMessageHandler*& handler : handlers)
    {
        FreeCallback(handler);
        handler = nullptr;
    }
    handlers.clear();
    Close();
}

bool NetConnection::SetHandler(std::uint8_t id, NetMessageHandler* handler)
{
    if (id >= handlers.size())
    {
        LogConsoleFormat(LOGSOURCE(), L"No handler slot for netmessage [#]!", GetNetMessageName(id));
        FreeCallback(handler);
        return false;
    }
    FreeCallback(handlers[id]);
    handlers[id] = handler;
    return true;
}

bool NetConnection::Dispatch(NetMessage* message)
{
    // The order matters: the null test guards the id, and the range test guards the table lookup.
    if (!message || message->id >= handlers.size() || !handlers[message->id])
    {
        return false;
    }
    handlers[message->id]->Invoke(message);
    return true;
}

void NetConnection::SetStatistics(NetStatistics* owned)
{
    // Passing the object already held changes nothing; without this test it would be deleted and
    // then kept.
    if (owned != statistics)
    {
        delete statistics;
        statistics = owned;
    }
}
