#pragma once
// The location service's side of a shared location: its connection id and the clients connected
// to the location. What exists so far is what the terrain layer sends to them; the clients are
// connections of this process, so a message reaches each through its handler at once. The
// transport and the location bookkeeping come with the location service.
#include <cstdint>
#include <vector>

class NetConnection;
class NetMessage;

class LocationServiceLocationManager
{
public:
    LocationServiceLocationManager() = default;
    ~LocationServiceLocationManager();
    LocationServiceLocationManager(const LocationServiceLocationManager&) = delete;
    LocationServiceLocationManager& operator=(const LocationServiceLocationManager&) = delete;

    std::int32_t GetConnectionId() const { return m_connectionId; }
    void SetConnectionId(std::int32_t id) { m_connectionId = id; }
    // Not owned; a client added twice is kept once.
    void AddClient(NetConnection* client);
    void RemoveClient(NetConnection* client);
    std::size_t GetClientCount() const { return m_clients.size(); }
    // Hands the message to every client but the excluded one (broadcast) or to the first client
    // only; returns how many took it.
    std::size_t SendToClients(NetMessage& message, bool broadcast, const NetConnection* excluded);

private:
    std::int32_t m_connectionId = 0;
    std::vector<NetConnection*> m_clients;
};

LocationServiceLocationManager* LOCATIONSERVICELOCATIONMANAGER();
