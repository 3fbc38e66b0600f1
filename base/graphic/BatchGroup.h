#pragma once
// One batch group: graphics of equal render key drawn as one geometry. So far the group's
// counts; filling and drawing come with the batch groups.
#include <cstdint>
#include <string>

class BatchGroup
{
public:
    // Nothing depends on shaders yet: true.
    bool InitializeShaders() { return true; }
    // The developer key's batching method changed since the last frame (the scene update tells
    // every group, once).
    bool methodChanged = false;
    // Its line of the statistics report.
    std::wstring GetStatisticsText() const
    {
        return L"batch group: " + std::to_wstring(geometryCount) + L" geometries\n";
    }
    std::uint32_t geometryCount = 0;
};
