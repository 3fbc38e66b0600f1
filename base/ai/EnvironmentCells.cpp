// The collision system's environment cells: each terrain grid point is classified into the
// frontier, rockside, waterside, wayside, water, mud and lawn types; the first four keep a square
// obstacle agent on the point, and each type has one shared pseudo-object that scan and need
// code can meet like any other object.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/CollisionObjectValues.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainHooks.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr float kCellPi = std::numbers::pi_v<float>;
constexpr float kQuarter = kCellPi / 2.0f;
// Neighbour headings in the order (c + 1, r), (c, r - 1), (c - 1, r), (c, r + 1).
constexpr float kNeighbourHeadings[4] = {0.0f, kQuarter, kCellPi, 3.0f * kQuarter};
// Mud and lawn need a CellDepth strictly below this, so a point exactly 30 deep is neither.
constexpr float kShallowDepth = 30.0f;
// Rock stays rockside down to and including this depth of water.
constexpr float kRockWaterDepth = 10.0f;
constexpr float kLawnSnowLimit = 0.66f;

// One row of kTypes, found at type minus one. The ids do not follow the order of the types: type 1
// has id -5 while type 2 has -1.
struct EnvironmentType
{
    const wchar_t* name;
    std::int32_t id;
};
// Types 1 to 7.
constexpr EnvironmentType kTypes[7] = {{L"cellfrontier", -5}, {L"cellrockside", -1}, {L"cellwaterside", -2},
                                       {L"cellwayside", -3},  {L"cellwater", -4},    {L"cellmud", -6},
                                       {L"celllawn", -7}};

// The type must be 1 to 7, as nothing checks it here. The negative id wraps to the top of the
// unsigned range: type 1, id -5, becomes 4294967291.
std::uint32_t EnvironmentId(std::int32_t type)
{
    return static_cast<std::uint32_t>(kTypes[type - 1].id);
}

bool IsObstacleType(std::int32_t type)
{
    return type >= 1 && type <= 4;
}

// Takes the notification as a member function pointer, so one helper serves every kind of notice.
// Without an AI system the notice is dropped and the cell tables are still kept up to date.
void Notify(void (AISystemImpl::*notify)(GameObjectPtr), const GameObjectPtr& object)
{
    if (SingletonExists<AISystemImpl>())
    {
        (AISYSTEM()->*notify)(object);
    }
}

// Which neighbour holds the running highest or lowest height in RocksideHeading; None means the
// point itself still does.
enum class Corner
{
    None,
    Right,
    Up
};
} // namespace

// Queries -----------------------------------------------------------------------------------------

std::int32_t CollisionSystemImpl::CellTypeOfEnvironmentId(std::int64_t id)
{
    // Matches the signed ids of kTypes. An id widened from its unsigned form, such as 4294967291
    // for -5, matches no case and gives 0, which is no type.
    switch (id)
    {
    case -5:
        return 1;
    case -1:
        return 2;
    case -2:
        return 3;
    case -3:
        return 4;
    case -4:
        return 5;
    case -6:
        return 6;
    case -7:
        return 7;
    default:
        return 0;
    }
}

// The result is a reference, so a type out of range needs a lasting empty pointer to refer to. A
// valid type can be empty too, when CreateEnvironmentObjects skipped it, so callers must test the
// result.
const GameObjectPtr& CollisionSystemImpl::GetEnvironmentObject(std::int32_t type) const
{
    static const GameObjectPtr kNone;
    return type >= 1 && type <= 7 ? m_pseudoObjects[static_cast<std::size_t>(type)] : kNone;
}

bool CollisionSystemImpl::IsEnvironmentCellOfType(std::int32_t cell, std::int32_t type) const
{
    // SetGrid changes the point count without resizing the tables. Comparing the sizes keeps a
    // query from indexing tables still made for another grid; the depths stand for them all,
    // because Reset sizes them together.
    if (!m_loaded || !IsGridIndex(cell) || m_environment.depths.size() != static_cast<std::size_t>(m_gridPointCount))
    {
        return false;
    }
    const auto index = static_cast<std::size_t>(cell);
    if (IsObstacleType(type))
    {
        // For the obstacle types the agent itself is the record: a point is of the type exactly
        // while an agent stands in its entry.
        return m_environment.agents[static_cast<std::size_t>(type - 1)][index] != nullptr;
    }
    switch (type)
    {
    case 5:
        return m_environment.depths[index] > 0.0f;
    case 6:
        return m_environment.mud[index];
    case 7:
        return m_environment.lawn[index];
    default:
        return false;
    }
}

