#pragma once
// One batch group: graphics of equal render key drawn as one geometry. So far the group's
// counts; filling and drawing come with the batch groups.
#include <cstdint>

class BatchGroup
{
public:
    // Nothing depends on shaders yet: true.
    bool InitializeShaders() { return true; }
    std::uint32_t geometryCount = 0;
};
