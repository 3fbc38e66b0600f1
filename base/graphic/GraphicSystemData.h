#pragma once
// The environment values the graphic system renders with, and those the environment presets
// stored: a new location starts from the stored ones. So far the water colours; fog, light and
// sky values join with the environment presets.
#include "engine/main/math/NiColor.h"

struct EnvironmentValues
{
    NiColorA waterColor{0.2f, 0.35f, 0.45f, 1.0f};
    // The water colour a location starts with.
    NiColorA defaultWaterColor{0.2f, 0.35f, 0.45f, 1.0f};
};

class GraphicSystemData
{
public:
    GraphicSystemData() = default;
    ~GraphicSystemData();
    GraphicSystemData(const GraphicSystemData&) = delete;
    GraphicSystemData& operator=(const GraphicSystemData&) = delete;

    // The stored values become the current rendering values.
    void ApplyStoredValues() { current = stored; }

    EnvironmentValues current;
    EnvironmentValues stored;
};

GraphicSystemData* GRAPHICSYSTEMDATA();