// Mud and lawn have no headings and get 0, as does a cell out of range. Since 0 is also a real
// heading, ask IsEnvironmentCellOfType whether the cell holds the type.
float CollisionSystemImpl::GetEnvironmentHeading(std::int32_t type, std::int32_t cell) const
{
    if (type < 1 || type > EnvironmentCellTables::kHeadingTypes || !IsGridIndex(cell))
    {
        return 0.0f;
    }
    const auto& table = m_environment.headings[static_cast<std::size_t>(type - 1)];
    return static_cast<std::size_t>(cell) < table.size() ? table[static_cast<std::size_t>(cell)] : 0.0f;
}

float CollisionSystemImpl::GetWaterDepth(std::int32_t cell) const
{
    return IsGridIndex(cell) && static_cast<std::size_t>(cell) < m_environment.depths.size()
               ? m_environment.depths[static_cast<std::size_t>(cell)]
               : 0.0f;
}

bool CollisionSystemImpl::GetLawnBit(std::int32_t cell) const
{
    return IsGridIndex(cell) && static_cast<std::size_t>(cell) < m_environment.lawn.size() &&
           m_environment.lawn[static_cast<std::size_t>(cell)];
}

// Writes the bit without telling the AI system. The next UpdateLawnCell works the bit out from the
// terrain again and may undo the change.
void CollisionSystemImpl::SetLawnBit(std::int32_t cell, bool lawn)
{
    if (IsGridIndex(cell) && static_cast<std::size_t>(cell) < m_environment.lawn.size())
    {
        m_environment.lawn[static_cast<std::size_t>(cell)] = lawn;
    }
}

// Moves the type's one shared object onto the cell and returns it. The next call for the same
// type, or an update that places the object, overwrites these values, so read them before asking
// for another cell.
GameObjectPtr CollisionSystemImpl::GetEnvironmentCellObject(std::int32_t type, std::int32_t cell)
{
    if (!IsEnvironmentCellOfType(cell, type))
    {
        return nullptr;
    }
    const GameObjectPtr& pseudo = GetEnvironmentObject(type);
    if (!pseudo)
    {
        return nullptr;
    }
    GameObject& target = *pseudo;
    const cPosition position = GetCellMeshPosition(cell);
    SetVariable<VariableMap::Position>(target, POSITION, "position", position);
    // Starts from the present translation so that z survives; only x and y follow the cell. The
    // rotation below is treated likewise, with only z replaced.
    Vec3f translation = target.HasVec3(TRANSLATION) ? *target.Vec3At(TRANSLATION) : Vec3f();
    translation.x = static_cast<float>(position.x);
    translation.y = static_cast<float>(position.y);
    SetVariable<VariableMap::Vec3>(target, TRANSLATION, "translation", translation);
    if (type <= 5)
    {
        Vec3f rotation = target.HasVec3(ROTATION) ? *target.Vec3At(ROTATION) : Vec3f();
        rotation.z = GetEnvironmentHeading(type, cell);
        SetVariable<VariableMap::Vec3>(target, ROTATION, "rotation", rotation);
    }
    if (type == 5)
    {
        SetVariable<VariableMap::Float>(target, WATERDEPTH, "waterdepth", GetWaterDepth(cell));
    }
    SetVariable<VariableMap::Int>(target, CELL, "cell", cell);
    return pseudo;
}

// Grid point predicates -----------------------------------------------------------------------------

std::int32_t CollisionSystemImpl::Neighbour(std::int32_t cell, std::int32_t direction) const
{
    // Column and row are checked apart because plain index arithmetic would run into the next row.
    // With 4 points per side, cell 3 has no right neighbour and gives -1, not cell 4. The grid
    // must have at least one point per side, or the division fails.
    const std::int32_t n = m_pointsPerSide;
    std::int32_t c = cell % n;
    std::int32_t r = cell / n;
    switch (direction)
    {
    case 0:
        ++c;
        break;
    case 1:
        --r;
        break;
    case 2:
        --c;
        break;
    default:
        ++r;
        break;
    }
    return c >= 0 && c < n && r >= 0 && r < n ? c + r * n : -1;
}

std::int32_t CollisionSystemImpl::CurrentSurface(std::int32_t cell) const
{
    const auto& surfaces = Terrain()->GetGroundGrid().Surfaces();
    return cell >= 0 && cell < surfaces.Count() ? surfaces[cell].currentSurface : -1;
}

bool CollisionSystemImpl::IsExterior(std::int32_t cell) const
{
    const auto& surfaces = Terrain()->GetGroundGrid().Surfaces();
    return cell >= 0 && cell < surfaces.Count() && (surfaces[cell].flags & SurfaceData::exterior) != 0;
}

