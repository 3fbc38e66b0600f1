/*
 * Builds the area in which an actor opens a door or gate, and searches it in two steps. MakeArea
 * must run first: CollectCandidates takes the cells from its `own`, `halfExtents` and `heading`, a
 * coarse box, and FindTrigger then runs the exact test of IsTriggeredBy on the gathered ids. The
 * caller owns the area and the id set, so nothing is kept here.
 */
#include "game/ai/TriggerArea.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/GeometryHelpers.h"

namespace
{
// Beyond the object's own half size on each side.
constexpr float kTriggerMargin = 50.0f;

NiPoint3 TriggerVec3Or(GameObject& object, KeyId key)
{
    const NiPoint3* value = FindValue<VariableMap::Vec3>(object, key);
    return value ? *value : NiPoint3(0.0f, 0.0f, 0.0f);
}
} // namespace

namespace trigger
{
bool MakeArea(const GameObjectPtr& object, TriggerArea& area)
{
    if (!object)
    {
        return false;
    }
    GameObject& self = *object;
    area.own = TriggerVec3Or(self, TRANSLATION);
    area.heading = TriggerVec3Or(self, ROTATION).z;
    GameObjectPtr door;
    if (const std::uint32_t doorId = FindLinkedObjectWithFlag(object, DOOR, 0))
    {
        door = GAMEOBJECTMANAGER()->ObjectOrNull(doorId);
    }
    GameObject& placing = door ? *door : self;
    area.base = TriggerVec3Or(placing, TRANSLATION);
    const NiPoint3 dimension = TriggerVec3Or(placing, DIMENSION);
    // A DIMENSION of (40, 10, 100) gives (90, 60, 100): the margin widens the ground plan only,
    // not the height.
    area.halfExtents = NiPoint3(dimension.x + kTriggerMargin, dimension.y + kTriggerMargin, dimension.z);
    // Read from the object itself even when a door places the area, and taken as it is, without
    // the margin; it replaces the height too.
    if (const NiPoint3* explicitSize = FindValue<VariableMap::Vec3>(self, DOORRECTDIMENSION))
    {
        area.halfExtents = *explicitSize;
    }
    area.centre = area.base;
    if (const NiPoint3* offset = FindValue<VariableMap::Vec3>(self, DOORRECTOFFSET))
    {
        RotateOffsetAroundZ(area.centre, area.base, area.heading, *offset);
    }
    area.rectangle = TORctMat(area.centre.x, area.centre.y, area.halfExtents.x, area.halfExtents.y, area.heading);
    return true;
}

void CollectCandidates(const TriggerArea& area, bool turned, std::set<std::uint32_t>& ids)
{
    std::set<std::int32_t> cells;
    if (TERRAIN()->GetCellsInRect(cells, area.own.x, area.own.y, 3.0f * area.halfExtents.x, 3.0f * area.halfExtents.y,
                                  turned ? area.heading : 0.0f, true))
    {
        CELLPARTITIONSYSTEM()->CollectObjectsInCells(ids, cells, true, true);
    }
}

bool IsTriggeredBy(const TriggerArea& area, float floor, GameObject& candidate, const std::vector<std::string>& names)
{
    const NiPoint3* at = FindValue<VariableMap::Vec3>(candidate, TRANSLATION);
    if (!at || !candidate.TestBool(ACTIVE) || !area.rectangle.Contains(*at))
    {
        return false;
    }
    const float top = at->z + 2.0f * TriggerVec3Or(candidate, DIMENSION).z;
    // With floor 0 and halfExtents.z 100 the band is 0 to 200: feet at -50 with DIMENSION.z 30
    // reach up to 10 and count, feet at 200 do not.
    if (!(top >= floor && at->z < floor + 2.0f * area.halfExtents.z))
    {
        return false;
    }
    for (const std::string& name : names)
    {
        if (candidate.GetBoolByName(name.c_str()))
        {
            return true;
        }
    }
    return false;
}

std::uint32_t FindTrigger(const TriggerArea& area, float floor, const std::set<std::uint32_t>& ids,
                          const std::vector<std::string>& names)
{
    // A std::set runs in ascending order, so the lowest triggering id wins; ids whose object is
    // gone are skipped.
    for (const std::uint32_t id : ids)
    {
        if (const GameObjectPtr candidate = GAMEOBJECTMANAGER()->ObjectOrNull(id))
        {
            if (IsTriggeredBy(area, floor, *candidate, names))
            {
                return id;
            }
        }
    }
    return 0;
}
} // namespace trigger
