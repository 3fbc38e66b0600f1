/*
 * Creates and drops the client's connection object, registers the client message creators with the
 * shared message factory, and gives access to the one manager.
 */
#include "base/Network/ClientConnectionManager.h"

#include "base/Network/NetConnection.h"
#include "base/Network/NetMessageFactory.h"
#include "base/Network/NetMessages/OnlineMessageCreators.h"
#include "base/utils/Singleton.h"

ClientConnectionManager::ClientConnectionManager() = default;

ClientConnectionManager::~ClientConnectionManager()
{
    ReleaseSingleton(this);
}

bool ClientConnectionManager::Initialize()
{
    if (!m_connection)
    {
        m_connection = std::make_unique<NetConnection>();
    }
    NetMessageFactory& factory = NetMessageFactory::Instance();
    // Creators are installed only once the factory has initialised; on false the connection made
    // above stays.
    return factory.Initialize() && InstallMessageCreators(factory, ClientMessageCreators());
}

void ClientConnectionManager::Shutdown()
{
    m_connection.reset();
}

ClientConnectionManager* CLIENTCONNECTIONMANAGER()
{
    return AccessSingleton<ClientConnectionManager>();
}
