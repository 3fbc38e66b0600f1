#include "game/build/BuildSystemImpl.h"

#include "base/GameObject/GameObjectManager.h"
#include "base/utils/Singleton.h"

#include <algorithm>
#include <cmath>

namespace
{
// Values beyond the terrain's reach only clip; keeps every conversion to an integer defined.
constexpr double kSnapLimit = 1073741824.0;

std::int64_t Truncate(double value)
{
    return static_cast<std::int64_t>(std::clamp(value, -kSnapLimit, kSnapLimit));
}

float SnapCentre(float value, std::int64_t step)
{
    return static_cast<float>((Truncate(value) + step / 2) / step * step);
}

float SnapEdges(float value, float size, std::int64_t step)
{
    const std::int64_t n = static_cast<std::int64_t>(std::ceil(2.0 * static_cast<double>(Truncate(size)) / step));
    const std::int64_t offset = Truncate(static_cast<double>(n * step) * 0.5);
    return static_cast<float>((Truncate(static_cast<double>(value) - offset) + step / 2) / step * step + offset);
}
} // namespace

BuildSystemImpl* BUILDSYSTEM()
{
    return AccessSingleton<BuildSystemImpl>();
}

BuildSystemImpl::~BuildSystemImpl()
{
    ReleaseSingleton(this);
}

void BuildSystemImpl::StartTool(const std::wstring& toolName, std::uint32_t previewObjectId)
{
    StopTool();
    m_toolName = toolName;
    m_previewObjectId = previewObjectId;
}

bool BuildSystemImpl::Initialize()
{
    m_toolName.clear();
    m_previewObjectId = 0;
    return true;
}

bool BuildSystemImpl::StopTool()
{
    const bool held = HasTool() || m_previewObjectId != 0;
    if (m_previewObjectId != 0 && GAMEOBJECTMANAGER()->ObjectOrNull(m_previewObjectId))
    {
        GAMEOBJECTMANAGER()->RemoveObject(m_previewObjectId);
    }
    m_previewObjectId = 0;
    m_toolName.clear();
    return held;
}

void BuildSystemImpl::SnapToGrid(float& x, float& y, float sizeX, float sizeY, std::int32_t step, bool force)
{
    if (step < 1 || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(sizeX) || !std::isfinite(sizeY))
    {
        return;
    }
    const std::int64_t grid = step;
    if (!force && 2.0f * std::max(sizeX, sizeY) < static_cast<float>(step))
    {
        x = SnapCentre(x, grid);
        y = SnapCentre(y, grid);
        return;
    }
    x = SnapEdges(x, sizeX, grid);
    y = SnapEdges(y, sizeY, grid);
}
