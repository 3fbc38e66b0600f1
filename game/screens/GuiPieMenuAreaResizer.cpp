#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectInfluence.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiPieMenuBuildingActions.h"
#include "game/screens/GuiPieMenuTerms.h"

#include <algorithm>
#include <cmath>

std::int32_t GuiPieMenuAreaResizer::AreaStep()
{
    if (!SingletonExists<TerrainImpl>())
    {
        return 0;
    }
    const TerrainImpl* terrain = TERRAIN();
    const std::int32_t points = terrain->GetNumGridPoints();
    if (points < 2)
    {
        return 0;
    }
    const float cell = terrain->GetTerrainSize() / static_cast<float>(points - 1);
    if (!(cell >= 1.0f) || cell > 1.0e6f)
    {
        return 0;
    }
    return 2 * static_cast<std::int32_t>(cell);
}

float GuiPieMenuAreaResizer::ResizedSide(float side, float limit, std::int32_t step, bool grow)
{
    const float half = static_cast<float>(step / 2);
    if (!std::isfinite(side) || step <= 0)
    {
        return side;
    }
    float value = grow ? side + static_cast<float>(step) : side - static_cast<float>(step);
    if (grow && value > limit)
    {
        value = limit;
    }
    if (!grow && value < half)
    {
        value = half;
    }
    if (!std::isfinite(value))
    {
        // A limit that is not a number leaves the side where the step took it.
        value = grow ? side + static_cast<float>(step) : half;
    }
    // The clamp comes first: a clamped side may end half a step above its limit. Beyond a
    // billion units no area is meant; the bound keeps the whole number representable.
    const auto whole = static_cast<std::int64_t>(std::clamp(value, half, 1.0e9f));
    return static_cast<float>(whole / step * step + step / 2);
}

bool GuiPieMenuAreaResizer::IsApplicable(GameObjectPtr object)
{
    return object && HasInfluenceRect(object) && pie_terms::IsSet(object, STAFF);
}

void GuiPieMenuAreaResizer::Execute()
{
    const GameObjectPtr target = GetTargetObject();
    if (!target || !IsApplicable(target))
    {
        return;
    }
    const std::int32_t step = AreaStep();
    if (step <= 0)
    {
        // A terrain of less than one whole cell gives no step to divide by.
        LogErrorFormat(LOGSOURCE(), false, L"Work area of object # not resized: the terrain has no cell size",
                       target->GetId());
        return;
    }
    const float limit = 2.0f * GetMaxInfluenceRadius(target);
    const float current = m_width ? GetInfluenceRectWidth(target) : GetInfluenceRectHeight(target);
    if (!std::isfinite(current))
    {
        LogErrorFormat(LOGSOURCE(), false, L"Work area of object # not resized: its side is not a number",
                       target->GetId());
        return;
    }
    if (m_width)
    {
        const float width = ResizedSide(current, limit, step, m_grow);
        SetInfluenceRectWidth(target, width);
        SetInfluenceRadius(target, std::max(GetInfluenceRectHeight(target), width));
    }
    else
    {
        const float height = ResizedSide(current, limit, step, m_grow);
        SetInfluenceRectHeight(target, height);
        SetInfluenceRadius(target, std::max(GetInfluenceRectWidth(target), height));
    }
}
