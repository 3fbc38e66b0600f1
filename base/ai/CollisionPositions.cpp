// The collision system's positions: mesh positions of points and grid points, moving and turning
// objects with their agent, cell filing and position variables in step, stand and swim heights
// and the water tests of animations.
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectCollisionHandles.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/ai/SnapToWhole.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// Height handed to the mesh lookups, so that callers name a place by x and y alone.
constexpr std::int32_t kHighAbove = 10000000;
constexpr float kFullTurn = 2.0f * std::numbers::pi_v<float>;
// Whole mesh units stay inside 32 bits with room to spare.
constexpr double kMeshLimit = 1.0e9;

// Floors to a whole mesh unit and limits the result to plus or minus 1e9, so the cast always fits.
// Floor, not truncation, takes -0.5 to -1, which keeps the fraction left over positive.
std::int32_t FloorToMesh(double value)
{
    // Written as a negation so that a value that is not a number lands here and becomes the lower
    // limit instead of reaching the cast.
    if (!(value > -kMeshLimit))
    {
        return static_cast<std::int32_t>(-kMeshLimit);
    }
    if (!(value < kMeshLimit))
    {
        return static_cast<std::int32_t>(kMeshLimit);
    }
    return static_cast<std::int32_t>(std::floor(value));
}

// The standing footprint: STANDSPACE scaled by MORPHSCALE, small extents raised to 1.
Vec3f StandFootprint(GameObject& object)
{
    Vec3f footprint = object.HasVec3(STANDSPACE) ? *object.Vec3At(STANDSPACE) : Vec3f();
    if (object.HasFloat(MORPHSCALE))
    {
        const float scale = *object.FloatAt(MORPHSCALE);
        footprint = Vec3f(footprint.x * scale, footprint.y * scale, footprint.z * scale);
    }
    // Done after scaling, so an extent of 1.5 at scale 0.5 becomes 0.75 and is raised to 1. Zero
    // extents stay as they are.
    if (footprint.x > 0.0f && footprint.x <= 1.0f)
    {
        footprint.x = 1.0f;
    }
    if (footprint.y > 0.0f && footprint.y <= 1.0f)
    {
        footprint.y = 1.0f;
    }
    return footprint;
}

Vec3f Translation(GameObject& object)
{
    return object.HasVec3(TRANSLATION) ? *object.Vec3At(TRANSLATION) : Vec3f();
}

float Heading(GameObject& object)
{
    return object.HasVec3(ROTATION) ? object.Vec3At(ROTATION)->z : 0.0f;
}
} // namespace

// Looks the point up on the mesh and accepts it just when the mesh confirms the position.
// Otherwise the coordinates come back unchanged with cell -1, so callers can still use x and y but
// must test the cell.
cPosition CollisionSystemImpl::MeshPositionAt(std::int32_t x, std::int32_t y) const
{
    if (m_groundMesh)
    {
        const cPosition position = m_groundMesh->positionFor3DPoint(x, y, kHighAbove);
        if (position.cell != -1 && m_groundMesh->checkPosition(position))
        {
            return position;
        }
    }
    return cPosition{x, y, -1};
}

cPosition CollisionSystemImpl::MeshPositionAtFloat(float x, float y) const
{
    return MeshPositionAt(FloorToMesh(x), FloorToMesh(y));
}

// This is the index in the cell partition, not the mesh cell held in cPosition.
std::int32_t CollisionSystemImpl::CellAtPoint(float x, float y) const
{
    return CELLPARTITIONSYSTEM()->GetCellIndex(x, y);
}

cPosition CollisionSystemImpl::MeshPositionAhead(const cPosition& start, float distance, float heading) const
{
    // The negated test also catches a distance that is not a number. Below one unit the start is
    // returned unchanged.
    if (start.cell == -1 || !(distance >= 1.0f))
    {
        return start;
    }
    // Heading pi/2 leads toward -y: from (100, 100) over 10 units the goal is (100, 90). The float
    // heading makes x about 99.9999996, which floor alone would turn into 99, hence SnapToWhole
    // before the floor.
    const double x = start.x + std::cos(static_cast<double>(heading)) * distance;
    const double y = start.y - std::sin(static_cast<double>(heading)) * distance;
    return MeshPositionAt(FloorToMesh(SnapToWhole(x)), FloorToMesh(SnapToWhole(y)));
}

