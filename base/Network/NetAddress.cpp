/*
 * Formats an address as text; inet_ntoa expects network byte order, so the ip goes in unswapped.
 */
#include "base/Network/NetAddress.h"

#include "platform/win32/Winsock.h"

std::string NetAddress::IpToString() const
{
    in_addr address{};
    address.s_addr = ip;
    return inet_ntoa(address);
}

std::string NetAddress::ToString() const
{
    return IpToString() + ":" + std::to_string(port);
}
