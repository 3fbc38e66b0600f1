#pragma once
// The terraform tools over the location fixture's data, on a 9 x 9 terrain of cells of 128
// (S = 1024, plateau step 100, tool heights -200 to 10,000), so that heights in whole world
// units are exact in the normalised grid. The tool is active and the button held.
#include "LocationFixture.h"

#include <cstdint>
#include <map>

class TerraformSystem;

class TerraformFixture : public LocationFixture
{
protected:
    static constexpr std::int32_t kN = 9;
    static constexpr float kS = 1024.0f;
    static constexpr float kStep = 100.0f;
    // The centre grid point (4, 4) and its world position.
    static constexpr std::int32_t kCentre = 4 * kN + 4;
    static constexpr float kMiddle = 512.0f;

    void SetUp() override;

    // A circle (or rectangle) brush of the kind around the world point.
    void SetBrush(std::int32_t kind, float radius, bool rectangle = false, float x = kMiddle, float y = kMiddle);
    static std::int32_t Index(std::int32_t column, std::int32_t row) { return row * kN + column; }
    // World heights of grid points.
    static float Height(std::int32_t index);
    static void SetHeight(std::int32_t index, float worldHeight);
    static std::map<std::int32_t, float> AllHeights();
    // Grid points the current brush lists for the height tools.
    static std::map<std::int32_t, float> BrushPoints();

    TerraformSystem* system = nullptr;
};