// Without a ground mesh there is nothing to check against, and any cell other than -1 is accepted.
bool CollisionSystemImpl::IsPositionOnMesh(const cPosition& position) const
{
    return position.cell != -1 && (!m_groundMesh || m_groundMesh->checkPosition(position));
}

// Returns a reference into the table built by MakeCellPositions, so it must not be kept across a
// rebuild. An index outside the table gives a shared position with cell -1.
const cPosition& CollisionSystemImpl::GetCellMeshPosition(std::int32_t gridPoint) const
{
    static const cPosition kOffMesh{0, 0, -1};
    if (gridPoint < 0 || static_cast<std::size_t>(gridPoint) >= m_cellPositions.size())
    {
        return kOffMesh;
    }
    return m_cellPositions[static_cast<std::size_t>(gridPoint)];
}

void CollisionSystemImpl::MakeCellPositions()
{
    // Swapping with an empty vector also gives the memory back. If the method then stops for want
    // of a mesh, every lookup reports off mesh instead of showing old positions.
    std::vector<cPosition>().swap(m_cellPositions);
    if (!m_groundMesh || m_gridPointCount <= 0)
    {
        return;
    }
    m_cellPositions.resize(static_cast<std::size_t>(m_gridPointCount));
    TerrainImpl* terrain = TERRAIN();
    // The terrain's own grid-point positions: each point's corner moved half a standard cell in.
    const bool terrainMatches = terrain->GetNumGridPoints() == m_gridPointCount;
    for (std::int32_t i = 0; i < m_gridPointCount; ++i)
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
        // The terrain's positions are used just when its point count equals this grid's; otherwise
        // the indices would not match and the point is computed from a regular grid.
        if (terrainMatches)
        {
            const NiPoint3 point = terrain->GetGridPointPosition(i);
            x = FloorToMesh(std::trunc(point.x));
            y = FloorToMesh(std::trunc(point.y));
        }
        else
        {
            // The index runs row by row: with 4 points per side, index 6 is column 2, row 1, so x
            // is two cell sizes plus 100 and y one cell size plus 100.
            x = FloorToMesh(static_cast<double>(i % m_pointsPerSide) * m_cellSize + 100.0);
            y = FloorToMesh(static_cast<double>(i / m_pointsPerSide) * m_cellSize + 100.0);
        }
        // The lookup result is stored as it comes, without the check and the fallback of
        // MeshPositionAt.
        m_cellPositions[static_cast<std::size_t>(i)] = m_groundMesh->positionFor3DPoint(x, y, kHighAbove);
    }
}

// The common end of most position changes: brings the agent, POSITION, the fine offsets and the
// cell partition to the same place. The object must carry POSITION, FINEPOSX and FINEPOSY, because
// they are read without a test.
bool CollisionSystemImpl::SetObjectMeshPosition(const GameObjectPtr& object, const cPosition& position, float fineX,
                                                float fineY)
{
    if (!object)
    {
        return false;
    }
    GameObject& target = *object;
    // Placing an object ends its current path, even when the position turns out to be unchanged.
    SetObjectMeshPath(target, nullptr);
    cPosition& current = *target.PositionAt(POSITION);
    float& currentFineX = *target.FloatAt(FINEPOSX);
    float& currentFineY = *target.FloatAt(FINEPOSY);
    // Nothing is filed again when the place is the same to the last fraction.
    if (position == current && fineX == currentFineX && fineY == currentFineY)
    {
        return true;
    }
    // The agent goes along just to positions the mesh accepts. For others it stays where it was,
    // while the variables and the cell filing below still follow.
    if (iAgent* agent = GetObjectAgent(target);
        agent && position.cell != -1 && (!m_groundMesh || m_groundMesh->checkPosition(position)))
    {
        if (!(agent->getPosition() == position))
        {
            agent->moveTo(position);
        }
    }
    current = position;
    currentFineX = fineX;
    currentFineY = fineY;
    const float z = Translation(target).z;
    // The world position is whole units plus fraction; the height is taken over from TRANSLATION.
    CELLPARTITIONSYSTEM()->SetObjectTranslation(
        NiPoint3(static_cast<float>(position.x) + fineX, static_cast<float>(position.y) + fineY, z), object);
    return true;
}

