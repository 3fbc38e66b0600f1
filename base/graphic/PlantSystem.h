#pragma once
// The plant system owns the level's grass. What exists so far is the wind strength the weather
// writes and the graphic system passes on to the grass every frame; the grass renderers, their
// settings and the ground forwarding come with the environment rendering.
class PlantSystem
{
public:
    PlantSystem() = default;
    ~PlantSystem();
    PlantSystem(const PlantSystem&) = delete;
    PlantSystem& operator=(const PlantSystem&) = delete;

    // Current wind strength (the weather's, 0 after it resets).
    float m_Wind = 0.0f;
    bool m_Initialised = false;
};

PlantSystem* PLANTSYSTEM();
