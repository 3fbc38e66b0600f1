/*
 * Casts a ray into a target object's triangles and falls back to a horizontal plane when nothing
 * is hit. SetTarget has to run first for mesh hits, as it makes the picker that Pick casts with;
 * without a target Pick goes straight to the plane.
 */
#include "base/graphic/environment/EnvironmentPicker.h"

#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "engine/collision/NiPick.h"

EnvironmentPicker* ENVIRONMENTPICKER()
{
    return AccessSingleton<EnvironmentPicker>();
}

EnvironmentPicker::EnvironmentPicker() = default;

EnvironmentPicker::~EnvironmentPicker()
{
    ReleaseSingleton(this);
}

bool EnvironmentPicker::SetTarget(NiAVObject* target)
{
    m_picker.reset();
    m_spTarget = target;
    if (!target)
    {
        return true;
    }
    m_picker = std::make_unique<NiPick>();
    m_picker->m_eHitMode = NiPick::FIRST_HIT;
    m_picker->m_eOrder = NiPick::SORTED;
    m_picker->m_eDepth = NiPick::TRIANGLES;
    m_picker->m_eSpace = NiPick::MODEL_SPACE;
    m_picker->m_bFrontFacesOnly = false;
    m_picker->m_bSkipAppCulled = true;
    target->UpdateTree(0.0f);
    m_picker->SetRoot(target);
    return true;
}

NiPoint3 EnvironmentPicker::Pick(const NiPoint3& origin, const NiPoint3& direction, bool& hit)
{
    if (m_picker && m_picker->CastRay(origin, direction))
    {
        for (std::uint32_t i = 0; i < m_picker->m_kResults.GetSize(); ++i)
        {
            const NiPick::Record* record = m_picker->m_kResults.GetAt(i);
            if (record && record->m_spObject)
            {
                hit = true;
                // The hit is in the object's model space; adding its position alone gives a world
                // point as long as the object is neither turned nor scaled.
                return record->m_kIntersect + record->m_spObject->GetWorldTranslate();
            }
        }
    }
    if (direction.z < kLeastDownward)
    {
        // Without a terrain there is no default height to fall back to but the level's base, 0.
        const float height = m_spTarget && SingletonExists<TerrainImpl>() ? TERRAIN()->GetDefaultTerrainHeight() : 0.0f;
        // With the origin at z 100, direction z -0.5 and height 0, s is (0 - 100) / -0.5 = 200.
        // The test above keeps the divisor away from zero.
        const float s = (height - origin.z) / direction.z;
        hit = true;
        return NiPoint3(origin.x + s * direction.x, origin.y + s * direction.y, height);
    }
    hit = false;
    return NiPoint3(0.0f, 0.0f, 0.0f);
}
