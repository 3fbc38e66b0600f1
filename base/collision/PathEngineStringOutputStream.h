#pragma once
// Collects what the path-finding library writes into a byte string.
#include "platform/pathfinding/PathCallbacks.h"

#include <string>

class PathEngineStringOutputStream : public iOutputStream
{
public:
    void Append(const char* data, unsigned long size) override;

    std::string bytes;
};