bool CollisionSystemImpl::IsRockCell(std::int32_t cell) const
{
    if (!m_loaded || !IsGridIndex(cell))
    {
        return false;
    }
    const std::int32_t surface = CurrentSurface(cell);
    if (surface < 0)
    {
        return false;
    }
    const GroundSurfaceRoles roles = GetGroundSurfaceRoles();
    const auto value = static_cast<std::uint32_t>(surface);
    // The rock surfaces are tested as one inclusive run of numbers plus a single one apart, so
    // every surface numbered between the two ends counts as rock.
    return (value >= roles.rockSouthEast && value <= roles.rockNorth) || value == roles.singleRock;
}

bool CollisionSystemImpl::IsWayCell(std::int32_t cell) const
{
    if (!m_loaded || !IsGridIndex(cell))
    {
        return false;
    }
    const std::int32_t surface = CurrentSurface(cell);
    return surface == 8 || surface == 9 || surface == 10 || surface == 24;
}

bool CollisionSystemImpl::IsMudSurface(std::int32_t cell) const
{
    return CurrentSurface(cell) == 11;
}

bool CollisionSystemImpl::IsLawnSurface(std::int32_t cell) const
{
    const auto& surfaces = Terrain()->GetGroundGrid().Surfaces();
    return cell >= 0 && cell < surfaces.Count() && Terrain()->IsCellInSurfaceSet(cell) &&
           surfaces[cell].snow < kLawnSnowLimit;
}

// Gives the place at which a point's ground height is asked, preferring the mesh position where
// there is one. On false x and y are left untouched.
bool CollisionSystemImpl::PointPlace(std::int32_t cell, float& x, float& y) const
{
    TerrainImpl* terrain = Terrain();
    if (cell < 0 || cell >= terrain->GetNumGridPoints() * terrain->GetNumGridPoints())
    {
        return false;
    }
    if (static_cast<std::size_t>(cell) < m_cellPositions.size())
    {
        const cPosition& position = m_cellPositions[static_cast<std::size_t>(cell)];
        x = static_cast<float>(position.x);
        y = static_cast<float>(position.y);
    }
    else
    {
        // Without a mesh the point's own place answers.
        const NiPoint3 point = terrain->GetGridPointPosition(cell);
        x = point.x;
        y = point.y;
    }
    return true;
}

// During a sweep, heights are remembered in a table indexed by cell modulo its size. Cells that
// share a slot, such as 3 and 19 with 16 slots, overwrite each other, and the stored cell number
// tells them apart. Only the cell is the key, so x and y must be the ones PointPlace gives for it.
float CollisionSystemImpl::PointGroundHeight(std::int32_t cell, float x, float y) const
{
    const bool memo = m_sweepTerrain && !m_heightMemo.empty();
    const std::size_t slot = memo ? static_cast<std::size_t>(cell) % m_heightMemo.size() : 0;
    if (memo && m_heightMemo[slot].first == cell)
    {
        return m_heightMemo[slot].second;
    }
    float height = 0.0f;
    Terrain()->GetHeightAt(nullptr, x, y, height);
    if (memo)
    {
        m_heightMemo[slot] = {cell, height};
    }
    return height;
}

TerrainImpl* CollisionSystemImpl::Terrain() const
{
    // Within a sweep the pointer taken by BeginSweep answers, which saves the singleton look-up
    // for each of the many questions asked per point.
    return m_sweepTerrain ? m_sweepTerrain : TERRAIN();
}

// The terrain's own water rules (IsCellAboveWater, GetWaterDepthAt) at the grid point's place,
// with the ground height asked once per point of a sweep instead of once per rule.
bool CollisionSystemImpl::IsUnderWater(std::int32_t cell) const
{
    TerrainImpl* terrain = Terrain();
    float x = 0.0f;
    float y = 0.0f;
    if (!terrain->m_WaterEnabled || !PointPlace(cell, x, y))
    {
        return false;
    }
    // Written as "not above", so ground exactly level with the water counts as under water, and so
    // does a height that is not a number.
    return !(PointGroundHeight(cell, x, y) > terrain->m_WaterLevel);
}

float CollisionSystemImpl::GridHeight(std::int32_t cell) const
{
    TerrainImpl* terrain = Terrain();
    const auto& heights = terrain->GetGroundGrid().Heights();
    if (cell < 0 || cell >= terrain->GetNumGridPoints() * terrain->GetNumGridPoints() || cell >= heights.Count())
    {
        return 0.0f;
    }
    // The stored grid heights are in units of the terrain's size; the product can be compared with
    // the water level.
    return heights[cell] * terrain->GetTerrainSize();
}

// Decides by the ground height at the point's place, but measures from the stored grid height. The
// two can differ, and the result is not clamped as it is in WaterDepthAtPoint.
float CollisionSystemImpl::CellDepth(std::int32_t cell) const
{
    if (!IsUnderWater(cell))
    {
        return 0.0f;
    }
    TerrainImpl* terrain = Terrain();
    return terrain->GetWaterLevel() - GridHeight(cell);
}

