#pragma once
// The environment values the graphic system renders with, and those the environment presets
// stored: a new location starts from the stored ones. So far the water colours and the water
// height; fog, light and sky values join with the environment presets.
#include "base/Application/FrameworkGlobals.h"
#include "engine/main/math/NiColor.h"

class XMLDocument;

struct EnvironmentValues
{
    static constexpr NiColorA kDefaultWater{framework::DefaultWaterColour[0], framework::DefaultWaterColour[1],
                                            framework::DefaultWaterColour[2], framework::DefaultWaterColour[3]};

    // The height of a level's water surface when its document names none.
    static constexpr float kDefaultWaterHeight = -100.0f;

    NiColorA waterColor = kDefaultWater;
    // The water colour a location starts with.
    NiColorA defaultWaterColor = kDefaultWater;
    // The level's water height (world units), which the mirror water and the terrain take on load.
    float waterHeight = kDefaultWaterHeight;
    float defaultWaterHeight = kDefaultWaterHeight;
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

    // The level's look in a game document, written at the level of the element the caller
    // entered: the element "extarea" (the exterior area's textures and sky colours), then
    // "watercol", "waterhl", "drawground" and "mirrorenabled". False when a leaf cannot be
    // written.
    bool Save(XMLDocument& document) const;
    // Every value the document lacks takes its rule's value (the defaults, or unchanged); a
    // document without "extarea" leaves the exterior area as it is. The water height ("waterhl", or
    // the default) moves the mirror water's plane, becomes the terrain's water level (through the
    // graphic hooks, which tell the clients of a location service) and queues every ground tile for
    // a redraw. Always true.
    bool Load(XMLDocument& document);

    EnvironmentValues current;
    EnvironmentValues stored;
};

GraphicSystemData* GRAPHICSYSTEMDATA();
