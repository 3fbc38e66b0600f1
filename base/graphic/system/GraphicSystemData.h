#pragma once
// The environment values the graphic system renders with, and those the environment presets
// stored: a new location starts from the stored ones. So far the water colours; fog, light and
// sky values join with the environment presets.
#include "base/Application/FrameworkGlobals.h"
#include "engine/main/math/NiColor.h"

struct EnvironmentValues
{
    static constexpr NiColorA kDefaultWater{framework::kDefaultWaterColour[0], framework::kDefaultWaterColour[1],
                                            framework::kDefaultWaterColour[2], framework::kDefaultWaterColour[3]};

    NiColorA waterColor = kDefaultWater;
    // The water colour a location starts with.
    NiColorA defaultWaterColor = kDefaultWater;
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
