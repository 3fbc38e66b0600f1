#include "base/graphic/environment/GroundViewer.h"

#include "base/utils/Singleton.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/renderer/NiD3DRenderState.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "platform/d3d9/D3D9.h"

#include <limits>

GroundViewer* GROUNDVIEWER()
{
    return AccessSingleton<GroundViewer>();
}

GroundViewer::GroundViewer() = default;

GroundViewer::~GroundViewer()
{
    ClearPending();
    ReleaseSingleton(this);
}

void GroundViewer::InvalidateSurfaces(const std::set<std::int32_t>& points)
{
    m_pendingSurfaces.insert(points.begin(), points.end());
}

void GroundViewer::InvalidateHeights(const std::set<std::int32_t>& points)
{
    m_pendingHeights.insert(points.begin(), points.end());
}

void GroundViewer::InvalidateOverlay(const std::set<std::int32_t>& points)
{
    m_pendingOverlay.insert(points.begin(), points.end());
}

void GroundViewer::InvalidateExterior(const std::set<std::int32_t>& points)
{
    m_pendingExterior.insert(points.begin(), points.end());
}

bool GroundViewer::IsCellDiagonalTurned(std::int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_diagonalBits.size() &&
           m_diagonalBits[static_cast<std::size_t>(index)];
}

void GroundViewer::ClearPending()
{
    m_pendingSurfaces.clear();
    m_pendingHeights.clear();
    m_pendingOverlay.clear();
    m_pendingExterior.clear();
}

bool GroundViewer::LoadGround(std::uint32_t setting, bool normalMappingOn)
{
    groundSetting = setting;
    normalMapping = normalMappingOn;
    ++groundLoads;
    return true;
}

void GroundViewer::ReleaseResources()
{
    ClearPending();
}

void GroundViewer::GetDepthRange(float& nearDistance, float& farDistance, const NiCamera* /*camera*/) const
{
    // No tiles are built yet, so no ground is seen.
    nearDistance = std::numeric_limits<float>::max();
    farDistance = 0.0f;
}

bool GroundViewer::Update(const NiCamera* /*camera*/)
{
    // The tiles that would take the refreshes are not built yet (gridSize 0).
    return false;
}

bool GroundViewer::SetTerrainResolution(std::uint16_t resolution)
{
    if (resolution == 0)
    {
        return false;
    }
    m_terrainResolution = resolution;
    return true;
}

void GroundViewer::Render(NiCamera* camera)
{
    if (!camera || !root)
    {
        return;
    }
    auto* services = dynamic_cast<NiD3DRendererServices*>(camera->GetRenderer());
    NiD3DRenderState* states = services ? services->GetRenderState() : nullptr;
    if (states)
    {
        states->WriteRenderState(D3DRS_FOGENABLE, 0);
    }
    root->CullAndCollect(*camera);
    if (states)
    {
        states->WriteRenderState(D3DRS_FOGENABLE, fogEnabled ? 1u : 0u);
    }
    ++drawCount;
}