float CollisionSystemImpl::WaterDepthAtPoint(std::int32_t cell) const
{
    TerrainImpl* terrain = Terrain();
    float x = 0.0f;
    float y = 0.0f;
    if (!PointPlace(cell, x, y))
    {
        return 0.0f;
    }
    const float height = PointGroundHeight(cell, x, y);
    const float size = terrain->GetTerrainSize();
    // A place off the terrain has no water; both borders, 0 and the full size, still belong to it.
    if (!std::isfinite(x) || !std::isfinite(y) || x < 0.0f || x > size || y < 0.0f || y > size)
    {
        return 0.0f;
    }
    const float depth = terrain->GetWaterLevel() - height;
    return depth < 0.0f ? 0.0f : depth;
}

// Must be paired with EndSweep around a run of cell updates. Sweeps do not nest: an inner EndSweep
// would also end the outer one.
void CollisionSystemImpl::BeginSweep()
{
    m_sweepTerrain = TERRAIN();
    // Room for two rows and a bit: a point's upper neighbour, asked by its shore test, is still
    // remembered when the sweep reaches it, and its lower one was the sweep's own point.
    std::size_t size = 16;
    // Doubles from 16 until the rows fit: 100 points per side need 202 slots and get 256.
    while (size < 2 * static_cast<std::size_t>(std::max(m_pointsPerSide, 0)) + 2)
    {
        size *= 2;
    }
    // Forgets the heights of the last sweep, since the ground may have changed in between. The key
    // -1 matches no grid point.
    m_heightMemo.assign(size, {-1, 0.0f});
}

void CollisionSystemImpl::EndSweep()
{
    // The remembered heights stay in place, but PointGroundHeight ignores them while there is no
    // sweep terrain.
    m_sweepTerrain = nullptr;
}

// An exterior point is frontier when one of its four neighbours is not exterior. The heading
// points to the first such neighbour in the order of kNeighbourHeadings and is left alone when the
// answer is false.
bool CollisionSystemImpl::FrontierAt(std::int32_t cell, float& heading) const
{
    if (!IsExterior(cell))
    {
        return false;
    }
    for (std::int32_t direction = 0; direction < 4; ++direction)
    {
        const std::int32_t neighbour = Neighbour(cell, direction);
        // A missing neighbour is not exterior: the map's edge is a frontier too.
        if (neighbour < 0 || !IsExterior(neighbour))
        {
            heading = kNeighbourHeadings[direction];
            return true;
        }
    }
    return false;
}

bool CollisionSystemImpl::RocksideAt(std::int32_t cell, float& heading) const
{
    if (IsExterior(cell) || !IsRockCell(cell) || WaterDepthAtPoint(cell) > kRockWaterDepth)
    {
        return false;
    }
    const std::int32_t n = m_pointsPerSide;
    const std::int32_t c = cell % n;
    const std::int32_t r = cell / n;
    // The heights of the point, its right and upper neighbours and the diagonal one describe a
    // grid square. In the last column the right and diagonal heights both become h0, giving
    // RocksideHeading exact ties.
    const float h0 = GridHeight(cell);
    // The last row and column have no upper neighbours; they count as level with the point.
    auto height = [&](std::int32_t column, std::int32_t row)
    { return column < n && row < n ? GridHeight(column + row * n) : h0; };
    heading = RocksideHeading(h0, height(c + 1, r), height(c, r + 1), height(c + 1, r + 1));
    return true;
}

