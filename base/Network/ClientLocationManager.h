#pragma once
// The client's side of a shared location: its location id and the connection to the location
// service. The program has no transport: a handed message reaches the location service's
// connection through its handler at once. Logging in and the location bookkeeping come with the
// online client.
#include <cstdint>

class NetConnection;
class NetMessage;

class ClientLocationManager
{
public:
    ClientLocationManager() = default;
    ~ClientLocationManager();
    ClientLocationManager(const ClientLocationManager&) = delete;
    ClientLocationManager& operator=(const ClientLocationManager&) = delete;

    std::int32_t GetLocationId() const { return m_locationId; }
    void SetLocationId(std::int32_t id) { m_locationId = id; }
    // Not owned; null when the client is not connected.
    void SetLocationService(NetConnection* connection) { m_locationService = connection; }
    NetConnection* GetLocationService() const { return m_locationService; }
    // Hands a client message to the location service; false when there is none to take it.
    bool StampClientMessage(NetMessage& message);

private:
    std::int32_t m_locationId = 0;
    NetConnection* m_locationService = nullptr;
};

ClientLocationManager* CLIENTLOCATIONMANAGER();
