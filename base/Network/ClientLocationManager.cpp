/*
 * Gives access to the one location manager and passes client messages straight to the location
 * service's connection, if one is set.
 */
#include "base/Network/ClientLocationManager.h"

#include "base/Network/NetConnection.h"
#include "base/utils/Singleton.h"

ClientLocationManager* CLIENTLOCATIONMANAGER()
{
    return AccessSingleton<ClientLocationManager>();
}

ClientLocationManager::~ClientLocationManager()
{
    ReleaseSingleton(this);
}

bool ClientLocationManager::StampClientMessage(NetMessage& message)
{
    return m_locationService && m_locationService->Dispatch(&message);
}