// Picks the downhill heading of a grid square, in steps of an eighth turn. The right and upper
// corners first set a provisional heading and the running extremes; the diagonal corner then
// settles it. Heights 0, 1, 0, 1 (point, right, upper, diagonal) rise to the right: right becomes
// the highest, the diagonal ties with it, and as the point equals the upper corner the result is
// pi, towards the lower column. Ties are exact comparisons, and the order of the tests decides
// between them.
float CollisionSystemImpl::RocksideHeading(float h0, float hR, float hU, float hD)
{
    constexpr float Q = kQuarter;
    float hMax = h0;
    float hMin = h0;
    Corner dMax = Corner::None;
    Corner dMin = Corner::None;
    float heading = 0.0f;
    if (hR > hMax)
    {
        hMax = hR;
        dMax = Corner::Right;
        heading = kCellPi;
    }
    if (hR < hMin)
    {
        hMin = hR;
        dMin = Corner::Right;
        heading = 0.0f;
    }
    // Compares with the extremes as the right corner left them, so this must follow both tests of
    // hR. The heading chosen here survives only if the diagonal lies strictly between the
    // extremes: heights 0, 2, 0, 1 keep Q / 2 + pi.
    if (hU > hMax)
    {
        heading = hR > h0 ? Q : Q / 2.0f;
        hMax = hU;
        dMax = Corner::Up;
    }
    else if (hU < hMin)
    {
        heading = dMax == Corner::None ? 3.0f * Q : Q / 2.0f + kCellPi;
        hMin = hU;
        dMin = Corner::Up;
    }
    else if (hU == hMin)
    {
        heading = dMax == Corner::None ? 3.5f * Q : Q / 2.0f + kCellPi;
    }
    else if (hU == hMax)
    {
        heading = dMin == Corner::None ? 1.5f * Q : Q / 2.0f;
    }

    // The diagonal is the single highest corner. With no corner below the point the heading is 1.5
    // Q, straight away from the diagonal; otherwise it turns towards the side of the lower corner.
    if (hD > hMax)
    {
        if (dMin == Corner::None)
        {
            return 1.5f * Q;
        }
        return dMin == Corner::Up ? kCellPi : Q;
    }
    // The diagonal is the single lowest corner, so 3.5 Q faces it directly. A higher right or
    // upper corner turns the heading along one axis, unless right and upper are equally high.
    if (hD < hMin)
    {
        if (dMax == Corner::None)
        {
            return 3.5f * Q;
        }
        if (dMax == Corner::Up)
        {
            return 0.0f;
        }
        return hR == hU ? 3.5f * Q : 3.0f * Q;
    }
    // The diagonal ties with the highest. Level ground ends here as well, since all four heights
    // are equal, and gets Q / 2. Every case returns, so the test for the lowest below never sees
    // such a square.
    if (hD == hMax)
    {
        switch (dMax)
        {
        case Corner::None:
            return dMin == Corner::Up ? Q / 2.0f + kCellPi : Q / 2.0f;
        case Corner::Right:
            if (dMin != Corner::None)
            {
                return Q / 2.0f + kCellPi;
            }
            return h0 == hU ? kCellPi : 1.5f * Q;
        case Corner::Up:
            return h0 == hR ? Q : 1.5f * Q;
        }
    }
    // The diagonal ties with the lowest while something else is higher. The corner that set the
    // lowest, and the one that set the highest, choose between the axis and the slanting headings.
    if (hD == hMin)
    {
        switch (dMin)
        {
        case Corner::None:
            if (dMax == Corner::Up)
            {
                return Q / 2.0f;
            }
            return hR > hU ? Q / 2.0f + kCellPi : 1.5f * Q;
        case Corner::Right:
            if (dMax == Corner::Up)
            {
                return Q / 2.0f;
            }
            return h0 > hU ? 3.5f * Q : 0.0f;
        case Corner::Up:
            if (dMax == Corner::Right)
            {
                return Q / 2.0f + kCellPi;
            }
            return h0 == hR ? 3.0f * Q : 3.5f * Q;
        }
    }
    return heading;
}

// The shore is marked on its wet side: the point is under water and a neighbour is not. A missing
// neighbour counts as dry, so water that reaches the map's edge has a shore there.
bool CollisionSystemImpl::WatersideAt(std::int32_t cell, float& heading) const
{
    if (IsExterior(cell) || !IsUnderWater(cell))
    {
        return false;
    }
    for (std::int32_t direction = 0; direction < 4; ++direction)
    {
        const std::int32_t neighbour = Neighbour(cell, direction);
        if (neighbour < 0 || !IsUnderWater(neighbour))
        {
            heading = kNeighbourHeadings[direction];
            return true;
        }
    }
    return false;
}

// Marks the points beside a way, not the way itself, with the heading towards it. Unlike the
// frontier and waterside tests, a missing neighbour does not count here.
bool CollisionSystemImpl::WaysideAt(std::int32_t cell, float& heading) const
{
    if (IsExterior(cell) || IsWayCell(cell))
    {
        return false;
    }
    for (std::int32_t direction = 0; direction < 4; ++direction)
    {
        const std::int32_t neighbour = Neighbour(cell, direction);
        if (neighbour >= 0 && IsWayCell(neighbour))
        {
            heading = kNeighbourHeadings[direction];
            return true;
        }
    }
    return false;
}

float CollisionSystemImpl::WaterFlowHeading(std::int32_t cell) const
{
    // Level ground gives no direction, so the cell number picks one that stays the same at every
    // update: cell 6 gives 6 % 4 = 2 quarter turns, or pi. A neighbour that is strictly lower
    // replaces it, and among equally low ones the first wins.
    float heading = static_cast<float>(cell % 4) * kQuarter;
    float lowest = GridHeight(cell);
    for (std::int32_t direction = 0; direction < 4; ++direction)
    {
        const std::int32_t neighbour = Neighbour(cell, direction);
        if (neighbour < 0)
        {
            continue;
        }
        const float height = GridHeight(neighbour);
        if (height < lowest)
        {
            lowest = height;
            heading = kNeighbourHeadings[direction];
        }
    }
    return heading;
}

