#pragma once
// The location service's connection. So far the connection object with its record and replay
// files and the location-service messages' creators; the object service and the timed update
// come with the location service.
#include <memory>

class NetConnection;

class LocationServiceConnectionManager
{
public:
    LocationServiceConnectionManager();
    virtual ~LocationServiceConnectionManager();
    LocationServiceConnectionManager(const LocationServiceConnectionManager&) = delete;
    LocationServiceConnectionManager& operator=(const LocationServiceConnectionManager&) = delete;

    // Makes the connection (a second call keeps it) and installs the location-service messages'
    // creators; false when the factory refused them.
    bool Initialize();
    // Closes and drops the connection.
    void Shutdown();
    // Null before Initialize and after Shutdown.
    NetConnection* GetConnection() const { return m_connection.get(); }

private:
    std::unique_ptr<NetConnection> m_connection;
};

LocationServiceConnectionManager* LOCATIONSERVICECONNECTIONMANAGER();
