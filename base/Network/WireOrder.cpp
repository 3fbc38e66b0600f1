/*
 * Finds the host's byte order once and keeps the answer.
 */
#include "base/Network/WireOrder.h"

#include "platform/win32/Winsock.h"

bool HostIsBigEndian()
{
    static const bool bigEndian = htonl(12345) == 12345;
    return bigEndian;
}