// Mud must be surrounded: all four neighbours need the mud surface too, so the rim of a patch and
// the points on the map's edge do not count.
bool CollisionSystemImpl::MudAt(std::int32_t cell) const
{
    if (IsExterior(cell) || !IsMudSurface(cell) || !(CellDepth(cell) < kShallowDepth))
    {
        return false;
    }
    for (std::int32_t direction = 0; direction < 4; ++direction)
    {
        const std::int32_t neighbour = Neighbour(cell, direction);
        if (neighbour < 0 || !IsMudSurface(neighbour))
        {
            return false;
        }
    }
    return true;
}

bool CollisionSystemImpl::LawnAt(std::int32_t cell) const
{
    return !IsExterior(cell) && IsLawnSurface(cell) && CellDepth(cell) < kShallowDepth;
}

// Updates -------------------------------------------------------------------------------------------

void CollisionSystemImpl::PlacePseudoObject(std::int32_t type, std::int32_t cell)
{
    // Moves the shared object before a notice goes out, so that the receiver finds it at the cell
    // that changed. Types without an object are passed over.
    if (const GameObjectPtr& pseudo = GetEnvironmentObject(type))
    {
        SetVariable<VariableMap::Position>(*pseudo, POSITION, "position", GetCellMeshPosition(cell));
        SetVariable<VariableMap::Int>(*pseudo, CELL, "cell", cell);
    }
}

// Brings one table entry in line with the terrain test: places an agent, refreshes its heading or
// takes it away. The callers check the cell and the table sizes beforehand; the heading counts
// only when holds is true.
void CollisionSystemImpl::UpdateObstacleCell(std::int32_t type, std::int32_t cell, bool holds, float heading)
{
    const auto index = static_cast<std::size_t>(cell);
    iAgent*& agent = m_environment.agents[static_cast<std::size_t>(type - 1)][index];
    float& storedHeading = m_environment.headings[static_cast<std::size_t>(type - 1)][index];
    const GameObjectPtr& pseudo = GetEnvironmentObject(type);
    if (holds)
    {
        // The agent already stands here, so only the heading can have changed; nothing is
        // announced again.
        if (agent)
        {
            storedHeading = heading;
            return;
        }
        iAgentShape* shape = m_squareShapes[static_cast<std::size_t>(type - 1)];
        const cPosition& position = GetCellMeshPosition(cell);
        // Without mesh, shape or a mesh cell under the point, the entry stays empty and a later
        // update tries again.
        if (!m_groundMesh || !shape || position.cell == -1)
        {
            return;
        }
        // agent refers to the table entry itself, so a failed placement leaves null there and the
        // point does not count as one of this type.
        agent = m_groundMesh->placeAgent(shape, position);
        if (!agent)
        {
            return;
        }
        agent->moveTo(position);
        // The signed id is stored, the form CellTypeOfEnvironmentId turns back into a type.
        agent->setUserData(kTypes[type - 1].id);
        storedHeading = heading;
        AddAgentToContexts(agent, false, pseudo);
        if (pseudo)
        {
            PlacePseudoObject(type, cell);
            Notify(&AISystemImpl::NotifyObjectAdded, pseudo);
        }
    }
    else if (agent)
    {
        // The contexts have to let go of the agent while it still exists. The entry is cleared
        // before the notice, so a query made in answer to it already finds the cell empty.
        RemoveAgentFromContexts(agent, false, pseudo);
        agent->release();
        agent = nullptr;
        if (pseudo)
        {
            PlacePseudoObject(type, cell);
            Notify(&AISystemImpl::NotifyObjectRemoved, pseudo);
        }
    }
}

void CollisionSystemImpl::UpdateFrontierCell(std::int32_t cell)
{
    // The cell indexes the tables unchecked further on, so the update runs only when they were
    // sized for the present grid. The other obstacle updates keep the same rule.
    if (m_loaded && IsGridIndex(cell) && m_environment.depths.size() == static_cast<std::size_t>(m_gridPointCount))
    {
        float heading = 0.0f;
        const bool holds = FrontierAt(cell, heading);
        UpdateObstacleCell(1, cell, holds, heading);
    }
}

void CollisionSystemImpl::UpdateRocksideCell(std::int32_t cell)
{
    if (m_loaded && IsGridIndex(cell) && m_environment.depths.size() == static_cast<std::size_t>(m_gridPointCount))
    {
        float heading = 0.0f;
        const bool holds = RocksideAt(cell, heading);
        UpdateObstacleCell(2, cell, holds, heading);
    }
}

