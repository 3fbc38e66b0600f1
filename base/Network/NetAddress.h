#pragma once
// A peer's IPv4 address (network byte order, as `inet_addr` gives it) and port.
#include <cstdint>
#include <string>

struct NetAddress
{
    std::uint32_t ip = 0;
    std::uint16_t port = 0;

    // The dotted decimal address, "127.0.0.1".
    std::string IpToString() const;
    // The address, a colon and the port, "127.0.0.1:33336".
    std::string ToString() const;
};
