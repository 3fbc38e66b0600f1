#include "base/graphic/focus/CFocusSystemImpl.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectInfluence.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiNode.h"

#include <algorithm>
#include <cmath>

namespace
{
bool Holds(const std::vector<std::uint32_t>& list, std::uint32_t id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Whole world units as the cell snapping counts them; values that are not numbers count as 0 and
// huge ones are held where the integer arithmetic below cannot overflow.
std::int64_t WholeUnits(float value)
{
    constexpr float kLimit = 1.0e9f;
    if (!std::isfinite(value))
    {
        return 0;
    }
    return static_cast<std::int64_t>(std::clamp(value, -kLimit, kLimit));
}
} // namespace

CFocusSystemImpl* FOCUSSYSTEM()
{
    return AccessSingleton<CFocusSystemImpl>();
}

CFocusSystemImpl::~CFocusSystemImpl()
{
    ReleaseSingleton(this);
}

void CFocusSystemImpl::AddFocusObjects(const std::vector<std::uint32_t>& ids, std::uint32_t flags,
                                       std::uint32_t areaIndex)
{
    for (const std::uint32_t id : ids)
    {
        AddFocusObject(id, flags, areaIndex);
    }
}

void CFocusSystemImpl::AddFocusObject(std::uint32_t id, std::uint32_t flags, std::uint32_t areaIndex)
{
    if (id == 0)
    {
        return;
    }
    if ((flags & kMainList) != 0 && !Holds(m_mainList, id))
    {
        m_mainList.push_back(id);
    }
    if ((flags & kSecondList) != 0 && !Holds(m_secondList, id))
    {
        m_secondList.push_back(id);
    }
    if ((flags & kAreaList) != 0 && areaIndex < kAreaListCount)
    {
        for (std::uint32_t i = 0; i < kAreaListCount; ++i)
        {
            std::vector<std::uint32_t>& list = m_areaLists[i];
            if (i != areaIndex)
            {
                list.erase(std::remove(list.begin(), list.end(), id), list.end());
            }
            else if (!Holds(list, id))
            {
                list.push_back(id);
            }
        }
    }
}

bool CFocusSystemImpl::Initialize()
{
    m_initialized = true;
    return true;
}

void CFocusSystemImpl::Release()
{
    ClearFocus();
    m_initialized = false;
}

void CFocusSystemImpl::ClearFocus()
{
    m_mainList.clear();
    m_secondList.clear();
    for (std::vector<std::uint32_t>& list : m_areaLists)
    {
        list.clear();
    }
}

std::uint32_t CFocusSystemImpl::GetFirstFocusObject() const
{
    if (!m_mainList.empty())
    {
        return m_mainList.front();
    }
    if (!m_secondList.empty())
    {
        return m_secondList.front();
    }
    for (const std::vector<std::uint32_t>& list : m_areaLists)
    {
        if (!list.empty())
        {
            return list.front();
        }
    }
    return 0;
}

void CFocusSystemImpl::CollectFocusObjects(std::set<std::uint32_t>& out) const
{
    out.insert(m_mainList.begin(), m_mainList.end());
    out.insert(m_secondList.begin(), m_secondList.end());
    for (const std::vector<std::uint32_t>& list : m_areaLists)
    {
        out.insert(list.begin(), list.end());
    }
}

void CFocusSystemImpl::Update(NiCamera* /*camera*/, float time)
{
    lastUpdateTime = time;
    ++updateCount;
}

void CFocusSystemImpl::GetInfluenceCenter(NiPoint3& center, const GameObjectPtr& object)
{
    center = NiPoint3(0.0f, 0.0f, 0.0f);
    if (!object)
    {
        return;
    }
    TerrainImpl* terrain = TERRAIN();
    const PathPosition position = GetInfluencePosition(object);
    const std::int64_t cell = WholeUnits(terrain->GetCellSize());
    std::int64_t x = position.x;
    std::int64_t y = position.y;
    std::int64_t reach = 0;
    if (cell > 0)
    {
        const std::int64_t half = cell / 2;
        x = half + cell * (x / cell);
        y = half + cell * (y / cell);
        reach = half + cell * (WholeUnits(GetInfluenceRadius(object)) / cell);
    }
    float fx = static_cast<float>(x);
    float fy = static_cast<float>(y);
    if (object->HasVec3(INFLUENCEOFFSET))
    {
        const NiPoint3& offset = *object->Vec3At(INFLUENCEOFFSET);
        if (std::isfinite(offset.x) && std::isfinite(offset.y))
        {
            fx += offset.x;
            fy += offset.y;
        }
    }
    const float r = static_cast<float>(reach);
    const float m = terrain->GetTerrainSize() - 1.0f;
    if (fx + r > m)
    {
        fx = m - r;
    }
    if (fy + r > m)
    {
        fy = m - r;
    }
    if (fx - r < 0.0f)
    {
        fx = r;
    }
    if (fy - r < 0.0f)
    {
        fy = r;
    }
    center = NiPoint3(fx, fy, 0.0f);
}

void CFocusSystemImpl::AttachAreaEffects(NiNode* terrainRoot)
{
    for (NiPointer<NiNode>& effect : m_areaEffects)
    {
        if (!effect)
        {
            effect = new NiNode();
        }
        if (m_areaEffectParent)
        {
            m_areaEffectParent->RemoveChild(effect);
        }
        if (terrainRoot)
        {
            terrainRoot->AttachChild(effect);
        }
    }
    m_areaEffectParent = terrainRoot;
}

NiNode* CFocusSystemImpl::GetAreaEffect(std::uint32_t index) const
{
    return index < kAreaEffectCount ? m_areaEffects[index].Get() : nullptr;
}