void CollisionSystemImpl::UpdateWatersideCell(std::int32_t cell)
{
    if (m_loaded && IsGridIndex(cell) && m_environment.depths.size() == static_cast<std::size_t>(m_gridPointCount))
    {
        float heading = 0.0f;
        const bool holds = WatersideAt(cell, heading);
        UpdateObstacleCell(3, cell, holds, heading);
    }
}

void CollisionSystemImpl::UpdateWaysideCell(std::int32_t cell)
{
    if (m_loaded && IsGridIndex(cell) && m_environment.depths.size() == static_cast<std::size_t>(m_gridPointCount))
    {
        float heading = 0.0f;
        const bool holds = WaysideAt(cell, heading);
        UpdateObstacleCell(4, cell, holds, heading);
    }
}

void CollisionSystemImpl::UpdateWaterCell(std::int32_t cell)
{
    if (!m_loaded || !IsGridIndex(cell) || m_environment.depths.size() != static_cast<std::size_t>(m_gridPointCount))
    {
        return;
    }
    const auto index = static_cast<std::size_t>(cell);
    const float depth = std::max(0.0f, WaterDepthAtPoint(cell));
    float& stored = m_environment.depths[index];
    const GameObjectPtr& pseudo = GetEnvironmentObject(5);
    if (depth != stored)
    {
        // Compared before the new depth overwrites the old. A change from 0 to 5 is a rise and
        // makes the cell water; from 5 back to 0 is a fall and ends it.
        const bool rose = depth > stored;
        stored = depth;
        if (pseudo)
        {
            PlacePseudoObject(5, cell);
            Notify(rose ? &AISystemImpl::NotifyWaterRose : &AISystemImpl::NotifyWaterFell, pseudo);
        }
    }
    // Refreshed even when the depth is unchanged, because the flow also depends on the neighbours'
    // heights.
    m_environment.headings[4][index] = WaterFlowHeading(cell);
}

void CollisionSystemImpl::UpdateMudCell(std::int32_t cell)
{
    if (!m_loaded || !IsGridIndex(cell) || m_environment.mud.size() != static_cast<std::size_t>(m_gridPointCount))
    {
        return;
    }
    const bool holds = MudAt(cell);
    // Indexing a vector<bool> yields a proxy, not a copy, so the assignment to bit below writes
    // into the table.
    auto bit = m_environment.mud[static_cast<std::size_t>(cell)];
    if (holds == static_cast<bool>(bit))
    {
        return;
    }
    // Stored before the notice, so that a query from its receiver sees the new state.
    bit = holds;
    if (const GameObjectPtr& pseudo = GetEnvironmentObject(6))
    {
        PlacePseudoObject(6, cell);
        Notify(holds ? &AISystemImpl::NotifyObjectAdded : &AISystemImpl::NotifyObjectRemoved, pseudo);
    }
}

void CollisionSystemImpl::UpdateLawnCell(std::int32_t cell)
{
    if (!m_loaded || !IsGridIndex(cell) || m_environment.lawn.size() != static_cast<std::size_t>(m_gridPointCount))
    {
        return;
    }
    // Needs only the point itself, not its neighbours as mud does. An unchanged bit ends the
    // update without a notice.
    const bool holds = LawnAt(cell);
    auto bit = m_environment.lawn[static_cast<std::size_t>(cell)];
    if (holds == static_cast<bool>(bit))
    {
        return;
    }
    bit = holds;
    if (const GameObjectPtr& pseudo = GetEnvironmentObject(7))
    {
        PlacePseudoObject(7, cell);
        Notify(holds ? &AISystemImpl::NotifyObjectAdded : &AISystemImpl::NotifyObjectRemoved, pseudo);
    }
}

// Goes over the whole grid at once, within one sweep so that neighbouring points share their
// ground heights. Lawn bits are left as they are; UpdateEnvironmentCellsTick includes them.
void CollisionSystemImpl::UpdateAllEnvironmentCells()
{
    BeginSweep();
    for (std::int32_t cell = 0; cell < m_gridPointCount; ++cell)
    {
        UpdateFrontierCell(cell);
        UpdateWatersideCell(cell);
        UpdateRocksideCell(cell);
        UpdateWaysideCell(cell);
        UpdateWaterCell(cell);
        UpdateMudCell(cell);
    }
    EndSweep();
}

