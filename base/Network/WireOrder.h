#pragma once
// Multi-byte values go on the wire lowest byte first whatever the host. The host's order is
// asked once, of `htonl`: only where it leaves a value unchanged (a big-endian host) are the
// bytes of each value reversed.
#include <algorithm>
#include <cstdint>
#include <cstring>

bool HostIsBigEndian();

// The sizeof(T) bytes of `value` in wire order.
template <class T> void ToWireOrder(std::uint8_t* bytes, const T& value)
{
    std::memcpy(bytes, &value, sizeof(T));
    if (HostIsBigEndian())
    {
        std::reverse(bytes, bytes + sizeof(T));
    }
}

template <class T> void FromWireOrder(const std::uint8_t* bytes, T& value)
{
    std::uint8_t host[sizeof(T)];
    std::memcpy(host, bytes, sizeof(T));
    if (HostIsBigEndian())
    {
        std::reverse(host, host + sizeof(T));
    }
    std::memcpy(&value, host, sizeof(T));
}
