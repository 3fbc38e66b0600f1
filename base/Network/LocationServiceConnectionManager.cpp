/*
 * Owns the location service's one connection and prepares the shared message factory for its
 * messages. Shutdown destroys the connection, so pointers taken from GetConnection end there, and
 * a later Initialize makes a new one.
 */
#include "base/Network/LocationServiceConnectionManager.h"

#include "base/Network/NetConnection.h"
#include "base/Network/NetMessageFactory.h"
#include "base/Network/NetMessages/OnlineMessageCreators.h"
#include "base/utils/Singleton.h"

LocationServiceConnectionManager::LocationServiceConnectionManager() = default;

LocationServiceConnectionManager::~LocationServiceConnectionManager()
{
    ReleaseSingleton(this);
}

bool LocationServiceConnectionManager::Initialize()
{
    if (!m_connection)
    {
        m_connection = std::make_unique<NetConnection>();
    }
    NetMessageFactory& factory = NetMessageFactory::Instance();
    // The creators go in only after the factory has initialized. When either step fails the
    // connection made above stays in place.
    return factory.Initialize() && InstallMessageCreators(factory, LocationServiceMessageCreators());
}

void LocationServiceConnectionManager::Shutdown()
{
    m_connection.reset();
}

LocationServiceConnectionManager* LOCATIONSERVICECONNECTIONMANAGER()
{
    return AccessSingleton<LocationServiceConnectionManager>();
}