bool CollisionSystemImpl::SetObjectTranslation(const GameObjectPtr& object, const NiPoint3& position)
{
    if (!object)
    {
        return false;
    }
    if (object->HasVec3(TRANSLATION))
    {
        // The height must be stored first, because SetObjectMeshPosition reads it back from
        // TRANSLATION and knows only x and y from its arguments.
        object->Vec3At(TRANSLATION)->z = position.z;
    }
    const cPosition meshPosition = MeshPositionAtFloat(position.x, position.y);
    // The fraction belongs to the floored unit: 12.75 becomes unit 12 and 0.75. The clamp matters
    // when FloorToMesh limited the coordinate and the difference is huge; a value that is not a
    // number passes through it and is replaced below.
    const float fineX = std::clamp(position.x - static_cast<float>(meshPosition.x), 0.0f, 1.0f);
    const float fineY = std::clamp(position.y - static_cast<float>(meshPosition.y), 0.0f, 1.0f);
    // A position that is not a number keeps no fraction.
    return SetObjectMeshPosition(object, meshPosition, std::isnan(fineX) ? 0.0f : fineX,
                                 std::isnan(fineY) ? 0.0f : fineY);
}

bool CollisionSystemImpl::SetObjectXY(const GameObjectPtr& object, float x, float y)
{
    if (!object)
    {
        return false;
    }
    return SetObjectTranslation(object, NiPoint3(x, y, Translation(*object).z));
}

void CollisionSystemImpl::SetObjectRotation(const GameObjectPtr& object, float angle)
{
    if (!object || !std::isfinite(angle))
    {
        return;
    }
    GameObject& target = *object;
    Vec3f& rotation = *target.Vec3At(ROTATION);
    if (angle == rotation.z)
    {
        return;
    }
    // One remainder instead of stepping by 2 pi: a huge angle would never finish.
    angle = std::fmod(angle, kFullTurn);
    // fmod keeps the sign, so -pi/2 stays negative and is lifted to 3 pi/2.
    if (angle < 0.0f)
    {
        angle += kFullTurn;
    }
    // A tiny negative angle plus a full turn can round to exactly a full turn, which would leave
    // the range [0, 2 pi).
    if (angle >= kFullTurn)
    {
        angle -= kFullTurn;
    }
    rotation.z = angle;
    // Turning matters to the collision system just for placed obstacles with a shape of their own;
    // for the rest the new ROTATION is enough.
    if (!target.placed || !target.TestBool(OBSTACLE) || !GetObjectObstacleShape(target))
    {
        return;
    }
    // GROUNDFIXED is read before anything changes, and the order is kept strictly: release from
    // the ground, unregister, add with the new rotation, then attach to the ground again.
    const bool fixed = target.TestBool(GROUNDFIXED);
    if (fixed)
    {
        UnfixObstacle(object);
    }
    UnregisterObject(object);
    AddGameObject(object);
    if (fixed)
    {
        FixObstacleToGround(object);
    }
}

float CollisionSystemImpl::GetStandHeightAt(const GameObjectPtr& object, const NiPoint3& position, float heading,
                                            float& pitch, float& roll)
{
    pitch = 0.0f;
    roll = 0.0f;
    if (!object)
    {
        return 0.0f;
    }
    const Vec3f footprint = StandFootprint(*object);
    TerrainImpl* terrain = TERRAIN();
    // Rooted objects stay upright at the lowest height under their footprint, so pitch and roll
    // remain zero.
    if (object->TestBool(ENROOTED))
    {
        return terrain->GetFootprintLowestHeight(footprint.x, footprint.y, position.x, position.y, heading);
    }
    float corners[4];
    terrain->GetFootprintCornerHeights(footprint.x, footprint.y, position.x, position.y, heading, corners);
    // The four corner heights give both the height returned and the tilt written to pitch and
    // roll.
    return TerrainImpl::GetFootprintTilt(pitch, roll, footprint.x, footprint.y, corners[0], corners[1], corners[2],
                                         corners[3]);
}

float CollisionSystemImpl::GetStandHeight(const GameObjectPtr& object, float& pitch, float& roll)
{
    if (!object)
    {
        pitch = roll = 0.0f;
        return 0.0f;
    }
    return GetStandHeightAt(object, Translation(*object), Heading(*object), pitch, roll);
}

