/*
 * Appends by size, so zero bytes inside a block are kept.
 */
#include "base/collision/PathEngineStringOutputStream.h"

void PathEngineStringOutputStream::Append(const char* data, unsigned long size)
{
    if (data && size > 0)
    {
        bytes.append(data, size);
    }
}
