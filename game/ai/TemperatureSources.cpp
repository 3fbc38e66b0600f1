/*
 * Answers temperature questions about one object or one ground cell from the current weather,
 * terrain and cell partition, and keeps nothing between calls. The rating compares the weather's
 * temperature with the object's bounds. The cell test walks the group of heat radiators or cooling
 * units and stops at the first open one whose square covers the cell.
 */
#include "game/ai/TemperatureSources.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "game/ai/RangeSatisfaction.h"

#include <cmath>

namespace
{
// Without their own bounds plants, animals and visitors bear every temperature the weather makes.
constexpr float kNoLowTemperature = -1000.0f;
constexpr float kNoHighTemperature = 1000.0f;
constexpr float kTemperatureMargin = 10.0f;
// This close above its lowest temperature an object is cold: it wants warmth, not shade.
constexpr float kColdMargin = 5.0f;

bool SourceCoversGroundCell(GameObject& source, std::int32_t column, std::int32_t row, const IAPGrid2D& map,
                            float inverseSize)
{
    const bool* open = FindValue<VariableMap::Bool>(source, OPEN);
    const float* radius = FindValue<VariableMap::Float>(source, INFLUENCERADIUS);
    const Vec3f* at = FindValue<VariableMap::Vec3>(source, TRANSLATION);
    // A source that is closed, lacks one of these variables or has an infinite or NaN radius
    // covers nothing; such a radius has no usable grid corners.
    if (!open || !*open || !radius || !at || !std::isfinite(*radius))
    {
        return false;
    }
    std::int32_t left = 0;
    std::int32_t bottom = 0;
    std::int32_t right = 0;
    std::int32_t top = 0;
    // Floor rather than truncation toward 0: a square reaching past the terrain's left or lower
    // edge must not count the first column or row as covered.
    map.ToGridCoords(left, bottom, (at->x - *radius) * inverseSize, (at->y - *radius) * inverseSize, true);
    // At x 150 with radius 100 and an inverse size of 0.01 the corners go in as 0.5 and 2.5, so
    // columns 0 to 2 are covered.
    map.ToGridCoords(right, top, (at->x + *radius) * inverseSize, (at->y + *radius) * inverseSize, true);
    return column >= left && column <= right && row >= bottom && row <= top;
}
} // namespace

bool RateWeatherTemperature(GameObject& object, float& rating, bool& cold)
{
    // A bound the object lacks goes on as null and is replaced by the wide default in the other
    // overload.
    return RateWeatherTemperature(FindValue<VariableMap::Float>(object, MINTEMPERATURE),
                                  FindValue<VariableMap::Float>(object, MAXTEMPERATURE), rating, cold);
}

bool RateWeatherTemperature(const float* minimum, const float* maximum, float& rating, bool& cold)
{
    rating = 1.0f;
    cold = false;
    const float temperature = AIWEATHERSYSTEM()->m_Temperature;
    // The outputs already hold 1 and not cold at this point, so they are defined even when the
    // result is false.
    if (std::isnan(temperature))
    {
        return false;
    }
    const float low = minimum ? *minimum : kNoLowTemperature;
    const float high = maximum ? *maximum : kNoHighTemperature;
    rating = RangeSatisfaction(temperature, kTemperatureMargin, low, high);
    // With a minimum of 10 an object is cold up to and including 15; without a minimum the limit
    // is -995.
    cold = temperature <= low + kColdMargin;
    return true;
}

bool IsGroundCellOnGrid(std::int32_t cell)
{
    return TERRAIN()->GetGroundGrid().Surfaces().Contains(cell);
}

float GroundCellSnow(std::int32_t cell)
{
    Grid<SurfaceData>& surfaces = TERRAIN()->GetGroundGrid().Surfaces();
    return surfaces.Contains(cell) ? surfaces[cell].snow : 0.0f;
}

bool IsGroundCellTempered(std::int32_t cell, bool heaters)
{
    if (!IsGroundCellOnGrid(cell))
    {
        return false;
    }
    TerrainImpl* terrain = TERRAIN();
    const IAPGrid2D& map = terrain->GetIndexMap();
    // The width divides the cell index below, so an empty map has to leave first.
    if (map.m_Width <= 0)
    {
        return false;
    }
    // Cells are numbered row by row: with a width of 100, cell 205 is column 5 of row 2.
    const std::int32_t column = cell % map.m_Width;
    const std::int32_t row = cell / map.m_Width;
    const float inverseSize = terrain->GetInvTerrainSize();
    GameObjectManager* objects = GAMEOBJECTMANAGER();
    for (std::uint32_t id : CELLPARTITIONSYSTEM()->GetInfluenceGroup(heaters ? HEATRADIATOR : COOLINGUNIT))
    {
        GameObjectPtr source = objects->ObjectOrNull(id);
        if (source && SourceCoversGroundCell(*source, column, row, map, inverseSize))
        {
            return true;
        }
    }
    return false;
}