// Works like the stand height, but with each corner lifted to the swimming level. An object
// without SWIMDEPTH gets its stand height.
float CollisionSystemImpl::GetSwimHeightAt(const GameObjectPtr& object, const NiPoint3& position, float heading,
                                           float& pitch, float& roll)
{
    if (!object || !object->HasFloat(SWIMDEPTH))
    {
        return GetStandHeightAt(object, position, heading, pitch, roll);
    }
    pitch = 0.0f;
    roll = 0.0f;
    GameObject& target = *object;
    float depth = *target.FloatAt(SWIMDEPTH);
    if (target.HasFloat(MORPHSCALE))
    {
        depth *= *target.FloatAt(MORPHSCALE);
    }
    const Vec3f footprint = target.HasVec3(STANDSPACE) ? *target.Vec3At(STANDSPACE) : Vec3f();
    TerrainImpl* terrain = TERRAIN();
    float corners[4];
    terrain->GetFootprintCornerHeights(footprint.x, footprint.y, position.x, position.y, heading, corners);
    // The level the object floats at: with water at 100 and a depth of 20 it is 80, so a corner on
    // ground at 70 is raised to 80 while one at 90 stays on the ground.
    const float surface = terrain->GetWaterLevel() - depth;
    for (float& corner : corners)
    {
        corner = std::max(corner, surface);
    }
    return TerrainImpl::GetFootprintTilt(pitch, roll, footprint.x, footprint.y, corners[0], corners[1], corners[2],
                                         corners[3]);
}

float CollisionSystemImpl::GetSwimHeight(const GameObjectPtr& object, float& pitch, float& roll)
{
    if (!object)
    {
        pitch = roll = 0.0f;
        return 0.0f;
    }
    return GetSwimHeightAt(object, Translation(*object), Heading(*object), pitch, roll);
}

bool CollisionSystemImpl::IsInWaterAt(const GameObjectPtr& object, const NiPoint3& position, float heading)
{
    // Without SWIMDEPTH the swim height is the stand height: nothing to sample.
    if (!object || !object->HasFloat(SWIMDEPTH))
    {
        return false;
    }
    float pitch = 0.0f;
    float roll = 0.0f;
    const float stand = GetStandHeightAt(object, position, heading, pitch, roll);
    const float swim = GetSwimHeightAt(object, position, heading, pitch, roll);
    // The two heights differ when water lifts at least one corner; on dry ground they come from
    // the same terrain.
    return stand < swim;
}

bool CollisionSystemImpl::IsInWater(const GameObjectPtr& object)
{
    if (!object)
    {
        return false;
    }
    return IsInWaterAt(object, Translation(*object), Heading(*object));
}

// Tells whether the place suits the animation: water animations need water, others must not stand
// too deep. The order of the tests decides, so INDOOR wins over everything after it.
bool CollisionSystemImpl::TestWaterAt(std::int32_t animationCode, const GameObjectPtr& object, const NiPoint3& position,
                                      float heading)
{
    if (!object)
    {
        return false;
    }
    if (object->TestBool(INDOOR))
    {
        return true;
    }
    if (AnimCodes::IsInWaterClass(animationCode))
    {
        return IsInWaterAt(object, position, heading);
    }
    TerrainImpl* terrain = TERRAIN();
    // These objects move on water alone, and any depth above zero will do.
    if (object->TestBool(WATERNAVIGATOR))
    {
        return terrain->GetWaterDepthAt(position.x, position.y) > 0.0f;
    }
    // Resting, preening, shaking and relaxing never happen standing in water.
    const bool restLike = animationCode == 202 || animationCode == 206 || animationCode == 212 || animationCode == 215;
    if (restLike && terrain->GetWaterDepthAt(position.x, position.y) > 0.0f)
    {
        return false;
    }
    // Without SWIMDEPTH the swim height is the stand height (the same samples), which is never
    // above itself: the walker never stands too deep (every visitor's walk asks this).
    if (!object->HasFloat(SWIMDEPTH))
    {
        return true;
    }
    float pitch = 0.0f;
    float roll = 0.0f;
    const float stand = GetStandHeightAt(object, position, heading, pitch, roll);
    const float swim = GetSwimHeightAt(object, position, heading, pitch, roll);
    // Equal heights pass, so wading is allowed up to the point where the water would lift the
    // object.
    return !(swim > stand);
}
