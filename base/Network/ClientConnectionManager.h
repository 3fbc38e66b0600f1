#pragma once
// The online client's connection to the location service. So far the connection object with its
// record and replay files and the client messages' creators; logging in and the transport come
// with the online client.
#include <memory>
#include <string>

class NetConnection;

class ClientConnectionManager
{
public:
    ClientConnectionManager();
    virtual ~ClientConnectionManager();
    ClientConnectionManager(const ClientConnectionManager&) = delete;
    ClientConnectionManager& operator=(const ClientConnectionManager&) = delete;

    // Makes the connection (a second call keeps it) and installs the client messages' creators;
    // false when the factory refused them.
    bool Initialize();
    // Closes and drops the connection.
    void Shutdown();
    // Null before Initialize and after Shutdown.
    NetConnection* GetConnection() const { return m_connection.get(); }
    // The location the player asked to enter (a portal used in a client run); the online client
    // sends the entry request for it.
    void RequestLocation(const std::wstring& name) { m_requestedLocation = name; }
    const std::wstring& GetRequestedLocation() const { return m_requestedLocation; }

private:
    std::unique_ptr<NetConnection> m_connection;
    std::wstring m_requestedLocation;
};

ClientConnectionManager* CLIENTCONNECTIONMANAGER();
