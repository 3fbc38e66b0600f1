#include "game/ai/ShitEmitterController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/StringConvert.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/EmitterController.h"
#include "game/ai/GameStateAuthority.h"
#include "game/ai/NavigationController.h"
#include "game/objects/AppGameObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr AnimCode kAnimShit = 205;
// Nothing within this of the spot: a new pile; else the piles there grow.
constexpr float kPileClearance = 10.0f;
constexpr float kNewPileDecay = 0.98f;
constexpr float kPileGrowth = 0.02f;
// How far from the spot the place of an object can lie whose footprint still reaches it.
constexpr float kFiledObjectReach = 250.0f;

const std::string* FirstEntry(GameObject& object, KeyId key)
{
    const std::vector<std::string>* list = FindValue<VariableMap::StringList>(object, key);
    return list && !list->empty() ? &list->front() : nullptr;
}
} // namespace

bool ShitEmitterController::AttachObject(const GameObjectPtr& object)
{
    return object && IsGameStateAuthority();
}

bool ShitEmitterController::DetachObject(const GameObjectPtr&)
{
    return true;
}

void ShitEmitterController::UpdateObject(const GameObjectPtr& object)
{
    if (!object || !IsGameStateAuthority())
    {
        return;
    }
    GameObject& animal = *object;
    const AnimCode* animation = FindValue<VariableMap::AnimCode>(animal, ANIMATION);
    if (!animal.HasStringList(EMITTERTARGET) || !animation || *animation != kAnimShit ||
        NavigationController::IsBlending(object))
    {
        return;
    }
    // An empty list names no type: such an animal leaves nothing.
    const std::string* name = FirstEntry(animal, EMITTERTARGET);
    if (!name)
    {
        return;
    }
    const bool hasFolders = animal.HasStringList(EMITTERFOLDER);
    const std::string* folderEntry = FirstEntry(animal, EMITTERFOLDER);
    if (hasFolders && !folderEntry)
    {
        return;
    }
    float heading = 0.0f;
    NiPoint3 spot = EmissionPlace(animal, heading);
    if (!std::isfinite(spot.x) || !std::isfinite(spot.y))
    {
        return;
    }
    float ground = 0.0f;
    if (!TERRAIN()->GetHeightAt(nullptr, spot.x, spot.y, ground))
    {
        ground = 0.0f;
    }
    spot.z = ground;

    // Piles take no part in collisions, so the collision system's obstacle search would never
    // see one, and a new pile would be laid on every update. Every object is filed by the cell of
    // its place: the cells around the spot are searched, and an object that is no actor counts
    // when its footprint reaches into the circle around the spot.
    std::set<std::int32_t> cells;
    TERRAIN()->GetCellsInRadius(spot.x, spot.y, cells, kPileClearance + kFiledObjectReach);
    CCellPartitionSystemImpl* partition = CELLPARTITIONSYSTEM();
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    std::set<std::uint32_t> filed;
    for (const std::int32_t cell : cells)
    {
        const auto& ids = partition->GetObjectsInCell(cell);
        filed.insert(ids.begin(), ids.end());
    }
    std::vector<GameObjectPtr> near;
    for (const std::uint32_t id : filed)
    {
        GameObjectPtr found = manager->ObjectOrNull(id);
        const Vec3f* at = found ? FindValue<VariableMap::Vec3>(*found, TRANSLATION) : nullptr;
        if (!at || found == &animal || found->TestBool(ACTOR))
        {
            continue;
        }
        const Vec3f* size = FindValue<VariableMap::Vec3>(*found, DIMENSION);
        const float reach = kPileClearance + (size ? 0.5f * std::max(size->x, size->y) : 0.0f);
        if (std::hypot(at->x - spot.x, at->y - spot.y) <= reach)
        {
            near.push_back(std::move(found));
        }
    }
    if (near.empty())
    {
        const std::wstring folder = folderEntry ? ToWide(*folderEntry) : animal.GetFolder();
        GameObjectPtr pile;
        AppGameObject::CreateObject(pile, ToWide(*name), folder, spot, heading, true, 0, 0, 0);
        if (!pile)
        {
            return;
        }
        if (pile->TestBool(ACTOR))
        {
            NavigationController::SetGravityMode(pile, true);
        }
        if (float* decay = FindValue<VariableMap::Float>(*pile, DECAY))
        {
            *decay = kNewPileDecay;
        }
        return;
    }
    for (const GameObjectPtr& found : near)
    {
        if (!found->TestBool(SHIT))
        {
            continue;
        }
        if (float* decay = FindValue<VariableMap::Float>(*found, DECAY))
        {
            *decay = std::max(0.0f, *decay - kPileGrowth);
            found->SetChanged<VariableMap::Float>(DECAY);
        }
    }
}
