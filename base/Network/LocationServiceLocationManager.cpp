/*
 * Keeps a list of client connections it does not own and hands messages to them in the order they
 * were added. The list holds plain pointers, so a client has to be removed before it is destroyed.
 */
#include "base/Network/LocationServiceLocationManager.h"

#include "base/Network/NetConnection.h"
#include "base/utils/Singleton.h"

#include <algorithm>

LocationServiceLocationManager* LOCATIONSERVICELOCATIONMANAGER()
{
    return AccessSingleton<LocationServiceLocationManager>();
}

LocationServiceLocationManager::~LocationServiceLocationManager()
{
    ReleaseSingleton(this);
}

void LocationServiceLocationManager::AddClient(NetConnection* client)
{
    if (client && std::find(m_clients.begin(), m_clients.end(), client) == m_clients.end())
    {
        m_clients.push_back(client);
    }
}

void LocationServiceLocationManager::RemoveClient(NetConnection* client)
{
    m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
}

std::size_t LocationServiceLocationManager::SendToClients(NetMessage& message, bool broadcast,
                                                          const NetConnection* excluded)
{
    std::size_t sent = 0;
    for (NetConnection* client : m_clients)
    {
        // Excluded clients are passed over before the broadcast test. With clients A and B and A
        // excluded, a send without broadcast therefore goes to B.
        if (client == excluded)
        {
            continue;
        }
        // The handler runs inside this loop; it must not add or remove clients, which would
        // invalidate the iteration.
        client->Dispatch(&message);
        ++sent;
        if (!broadcast)
        {
            break;
        }
    }
    return sent;
}
