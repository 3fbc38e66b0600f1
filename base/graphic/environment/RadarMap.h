#pragma once
// The radar map: the small map of the park in the corner of the screen. So far the size it is
// built for; its textures and drawing come with the pictures of the game.
#include <cstdint>

class RadarMap
{
public:
    RadarMap() = default;
    ~RadarMap();
    RadarMap(const RadarMap&) = delete;
    RadarMap& operator=(const RadarMap&) = delete;

    // The start: the map for the terrain there is (none yet: size 0); true.
    bool Initialize();
    // Rebuilds the map for the current terrain's size (grid points per side; 0 without terrain).
    void Reset();
    std::int32_t GetSize() const { return m_Size; }

private:
    std::int32_t m_Size = 0;
};

RadarMap* RADARMAP();
