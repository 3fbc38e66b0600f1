#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/objects/AppGameObject.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
// Whether the object has one of the target list's bool variables set (the names looked up once
// per step; the caller lets an empty list take everything).
bool BulldozerTargets(GameObject& object, const std::vector<KeyId>& targets)
{
    for (const KeyId key : targets)
    {
        if (key != 0 && object.TestBool(key))
        {
            return true;
        }
    }
    return false;
}

bool IsBulldozedWithoutBooking(GameObject& object, bool clearWays)
{
    return object.TestBool(SHIT) || object.TestBool(WASTE) ||
           (clearWays && (object.TestBool(WAYTILEOBJECT) || object.TestBool(CURBSTONE)));
}
} // namespace

void CBuildToolsImpl::ApplyBulldozer()
{
    if (!bulldozerShape)
    {
        return;
    }
    const TerraformBrush& brush = TERRAIN()->m_Brush;
    const float radius = std::max(brush.m_RadiusX, brush.m_RadiusY) * std::sqrt(2.0f);
    static const std::vector<std::wstring> kNoTargets;
    const TerraformBrush* tool = FindTool(toolKey);
    const std::vector<std::wstring>& targets = tool ? tool->m_targetList : kNoTargets;
    std::vector<KeyId> targetKeys;
    for (const std::wstring& name : targets)
    {
        KeyId key = 0;
        // A name no object has ever carried has no key: it takes nothing.
        if (KEYREGISTRY()->FindKeyId(std::string(name.begin(), name.end()), key))
        {
            targetKeys.push_back(key);
        }
    }
    GameObjectManager* manager = GAMEOBJECTMANAGER();

    // Each destruction takes the object's linked pieces with it, and rail chains overlap: the
    // ids are gathered once and each is looked up again before it goes.
    CollisionSystemImpl::IdSet found;
    const float centre[2] = {brush.m_CenterX, brush.m_CenterY};
    COLLISIONSYSTEM()->FindObjectsInRadius(radius, bulldozerShape.get(), centre, found, true, true);
    std::set<std::uint32_t> taken;
    for (std::uint32_t id : found)
    {
        const GameObjectPtr object = manager->ObjectOrNull(id);
        // The cheap tests first: the build area test of a rail walks its chain.
        if (!object || (!targets.empty() && !BulldozerTargets(*object, targetKeys)))
        {
            continue;
        }
        if (const std::string* kind = FindVariable<VariableMap::String>(object, KIND); kind && *kind == "staffhome")
        {
            continue;
        }
        if (!CanRemoveObject(object))
        {
            continue;
        }
        taken.insert(id);
        if (object->TestBool(JAMBLESSRAIL))
        {
            for (std::uint32_t piece : CollectRailChain(object))
            {
                taken.insert(piece);
            }
        }
    }
    for (std::uint32_t id : taken)
    {
        if (manager->ObjectOrNull(id))
        {
            // Refunded at the purchase price, not the resale value.
            AppGameObject::DestroyObjectRecursive(id, nullptr, nullptr, true, true, true);
        }
    }

    const bool clearWays =
        targets.empty() || std::find(targets.begin(), targets.end(), std::wstring(L"waytool")) != targets.end();
    std::set<std::int32_t> cells;
    if (TERRAIN()->CollectBrushCellSet(cells, true) && SingletonExists<CCellPartitionSystemImpl>())
    {
        CCellPartitionSystemImpl* partition = CELLPARTITIONSYSTEM();
        std::set<std::uint32_t> litter;
        for (std::int32_t cell : cells)
        {
            for (std::uint32_t id : partition->GetObjectsInCell(cell))
            {
                const GameObjectPtr object = manager->ObjectOrNull(id);
                if (object && IsBulldozedWithoutBooking(*object, clearWays))
                {
                    litter.insert(id);
                }
            }
        }
        for (std::uint32_t id : litter)
        {
            if (manager->ObjectOrNull(id))
            {
                AppGameObject::DestroyObjectRecursive(id, nullptr, nullptr, false, false, true);
            }
        }
    }
    if (clearWays)
    {
        ClearWaysUnderBrush();
    }
}