bool CollisionSystemImpl::UpdateEnvironmentCellsTick()
{
    const std::int32_t count = m_gridPointCount;
    if (count <= 0)
    {
        return false;
    }
    // Spreads a full round over many calls. The loop below runs to slice inclusive: 10000 points
    // give a slice of 80 and so 81 points a call, about 124 calls a round. The lower bound of 1
    // keeps small grids moving, two points a call.
    const std::int32_t slice = std::max(1, count / 125);
    BeginSweep();
    for (std::int32_t step = 0; step <= slice; ++step)
    {
        // The cursor moves on before it is used, so after SetGrid the first point visited is 1,
        // and 0 follows at the wrap. It keeps moving while nothing is loaded.
        m_tickCursor = m_tickCursor + 1 >= count ? 0 : m_tickCursor + 1;
        if (!m_loaded)
        {
            continue;
        }
        const std::int32_t cell = m_tickCursor;
        UpdateFrontierCell(cell);
        UpdateWatersideCell(cell);
        UpdateRocksideCell(cell);
        UpdateWaysideCell(cell);
        UpdateWaterCell(cell);
        UpdateMudCell(cell);
        UpdateLawnCell(cell);
    }
    EndSweep();
    return false;
}

// The type only decides whether anything happens: for 1 or 4 every listed cell has all four
// obstacle types updated. The tests read neighbours, so a changed point affects the ones beside it
// only if the set holds those too.
void CollisionSystemImpl::UpdateEnvironmentCellsIn(std::int32_t type, const std::set<std::int32_t>& cells)
{
    if (!m_loaded || (type != 1 && type != 4))
    {
        return;
    }
    BeginSweep();
    for (std::int32_t cell : cells)
    {
        if (!IsGridIndex(cell))
        {
            continue;
        }
        UpdateFrontierCell(cell);
        UpdateWatersideCell(cell);
        UpdateRocksideCell(cell);
        UpdateWaysideCell(cell);
    }
    EndSweep();
}

// Set-up ----------------------------------------------------------------------------------------------

void CollisionSystemImpl::SetGrid(std::int32_t pointsPerSide, std::int32_t cellSize)
{
    // Multiplied in 64 bits, because 50000 points per side already exceed a 32-bit count. The
    // limit of 2^30 allows up to 32768 per side; anything larger, zero or negative becomes an
    // empty grid. The tables keep their old size, so ResetEnvironmentTables has to follow.
    const std::int64_t count = static_cast<std::int64_t>(pointsPerSide) * pointsPerSide;
    const bool usable = pointsPerSide > 0 && count <= (std::int64_t{1} << 30);
    m_pointsPerSide = usable ? pointsPerSide : 0;
    m_gridPointCount = usable ? static_cast<std::int32_t>(count) : 0;
    m_cellSize = cellSize;
    m_tickCursor = 0;
    m_loaded = true;
}

void CollisionSystemImpl::ResetEnvironmentTables()
{
    // Reset overwrites the pointers with null, so the agents must be released first or they could
    // no longer be reached. The new size comes from the count SetGrid stored.
    for (auto& table : m_environment.agents)
    {
        for (iAgent* agent : table)
        {
            if (agent)
            {
                agent->release();
            }
        }
    }
    m_environment.Reset(static_cast<std::size_t>(m_gridPointCount));
}

void CollisionSystemImpl::CreateEnvironmentObjects()
{
    const bool haveStore = SingletonExists<DataImpl>();
    for (std::int32_t type = 1; type <= 7; ++type)
    {
        GameObjectPtr& slot = m_pseudoObjects[static_cast<std::size_t>(type)];
        // Emptied first, so a type skipped below keeps no object from an earlier set-up. Its cells
        // are still tracked, only without notices to the AI system.
        slot = nullptr;
        const EnvironmentType& kind = kTypes[type - 1];
        const std::uint32_t id = EnvironmentId(type);
        // The id lies among the manager's reserved ones; an object a level gave it keeps it.
        if (GAMEOBJECTMANAGER()->ObjectOrNull(id))
        {
            LogConsoleFormat(LOGSOURCE(), L"Environment object # not made: id # is held by another game object",
                             std::wstring(kind.name), id);
            continue;
        }
        // The catalogue answers for the files (reading alone would accept an entry an earlier
        // failed look-up left behind); the construction reads the type and registers the
        // run-time variables once.
        if (!haveStore || !DATA()->SelectObject(L"environment", kind.name))
        {
            LogConsoleFormat(LOGSOURCE(), L"Environment object # not found in folder \"environment\"",
                             std::wstring(kind.name));
            continue;
        }
        GameObjectPtr made(new GameObject(kind.name, L"environment"));
        made->SetId(id);
        SetBoolVariable(*made, ACTIVE, "active", true);
        if (made->HasVec3ByName("size"))
        {
            const Vec3f size = *made->Vec3AtByName("size");
            // The dimension holds half extents: a size of 4 by 2 by 6 becomes 2, 1, 3.
            SetVariable<VariableMap::Vec3>(*made, DIMENSION, "dimension",
                                           Vec3f(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f));
        }
        slot = made;
    }
}
